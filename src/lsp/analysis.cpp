/*
 * Turns one document into the tables the language features query. The constructor converts the
 * text to Windows-1252, records line starts, maps the pieces and then links labels to their uses;
 * the other methods only read the result. Offsets count bytes of the converted text, while editor
 * positions count UTF-16 units, and the two are matched through a running unit count kept per
 * byte. A text over the source limit gets no tables, so the position methods return early.
 */
#include "lsp/analysis.h"

#include <algorithm>
#include <stdexcept>

#include "lang/compiler.h"
#include "lang/preprocess.h"
#include "lsp/text_encoding.h"

namespace brakmor::lsp {

nlohmann::json toJson(Position p) { return {{"line", p.line}, {"character", p.character}}; }

// Only the document's address is kept, so the document must outlive this object.
Analysis::Analysis(const Document& document) : document_(&document) {
  // A UTF-8 text shorter than the limit is never longer once converted; a longer one may
  // still fit, so it is converted before it is judged.
  const bool mayFit = document.text.size() <= 4 * lang::kMaxSourceSize;
  Decoded1252 decoded = decodeTo1252(document.text, mayFit && !document.overflowed);
  // An overflowed document has lost its text and would count as empty, so it is given a size just
  // over the store's limit instead.
  size_ = document.overflowed ? kMaxDocumentSize + 1 : decoded.text.size();
  tooLong_ = size_ > lang::kMaxSourceSize;
  if (tooLong_) {
    utf16_.assign(1, 0);
    lineStarts_.assign(1, 0);
    return;
  }
  text_ = std::move(decoded.text);
  utf16_ = std::move(decoded.utf16);
  outside_ = std::move(decoded.outside);
  lineStarts_.assign(1, 0);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    // Steps onto the second half of a CRLF pair so that it ends one line, not two: "A\r\nB" has
    // line starts 0 and 3.
    if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ++i;
    if (text_[i] == '\r' || text_[i] == '\n') lineStarts_.push_back(i + 1);
  }
  map_ = lang::mapSource(text_);
  // Definitions are gathered in a pass of their own, because a label may be used before the place
  // that defines it.
  for (std::size_t i = 0; i < map_.pieces.size(); ++i) {
    const lang::SourcePiece& p = map_.pieces[i];
    if (p.kind == lang::PieceKind::LabelDefinition) {
      const std::string name = lang::labelName(p.text);
      if (!name.empty()) labels_[name].definitions.push_back(i);
    }
  }
  for (std::size_t i = 0; i < map_.pieces.size(); ++i) {
    const lang::SourcePiece& p = map_.pieces[i];
    // A bare register name and STO are rewritten before labels are resolved.
    if (p.kind != lang::PieceKind::Instruction || p.covers != 1 || p.text == "STO") continue;
    const auto it = labels_.find(p.text);
    if (it != labels_.end()) it->second.references.push_back(i);
  }
}

Position Analysis::positionOf(std::size_t offset) const {
  if (tooLong_) return {};
  offset = std::min(offset, text_.size());
  const auto line = static_cast<std::size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                                             lineStarts_.begin() - 1);
  return {line, utf16_[offset] - utf16_[lineStarts_[line]]};
}

nlohmann::json Analysis::rangeOf(lang::SourceRange range) const {
  return {{"start", toJson(positionOf(range.start))}, {"end", toJson(positionOf(range.start + range.length))}};
}

std::size_t Analysis::offsetOf(Position p) const {
  if (tooLong_) return 0;
  if (p.line >= lineStarts_.size()) return text_.size();
  const std::size_t start = lineStarts_[p.line];
  // The search stops before the line break, so a column past the end of the line lands there and
  // not on the next line.
  std::size_t end = start;
  while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
  const std::uint64_t target = std::uint64_t{utf16_[start]} + p.character;
  // The first character at or past the target, within the line.
  const auto it = std::lower_bound(utf16_.begin() + static_cast<std::ptrdiff_t>(start),
                                   utf16_.begin() + static_cast<std::ptrdiff_t>(end), target);
  return static_cast<std::size_t>(it - utf16_.begin());
}

std::optional<std::size_t> Analysis::pieceAt(Position p) const {
  // Lines past the end are turned away here, because offsetOf would move them to the end of the
  // text, where they could touch the last token.
  if (tooLong_ || p.line >= lineStarts_.size()) return std::nullopt;
  const std::size_t offset = offsetOf(p);
  const auto& pieces = map_.pieces;
  // The last piece starting at or before the offset.
  auto it = std::upper_bound(pieces.begin(), pieces.end(), offset,
                             [](std::size_t o, const lang::SourcePiece& piece) { return o < piece.range.start; });
  if (it == pieces.begin()) return std::nullopt;
  --it;
  // The end counts as touching: a token at 4 with length 3 answers for offsets 4 to 7. Where two
  // pieces adjoin, the search above has already picked the later one.
  if (offset > it->range.start + it->range.length) return std::nullopt;
  return static_cast<std::size_t>(it - pieces.begin());
}

std::optional<std::string> Analysis::labelOf(std::size_t piece) const {
  const lang::SourcePiece& p = map_.pieces.at(piece);
  if (p.kind == lang::PieceKind::LabelDefinition) {
    std::string name = lang::labelName(p.text);
    if (labels_.contains(name)) return name;
    return std::nullopt;
  }
  // Must stay the same test as the constructor's, so that a piece names a label here exactly when
  // it is listed among that label's references.
  if (p.covers == 1 && p.text != "STO" && labels_.contains(p.text)) return p.text;
  return std::nullopt;
}

}  // namespace brakmor::lsp
