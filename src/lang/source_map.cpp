/*
 * Splits source into label and instruction pieces, numbering them as the preprocessor numbers its
 * tokens while keeping offsets into the untouched text. Comments are first marked byte by byte,
 * then a single walk over those marks builds the pieces.
 */
#include "lang/source_map.h"

#include <algorithm>

#include "lang/compiler.h"

namespace brakmor::lang {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == ';' || c == ','; }

// Only kBraceComment ends a piece; kLineComment and kJoin bytes are passed over inside it.
enum : std::uint8_t { kText, kBraceComment, kLineComment, kJoin };

}  // namespace

std::string labelName(std::string_view definition) {
  std::string name;
  for (char c : definition)
    if (c != ':') name += c;
  return name;
}

SourceMap mapSource(std::string_view source) {
  SourceMap map;
  // What each byte is: brace comments separate tokens; a "#" comment and the line break
  // that ends it vanish, so that the text before it joins the next line, as the
  // preprocessor has it.
  std::vector<std::uint8_t> kind(source.size(), kText);
  for (const SourceRange& c : commentRanges(source)) {
    const bool line = source[c.start] == '#';
    for (std::size_t i = c.start; i < c.start + c.length; ++i)
      if (kind[i] == kText) kind[i] = line ? kLineComment : kBraceComment;
    const std::size_t end = c.start + c.length;
    if (line && end < source.size() && kind[end] == kText) kind[end] = kJoin;
    // Overlapping ranges merge into the previous entry; ranges that merely touch stay separate.
    if (!map.comments.empty() && c.start < map.comments.back().start + map.comments.back().length) {
      const std::size_t last = std::max(map.comments.back().start + map.comments.back().length, end);
      map.comments.back().length = last - map.comments.back().start;
    } else {
      map.comments.push_back(c);
    }
  }

  map.pieces.reserve(source.size() / 8);
  int instruction = 0;
  std::size_t i = 0;
  while (i < source.size()) {
    if (kind[i] != kText || isSeparator(source[i])) {
      ++i;
      continue;
    }
    SourcePiece piece;
    piece.range.start = i;
    // The last text byte seen, so that a trailing "#" comment stays outside the range.
    std::size_t last = i;
    bool joined = false;
    while (i < source.size() && kind[i] != kBraceComment && (kind[i] != kText || !isSeparator(source[i]))) {
      if (kind[i] == kText)
        last = i;
      else
        joined = true;
      ++i;
    }
    piece.range.length = last - piece.range.start + 1;
    // For AB#x, a CR and CD, the range is 7 bytes long but the text is ABCD.
    if (joined) {
      for (std::size_t k = piece.range.start; k <= last; ++k)
        if (kind[k] == kText) piece.text += source[k];
    } else {
      piece.text = source.substr(piece.range.start, piece.range.length);
    }
    piece.text = toUpper1252(piece.text);
    if (piece.text.find(':') != std::string::npos) {
      piece.kind = PieceKind::LabelDefinition;
      piece.instruction = instruction;
    } else {
      piece.instruction = instruction;
      // AIM becomes AIM' and RECALL, hence 2. In "AIM X: DUP" both X: and DUP get instruction 2,
      // and the count ends at 3.
      piece.covers = isShorthandRegister(piece.text) ? 2 : 1;
      instruction += piece.covers;
    }
    map.pieces.push_back(std::move(piece));
  }
  map.instructionCount = instruction;
  return map;
}

}  // namespace brakmor::lang
