#include "lsp/text_encoding.h"

#include <optional>

#include "lang/windows1252.h"

namespace brakmor::lsp {

int utf16Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }

Decoded1252 decodeTo1252(std::string_view utf8, bool withOffsets) {
  Decoded1252 out;
  out.text.reserve(utf8.size());
  if (withOffsets) out.utf16.reserve(utf8.size() + 1);
  std::uint32_t units = 0;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const char32_t c = lang::nextUtf8(utf8, at);
    // The C1 controls stand for the code page's unassigned bytes only in stored sources:
    // typed in an editor they are characters the code page lacks.
    const std::optional<unsigned char> known = c >= 0x80 && c < 0xA0 ? std::nullopt : lang::windows1252Byte(c);
    const char byte = known ? static_cast<char>(*known) : kOutside1252;
    if (byte == kOutside1252) out.outside.push_back(out.text.size());
    out.text += byte;
    if (withOffsets) out.utf16.push_back(units);
    units += static_cast<std::uint32_t>(utf16Units(c));
  }
  if (withOffsets) out.utf16.push_back(units);
  return out;
}

}  // namespace brakmor::lsp
