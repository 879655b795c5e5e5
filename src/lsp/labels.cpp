/*
 * Answers the editor's questions about labels: where one is defined and used, what a rename would
 * edit, and the outline of the document. Definition, references and rename turn the piece under
 * the cursor into a label key and look it up in the analysis's table, whose entries are piece
 * indexes that are mapped back to editor ranges. Names are compared in Windows-1252 and sent in
 * UTF-8.
 */
#include "lang/preprocess.h"
#include "lang/source_check.h"
#include "lang/windows1252.h"
#include "lsp/features.h"
#include "lsp/text_encoding.h"

namespace brakmor::lsp {
namespace {

constexpr int kSymbolFunction = 12;

std::optional<std::string> labelAt(const Analysis& a, Position p) {
  const std::optional<std::size_t> piece = a.pieceAt(p);
  if (!piece) return std::nullopt;
  return a.labelOf(*piece);
}

nlohmann::json location(const Analysis& a, std::size_t piece) {
  return {{"uri", a.document().uri}, {"range", a.rangeOf(a.map().pieces[piece].range)}};
}

}  // namespace

// Duplicate definitions are all listed. Null means that the cursor is on no label.
nlohmann::json definition(const Analysis& a, Position p) {
  const std::optional<std::string> label = labelAt(a, p);
  if (!label) return nullptr;
  nlohmann::json out = nlohmann::json::array();
  for (std::size_t d : a.labels().at(*label).definitions) out.push_back(location(a, d));
  return out;
}

nlohmann::json references(const Analysis& a, Position p, bool includeDeclaration) {
  const std::optional<std::string> label = labelAt(a, p);
  if (!label) return nullptr;
  const LabelInfo& info = a.labels().at(*label);
  nlohmann::json out = nlohmann::json::array();
  if (includeDeclaration)
    for (std::size_t d : info.definitions) out.push_back(location(a, d));
  for (std::size_t r : info.references) out.push_back(location(a, r));
  return out;
}

// Makes the same test as labelAt, so a place accepted here also gets past the first check in
// rename.
nlohmann::json prepareRename(const Analysis& a, Position p) {
  const std::optional<std::size_t> piece = a.pieceAt(p);
  if (!piece || !a.labelOf(*piece)) return nullptr;
  return a.rangeOf(a.map().pieces[*piece].range);
}

nlohmann::json rename(const Analysis& a, Position p, const std::string& newNameUtf8) {
  const std::optional<std::string> label = labelAt(a, p);
  if (!label) throw FeatureRefused("Only a label can be renamed.");
  const Decoded1252 decoded = decodeTo1252(newNameUtf8, false);
  if (!decoded.outside.empty()) throw FeatureRefused("A label name must be Windows-1252 text.");
  const std::string& name = decoded.text;
  // The conflict text is cut at its first " (" to fit the sentence; without one, find gives npos
  // and substr keeps the whole text.
  if (const std::string conflict = lang::labelNameConflict(name); !conflict.empty())
    throw FeatureRefused("Refused: a label that " + conflict.substr(0, conflict.find(" (")) +
                         " changes what the robot does.");
  // Keys are compared in upper case, so respelling loop as Loop gives the label's own key and is
  // allowed, while the key of another label is refused: the two would merge into one.
  const std::string upper = lang::toUpper1252(name);
  if (upper != *label && a.labels().contains(upper))
    throw FeatureRefused("Refused: " + newNameUtf8 + " is already a label.");

  const LabelInfo& info = a.labels().at(*label);
  nlohmann::json edits = nlohmann::json::array();
  for (std::size_t d : info.definitions) {
    const lang::SourcePiece& piece = a.map().pieces[d];
    // Colons stay where they were written ("loop:" or ":loop").
    const std::string written = a.text().substr(piece.range.start, piece.range.length);
    const bool before = written.front() == ':' && written.back() != ':';
    // Renaming to next turns "loop:" into "next:" and ":loop" into ":next".
    const std::string replacement = before ? ":" + name : name + ":";
    edits.push_back({{"range", a.rangeOf(piece.range)}, {"newText", lang::utf8FromWindows1252(replacement)}});
  }
  // References carry no colon, so the name goes out as the client sent it, with no conversion back
  // from Windows-1252.
  for (std::size_t r : info.references)
    edits.push_back({{"range", a.rangeOf(a.map().pieces[r].range)}, {"newText", newNameUtf8}});
  return {{"changes", {{a.document().uri, edits}}}};
}

nlohmann::json documentSymbols(const Analysis& a) {
  nlohmann::json out = nlohmann::json::array();
  if (a.tooLong()) return out;
  const auto& pieces = a.map().pieces;
  std::vector<std::size_t> definitions;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].kind == lang::PieceKind::LabelDefinition && !lang::labelName(pieces[i].text).empty())
      definitions.push_back(i);
  for (std::size_t k = 0; k < definitions.size(); ++k) {
    const lang::SourcePiece& def = pieces[definitions[k]];
    // A label's code runs up to the next label.
    const std::size_t end = k + 1 < definitions.size() ? pieces[definitions[k + 1]].range.start : a.text().size();
    std::string written;
    for (std::size_t i = def.range.start; i < def.range.start + def.range.length; ++i)
      if (a.text()[i] != ':') written += a.text()[i];
    // The source spelling keeps the author's letter case. When the bytes in the range do not spell
    // the name, the parsed name is shown instead.
    if (lang::toUpper1252(written) != lang::labelName(def.text)) written = lang::labelName(def.text);
    out.push_back({{"name", lang::utf8FromWindows1252(written)},
                   {"detail", "instruction " + std::to_string(def.instruction)},
                   {"kind", kSymbolFunction},
                   {"range", a.rangeOf({def.range.start, end - def.range.start})},
                   {"selectionRange", a.rangeOf(def.range)}});
  }
  return out;
}

}  // namespace brakmor::lsp
