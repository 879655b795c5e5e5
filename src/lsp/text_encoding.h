#pragma once
// Editors send UTF-8 and count positions in UTF-16 code units; robot sources are
// Windows-1252 bytes. One character becomes one byte here, so that a byte offset of the
// converted text is also a character index of the editor's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brakmor::lsp {

// The byte of a character outside Windows-1252 (unassigned in the code page, so it never
// spells an instruction).
inline constexpr char kOutside1252 = '\x81';

struct Decoded1252 {
  std::string text;                  // one byte per character
  std::vector<std::uint32_t> utf16;  // UTF-16 offset of each byte's character, then the end
  std::vector<std::size_t> outside;  // offsets of characters the code page lacks
};

// With `withOffsets` false, `utf16` stays empty (for texts too long to analyse).
Decoded1252 decodeTo1252(std::string_view utf8, bool withOffsets = true);

int utf16Units(char32_t c);

}  // namespace brakmor::lsp
