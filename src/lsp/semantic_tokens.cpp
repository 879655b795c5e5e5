/*
 * Colours the source for the editor: pieces and comments become typed spans, which are sorted, cut
 * at line ends and written as the protocol's list of five numbers per token. Each token's place is
 * given relative to the one before, so the spans must be in ascending order and must not overlap.
 * A text too long to analyse gives an empty list.
 */
#include <algorithm>

#include "lang/compiler.h"
#include "lang/instruction_set.h"
#include "lang/preprocess.h"
#include "lsp/features.h"

namespace brakmor::lsp {
namespace {

// Indexes into the legend below. Labels take the function colour: they are what a robot
// jumps to and calls, and every editor theme colours functions.
enum Type : int { kLabel = 0, kComment = 1, kRegister = 2, kNumber = 3, kInstruction = 4, kOperator = 5 };
constexpr int kDeclaration = 1;  // modifier bit

// A half-open range of byte offsets into the source text.
struct Span {
  std::size_t start;
  std::size_t end;
  int type;
  int modifiers;
};

// The order of the tests decides: a piece that the analysis takes for a label is coloured as one,
// even if it would also pass a later test. A piece that passes none gets no token.
std::optional<int> typeOf(const Analysis& a, std::size_t index) {
  const lang::SourcePiece& p = a.map().pieces[index];
  if (a.labelOf(index)) return kLabel;
  if (p.kind == lang::PieceKind::LabelDefinition) return kLabel;
  if (lang::isShorthandRegister(p.text)) return kRegister;
  if (lang::numericTokenValue(p.text)) return kNumber;
  if (const auto code = lang::codeOfToken(p.text)) {
    if (lang::findRegister(*code)) return kRegister;
    // A code spelled wholly with these characters is an operator; one other character makes it an
    // instruction.
    return p.text.find_first_not_of("+-*/<>=!") == std::string::npos ? kOperator : kInstruction;
  }
  return std::nullopt;
}

}  // namespace

// The token types must stay in the order of Type, whose values index this list. The modifier bit 1
// stands for the first modifier.
nlohmann::json semanticTokensLegend() {
  return {{"tokenTypes", {"function", "comment", "variable", "number", "keyword", "operator"}},
          {"tokenModifiers", {"declaration"}}};
}

nlohmann::json semanticTokens(const Analysis& a) {
  std::vector<Span> spans;
  if (!a.tooLong()) {
    const auto& pieces = a.map().pieces;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (const auto type = typeOf(a, i)) {
        const int modifiers = pieces[i].kind == lang::PieceKind::LabelDefinition ? kDeclaration : 0;
        spans.push_back({pieces[i].range.start, pieces[i].range.start + pieces[i].range.length, *type, modifiers});
      }
    }
    for (const lang::SourceRange& c : a.map().comments) spans.push_back({c.start, c.start + c.length, kComment, 0});
  }
  // Comments were appended after the pieces, so the two lists have to be merged by position.
  std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.start < y.start; });

  std::vector<std::uint32_t> data;
  std::size_t lastLine = 0, lastCharacter = 0;
  std::size_t covered = 0;  // a joined token overlapping a comment gives way to the comment
  const std::string& text = a.text();
  for (const Span& s : spans) {
    // Spans 0 to 6 and 4 to 10 give tokens 0 to 6 and 6 to 10: the one that starts later loses the
    // shared part.
    std::size_t from = std::max(s.start, covered);
    while (from < s.end) {
      // One token per line: editors need not support tokens across lines.
      std::size_t to = from;
      while (to < s.end && text[to] != '\r' && text[to] != '\n') ++to;
      if (to > from) {
        const Position start = a.positionOf(from);
        const Position end = a.positionOf(to);
        // The character is relative only on the same line: tokens at (2,4), (2,9) and (5,3) are
        // sent as (2,4), (0,5) and (3,3).
        const std::size_t deltaLine = start.line - lastLine;
        data.insert(data.end(),
                    {static_cast<std::uint32_t>(deltaLine),
                     static_cast<std::uint32_t>(deltaLine == 0 ? start.character - lastCharacter : start.character),
                     static_cast<std::uint32_t>(end.character - start.character), static_cast<std::uint32_t>(s.type),
                     static_cast<std::uint32_t>(s.modifiers)});
        lastLine = start.line;
        lastCharacter = start.character;
      }
      from = to;
      while (from < s.end && (text[from] == '\r' || text[from] == '\n')) ++from;
    }
    // A span nested in an earlier one ends before it, and must not pull the mark back.
    covered = std::max(covered, s.end);
  }
  return {{"data", data}};
}

}  // namespace brakmor::lsp
