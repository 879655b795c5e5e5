/*
 * Cuts a byte stream into messages and writes messages back with their header. next() looks for
 * the blank line after a header, reads the length and then waits for that many bytes, calling
 * fill() whenever the buffer runs short. The buffer and the read index are shared: bytes before
 * the index are used up, and fill() removes them before it reads more. A bad header or an
 * oversized body gives a refusal, and the caller can go on calling next().
 */
#include "lsp/framing.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <limits>

namespace brakmor::lsp {
namespace {

constexpr std::size_t kMaxHeaderSize = 8192;
constexpr std::size_t kChunk = 65536;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts are needed because tolower is undefined for negative char values other than
           // EOF.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The value of the Content-Length header of a header block; -1 when missing or malformed.
// The name is looked for anywhere in a line, so that a header glued to the garbage of a
// broken message before it is still found.
long long contentLength(std::string_view headers) {
  constexpr std::string_view kName = "content-length:";
  // If several lines carry the header, the last one wins, but a malformed value ends the search at
  // once with -1.
  long long length = -1;
  std::size_t from = 0;
  while (from < headers.size()) {
    std::size_t end = headers.find("\r\n", from);
    if (end == std::string_view::npos) end = headers.size();
    const std::string_view line = headers.substr(from, end - from);
    // Written as a sum because the sizes are unsigned: subtracting the name's length from a
    // shorter line would wrap around.
    for (std::size_t i = 0; i + kName.size() <= line.size(); ++i) {
      if (!equalsIgnoringCase(line.substr(i, kName.size()), kName)) continue;
      std::string_view value = line.substr(i + kName.size());
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
      unsigned long long n = 0;
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // A number too large to hold is still a length, so it becomes the largest one and the
      // message is refused for its size, not for a missing header.
      if (ec == std::errc::result_out_of_range) return std::numeric_limits<long long>::max();
      // A value such as "12x" stops the parser before the end and is rejected as a whole.
      if (ec != std::errc{} || ptr != value.data() + value.size() || value.empty()) return -1;
      length = static_cast<long long>(std::min<unsigned long long>(n, std::numeric_limits<long long>::max()));
      break;
    }
    from = end + 2;
  }
  return length;
}

}  // namespace

bool FrameReader::fill() {
  if (ended_) return false;
  // This moves the read index to 0, so offsets and views into the buffer taken before a fill are
  // no longer valid after it.
  compact();
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + old, kChunk);
    if (n < 0 && errno == EINTR) continue;
    // A read error ends the input just as end of file does. The buffer is cut back first, so the
    // unused chunk is not taken for data.
    if (n <= 0) {
      buffer_.resize(old);
      ended_ = true;
      return false;
    }
    buffer_.resize(old + static_cast<std::size_t>(n));
    return true;
  }
}

void FrameReader::compact() {
  if (at_ > 0) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
}

bool FrameReader::inputWaiting() {
  // Buffered bytes count even if they are only part of a message, so a following next() may still
  // block.
  if (at_ < buffer_.size()) return true;
  if (ended_) return false;
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

Frame FrameReader::next() {
  // The header block.
  std::size_t end;
  for (;;) {
    end = buffer_.find("\r\n\r\n", at_);
    if (end != std::string::npos) break;
    // The last three bytes are kept because a four-byte terminator may have arrived all but its
    // last byte.
    if (buffer_.size() - at_ > kMaxHeaderSize) {
      // Keep the tail: it may be the start of the next good header.
      at_ = buffer_.size() - 3;
      return {Frame::Kind::Refused, {}, "Header longer than " + std::to_string(kMaxHeaderSize) + " bytes"};
    }
    if (!fill()) return {};
  }
  const std::string_view headers(buffer_.data() + at_, end - at_);
  const long long length = contentLength(headers);
  // The header is used up before its length is judged, so a bad one is not read again; whatever
  // follows it is searched as the next header.
  at_ = end + 4;
  if (length < 0) return {Frame::Kind::Refused, {}, "Header without a valid Content-Length"};

  if (static_cast<unsigned long long>(length) > maxBody_) {
    // Skipped as it arrives, so that the server stays in step with the client and never
    // holds it.
    unsigned long long left = static_cast<unsigned long long>(length);
    for (;;) {
      // With 60000 of 100000 bytes buffered, the first round skips 60000 and the next ones the
      // other 40000. If the input ends midway, the refusal is still returned and the next call
      // reports the end.
      const std::size_t take = static_cast<std::size_t>(std::min<unsigned long long>(left, buffer_.size() - at_));
      at_ += take;
      left -= take;
      if (left == 0 || !fill()) break;
    }
    return {Frame::Kind::Refused,
            {},
            "Message of " + std::to_string(length) + " bytes refused: the server reads at most " +
                std::to_string(maxBody_) + " bytes"};
  }
  const auto size = static_cast<std::size_t>(length);
  // The difference is taken anew each round, because fill() changes both the buffer's size and the
  // index.
  while (buffer_.size() - at_ < size)
    if (!fill()) return {};
  Frame frame{Frame::Kind::Body, buffer_.substr(at_, size), {}};
  at_ += size;
  return frame;
}

bool writeFrame(int fd, std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out += body;
  std::size_t done = 0;
  while (done < out.size()) {
    // A write may accept only part of the data, so the loop goes on from the first unsent byte.
    const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace brakmor::lsp
