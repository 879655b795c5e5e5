#include "lsp/text_encoding.h"

#include <array>

namespace brakmor::lsp {
namespace {

// The characters of bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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

int utf16Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }

char32_t nextUtf8(std::string_view s, std::size_t& at) {
  const auto first = static_cast<unsigned char>(s[at]);
  const int length = first < 0x80           ? 1
                     : (first >> 5) == 0x6  ? 2
                     : (first >> 4) == 0xE  ? 3
                     : (first >> 3) == 0x1E ? 4
                                            : 0;
  if (length == 0 || at + static_cast<std::size_t>(length) > s.size()) {
    ++at;
    return 0xFFFD;
  }
  char32_t c = length == 1 ? first : first & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    c = (c << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(length);
  return c;
}

Decoded1252 decodeTo1252(std::string_view utf8, bool withOffsets) {
  Decoded1252 out;
  out.text.reserve(utf8.size());
  if (withOffsets) out.utf16.reserve(utf8.size() + 1);
  std::uint32_t units = 0;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const char32_t c = nextUtf8(utf8, at);
    char byte = kOutside1252;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      byte = static_cast<char>(c);
    } else {
      for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c && c >= 0x100) byte = static_cast<char>(0x80 + i);
    }
    if (byte == kOutside1252) out.outside.push_back(out.text.size());
    out.text += byte;
    if (withOffsets) out.utf16.push_back(units);
    units += static_cast<std::uint32_t>(utf16Units(c));
  }
  if (withOffsets) out.utf16.push_back(units);
  return out;
}

std::string utf8From1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char b : text) {
    const auto u = static_cast<unsigned char>(b);
    appendUtf8(out, u >= 0x80 && u <= 0x9F ? kHigh[u - 0x80] : static_cast<char32_t>(u));
  }
  return out;
}

}  // namespace brakmor::lsp
