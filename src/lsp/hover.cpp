/*
 * Answers what the token under the cursor means. The piece is found first; if it defines or uses a
 * label, the text tells where that label is defined and how often it is used, and otherwise the
 * token is explained as a register, an instruction or a number. The helpers build Windows-1252
 * text, and an empty string from them means there is nothing to show. The result is converted to
 * UTF-8 once, at the end.
 */
#include "lang/compiler.h"
#include "lang/instruction_docs.h"
#include "lang/instruction_set.h"
#include "lang/preprocess.h"
#include "lang/windows1252.h"
#include "lsp/features.h"
#include "lsp/text_encoding.h"

namespace brakmor::lsp {
namespace {

struct Spelling {
  std::string_view written;
  std::string_view token;
};

// Whole words the preprocessor rewrites into a token of the instruction table.
constexpr Spelling kSpellings[] = {{"STO", "STORE"},      {"RETURN", "JUMP"}, {"BOTTOM'", "BOT'"},
                                   {"COSINE", "COS"},     {"SINE", "SIN"},    {"TANGENT", "TAN"},
                                   {"DEBUGGER", "DEBUG"}, {"EOR", "XOR"},     {"HELL'", "HELLBORE'"}};

// The name must be a key of the label table, or at() throws; hover passes only names that labelOf
// has found there.
std::string labelHover(const Analysis& a, const std::string& name) {
  const LabelInfo& info = a.labels().at(name);
  const lang::SourcePiece& def = a.map().pieces[info.definitions.front()];
  const Position at = a.positionOf(def.range.start);
  const std::size_t uses = info.references.size();
  // Shows the label in the letter case of the source, unless the range also holds a comment and no
  // longer matches the name.
  std::string written = lang::labelName(a.text().substr(def.range.start, def.range.length));
  if (lang::toUpper1252(written) != name) written = name;
  std::string text = "**label " + written + "**  \ndefined at line " + std::to_string(at.line + 1) + " (instruction " +
                     std::to_string(def.instruction) + ")";
  // Three definitions read as the first one "and 2 more times".
  if (info.definitions.size() > 1) text += ", and " + std::to_string(info.definitions.size() - 1) + " more times";
  text += "  \nused " + std::to_string(uses) + (uses == 1 ? " time" : " times");
  return text;
}

// The order matters: shorthand registers and alternative spellings are explained as what they are
// rewritten to, before the plain table lookup and the number test.
std::string tokenHover(const std::string& text) {
  if (lang::isShorthandRegister(text)) {
    return lang::describeToken(text + "'") + "\n\n`" + lang::toLower1252(text) + "` is `" + text +
           "' RECALL`: it reads the register (2 instructions).";
  }
  for (const Spelling& s : kSpellings)
    if (text == s.written)
      return lang::describeToken(s.token) + "\n\n`" + text + "` is written for `" + std::string(s.token) + "`.";
  if (std::string doc = lang::describeToken(text); !doc.empty()) return doc;
  if (const auto value = lang::numericTokenValue(text)) {
    // Two limits apply: 40000 does not fit in 16 bits and is refused, while 25000 fits but lies
    // past the literal range, so it is shown as an instruction word.
    if (*value < -32768 || *value > 32767) return "number out of range: the compiler refuses it";
    std::string doc = "number " + std::to_string(*value);
    if (*value < lang::kLiteralMin || *value > lang::kLiteralMax)
      doc += "  \nOutside -19999..19999 it runs as the instruction word " + lang::codeToText(static_cast<int>(*value)) +
             ", not as a number.";
    return doc;
  }
  return {};
}

}  // namespace

nlohmann::json hover(const Analysis& a, Position p) {
  const std::optional<std::size_t> piece = a.pieceAt(p);
  if (!piece) return nullptr;
  const lang::SourcePiece& sp = a.map().pieces[*piece];
  std::string text;
  // Labels come first, so a token that refers to one gets the label's text even where tokenHover
  // would have an answer.
  if (const std::optional<std::string> label = a.labelOf(*piece))
    text = labelHover(a, *label);
  else if (sp.kind == lang::PieceKind::Instruction)
    text = tokenHover(sp.text);
  // Null, not an empty hover, for instance on a definition made of colons alone.
  if (text.empty()) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", lang::utf8FromWindows1252(text)}}}, {"range", a.rangeOf(sp.range)}};
}

}  // namespace brakmor::lsp
