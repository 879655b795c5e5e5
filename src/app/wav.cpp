/*
 * Walks the chunks of a RIFF/WAVE image and returns the format with a view of the sample bytes,
 * copying none of them. The byte helpers check no bounds, so parseWav tests the remaining size
 * before it calls them. The walk ends at the first data chunk, which must come after a format
 * chunk.
 */
#include "app/wav.h"

#include <algorithm>
#include <cstring>

namespace brakmor::app {

namespace {

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
bool tagAt(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}
// Returns false so that a caller can report and leave in one statement; a null `problem` is
// allowed.
bool fail(std::string* problem, const char* why) {
  if (problem) *problem = why;
  return false;
}

}  // namespace

bool parseWav(std::span<const std::uint8_t> wav, WavSound& out, std::string* problem) {
  if (wav.size() < 12 || !tagAt(wav, 0, "RIFF") || !tagAt(wav, 8, "WAVE"))
    return fail(problem, "is not a Windows Wave sound");
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= wav.size()) {
    const std::uint32_t size = le32(wav, at + 4);
    const std::size_t body = at + 8;
    const std::size_t available = wav.size() - body;
    if (tagAt(wav, at, "fmt ")) {
      // The fields below reach up to byte 15 of the body, hence the minimum of 16.
      if (size < 16 || size > available) return fail(problem, "has a broken format chunk");
      if (le16(wav, body) != 1) return fail(problem, "is compressed; only PCM sounds can be played");
      out.channels = le16(wav, body + 2);
      // A rate of 2^31 or more turns negative here and then fails the lower limit of 1000.
      out.sampleRate = static_cast<int>(le32(wav, body + 4));
      out.bitsPerSample = le16(wav, body + 14);
      haveFormat = true;
    } else if (tagAt(wav, at, "data")) {
      if (!haveFormat) return fail(problem, "has its sound data before its format");
      // A declared size of 1000 with 600 bytes left gives 600 bytes. The span points into `wav`,
      // which must outlive `out`.
      out.samples = wav.subspan(body, std::min<std::size_t>(size, available));
      const bool playable = out.channels >= 1 && out.channels <= 8 && out.sampleRate >= 1000 &&
                            out.sampleRate <= 192000 &&
                            (out.bitsPerSample == 8 || out.bitsPerSample == 16 || out.bitsPerSample == 32);
      return playable || fail(problem, "has a channel count, sample rate or sample size that cannot be played");
    }
    // Tested before the step, so `at` can't jump past the image.
    if (size > available) break;
    // Chunks are padded to even length: a size of 5 at offset 12 puts the next chunk at 12 + 8 + 5
    // + 1 = 26.
    at = body + size + (size & 1u);
  }
  return fail(problem, haveFormat ? "has no sound data" : "has no format chunk");
}

}  // namespace brakmor::app
