#pragma once
// Content-Length framing of JSON-RPC messages over a pair of file descriptors, as the
// language server protocol has it: "Content-Length: N" headers, an empty line, N bytes.
// The reader never holds more than one refused message's worth of bytes: a body longer than
// the limit is skipped as it arrives.

#include <cstddef>
#include <string>
#include <string_view>

namespace brakmor::lsp {

// The longest message body the server reads (a robot source of 1 MiB, escaped, fits many
// times over; a 100 MB paste does not).
inline constexpr std::size_t kMaxBodySize = std::size_t{16} << 20;

struct Frame {
  enum class Kind { Body, Refused, End };
  Kind kind = Kind::End;
  std::string body;   // Body: the message
  std::string error;  // Refused: why, for the error reply
};

class FrameReader {
 public:
  explicit FrameReader(int fd, std::size_t maxBody = kMaxBodySize) : fd_(fd), maxBody_(maxBody) {}

  // The next message, a refusal of a malformed or oversized one, or the end of the input
  // (a body cut short by the end of the input is the end too). Blocks until one is known.
  Frame next();

  // Whether more input is already waiting, without blocking.
  bool inputWaiting();

 private:
  bool fill();  // false at the end of the input
  void compact();

  int fd_;
  std::size_t maxBody_;
  std::string buffer_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

// Writes one framed message; false when the other side has gone.
bool writeFrame(int fd, std::string_view body);

}  // namespace brakmor::lsp
