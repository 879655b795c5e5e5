/*
 * Converts robot text between Windows-1252 bytes and UTF-8. Towards UTF-8, a byte from 0x80 to
 * 0x9F goes through a table, the others keep their number, and the result is encoded. The way back
 * decodes one character at a time and searches the same table, stopping at the first character
 * without a byte. The functions share no state; the decoder moves the caller's offset, and that
 * alone drives the reverse loop.
 */
#include "lang/windows1252.h"

#include <array>

namespace brakmor::lang {

namespace {

// The characters of bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Characters of the code page only: none needs four bytes.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// Needs `at` below the text's size, because the first byte is read before any check.
char32_t nextUtf8(std::string_view s, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char first = byte(at);
  // The leading bits give the length: 0xE2 >> 4 is 0xE, so three bytes. A stray continuation byte
  // such as 0x82 fits no pattern and gives 0.
  int length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + static_cast<std::size_t>(length) > s.size()) {
    ++at;
    return 0xFFFD;
  }
  // Keeps the payload bits of the first byte. For E2 82 AC the mask is 0x0F, leaving 2; the loop
  // then makes 0x82 and finally 0x20AC.
  char32_t c = length == 1 ? first : first & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      // Steps over the first byte only, so the byte that broke the sequence is decoded afresh on
      // the next call.
      ++at;
      return 0xFFFD;
    }
    c = (c << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(length);
  return c;
}

std::optional<unsigned char> windows1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

std::string utf8FromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    appendUtf8(out, u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : u);
  }
  return out;
}

Encoded windows1252FromUtf8(std::string_view utf8) {
  Encoded result;
  result.bytes.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t start = at;
    const char32_t c = nextUtf8(utf8, at);
    // A malformed sequence decodes to U+FFFD, which has no byte either.
    const std::optional<unsigned char> byte = windows1252Byte(c);
    if (!byte) {
      // The offset was taken before decoding moved `at`, so it names the character's first byte.
      // The bytes converted before it stay in the result.
      result.refused = Unencodable{start, c};
      return result;
    }
    result.bytes += static_cast<char>(*byte);
  }
  return result;
}

}  // namespace brakmor::lang
