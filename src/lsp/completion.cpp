/*
 * Builds the list offered at the cursor: operators, registers and the document's labels, or just
 * the team tag on a first line that begins with "#". It finds the word before the cursor and gives
 * each item an edit that replaces that word. The word decides the replaced range and the letter
 * case but does not filter the list. Inside a comment, or in a text over the source limit, the
 * answer is an empty array.
 */
#include <cctype>

#include "lang/instruction_docs.h"
#include "lang/instruction_set.h"
#include "lang/preprocess.h"
#include "lang/windows1252.h"
#include "lsp/features.h"
#include "lsp/text_encoding.h"

namespace brakmor::lsp {
namespace {

// CompletionItemKind values of the protocol.
constexpr int kKeyword = 14;
constexpr int kVariable = 6;
constexpr int kReference = 18;
constexpr int kSnippetText = 1;

// The doubled backslashes are C++ escapes; the inserted line has one after each name.
constexpr std::string_view kTeamTag = "#!!Master\\FirstServant\\SecondServant\\";

bool isSeparator(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == ';' || c == ','; }

bool insideComment(const Analysis& a, std::size_t offset) {
  // The start is exclusive and the end inclusive: for a comment at 4 with length 3, offsets 5 to 7
  // are inside. A cursor just before the comment still gets completions.
  for (const lang::SourceRange& c : a.map().comments)
    if (offset > c.start && offset <= c.start + c.length) return true;
  return false;
}

enum class Case { AsTable, Lower };

}  // namespace

nlohmann::json completion(const Analysis& a, Position p) {
  nlohmann::json items = nlohmann::json::array();
  if (a.tooLong()) return items;
  const std::string& text = a.text();
  const std::size_t cursor = a.offsetOf(p);
  std::size_t start = cursor;
  while (start > 0 && !isSeparator(text[start - 1])) --start;
  const std::string typed = text.substr(start, cursor - start);
  // The range ends at the cursor, so letters to the right of it are left alone when an item is
  // accepted.
  const nlohmann::json range = a.rangeOf({start, cursor - start});

  const auto add = [&](std::string label, int kind, std::string detail, std::string doc) {
    // Labels are Windows-1252 like the source and are converted for the JSON; detail and
    // documentation go in as they are.
    nlohmann::json item = {{"label", lang::utf8FromWindows1252(label)},
                           {"kind", kind},
                           {"textEdit", {{"range", range}, {"newText", lang::utf8FromWindows1252(label)}}}};
    if (!detail.empty()) item["detail"] = std::move(detail);
    if (!doc.empty()) item["documentation"] = {{"kind", "markdown"}, {"value", std::move(doc)}};
    items.push_back(std::move(item));
  };

  // The team tag of a master robot: the first line, written as a comment.
  if (p.line == 0 && start == 0 && typed.starts_with("#")) {
    // This has to come before the comment test, which would otherwise return an empty list for a
    // line that starts with "#".
    add(std::string(kTeamTag), kSnippetText, "team tag: this robot is the master of a team",
        "The first line of a team's master names its two servants by their file names without "
        "`.BKR`, each followed by a backslash.");
    return items;
  }
  if (insideComment(a, cursor)) return items;

  // Case as the player typed it: lower case when the word so far has a lower-case letter
  // and no upper-case one.
  bool lower = false, upper = false;
  // "dr" asks for lower case; "Dr", "DR" and an empty word keep the table's spelling.
  for (char c : typed) {
    lower = lower || std::islower(static_cast<unsigned char>(c));
    upper = upper || std::isupper(static_cast<unsigned char>(c));
  }
  const Case letterCase = lower && !upper ? Case::Lower : Case::AsTable;
  const auto spelt = [&](std::string_view token) {
    return letterCase == Case::Lower ? lang::toLower1252(token) : std::string(token);
  };

  for (const lang::OperatorInfo& op : lang::kOperators) {
    if (op.time == lang::TimeCost::NotExecutable) continue;
    const lang::OperatorDoc* doc = lang::findOperatorDoc(op.token);
    add(spelt(op.token), kKeyword, doc ? std::string(doc->stack) : std::string(), lang::describeToken(op.token));
  }
  // RETURN is a spelling rewritten to JUMP, so it is added by hand and borrows JUMP's description.
  add(spelt("RETURN"), kKeyword, "t -> ", lang::describeToken("JUMP"));
  for (const lang::RegisterInfo& reg : lang::kRegisters) {
    const lang::RegisterDoc* doc = lang::findRegisterDoc(reg.token);
    const std::string values = doc ? std::string(doc->values) : std::string();
    const std::string description = lang::describeToken(reg.token);
    add(spelt(reg.token), kVariable, values, description);
    // Drops the last character of the token, the apostrophe, to test whether the bare name works
    // as a shorthand read.
    const std::string bare(reg.token.substr(0, reg.token.size() - 1));
    if (lang::isShorthandRegister(bare)) add(spelt(bare), kVariable, "reads " + std::string(reg.token), description);
  }
  for (const auto& [name, info] : a.labels()) {
    // As first written, so that "MainLoop:" completes as MainLoop.
    const lang::SourcePiece& def = a.map().pieces[info.definitions.front()];
    // Read from the source because the piece's own text is already in upper case.
    std::string written;
    for (std::size_t i = def.range.start; i < def.range.start + def.range.length; ++i)
      if (text[i] != ':') written += text[i];
    // A definition joined across a comment has the comment's characters in its range, so the two
    // no longer match and the upper-case name is used.
    if (lang::toUpper1252(written) != name) written = name;
    add(written, kReference, "label", "");
  }
  return items;
}

}  // namespace brakmor::lsp
