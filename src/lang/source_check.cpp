/*
 * Collects the errors and warnings for one source by running the check pass, the preprocessor and
 * the label and reachability checks, each appending to one list that is sorted by offset at the
 * end. The preprocessor's token index doubles as the instruction number, and the source map turns
 * that number back into a place in the text. The label and reachability checks read the map's
 * pieces alone, so they depend on the map belonging to this very source.
 */
#include "lang/source_check.h"

#include <algorithm>
#include <unordered_map>

#include "lang/compiler.h"
#include "lang/instruction_set.h"
#include "lang/message_quote.h"

namespace brakmor::lang {
namespace {

// Message boxes separate lines with CR; editors want LF.
std::string lines(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

// Whole tokens the preprocessor rewrites before or after labels are resolved.
constexpr std::string_view kRewrittenWords[] = {"STO",  "BOTTOM'", "COSINE", "DEBUGGER", "TANGENT",
                                                "SINE", "EOR",     "RETURN", "HELL'"};

// last must not come before first, or the unsigned subtraction wraps.
SourceRange spanOf(const SourcePiece& first, const SourcePiece& last) {
  return {first.range.start, last.range.start + last.range.length - first.range.start};
}

// The piece that compiles to instruction `n`, by binary search over the instruction pieces.
const SourcePiece* pieceOfInstruction(const SourceMap& map, int n) {
  // instruction + covers never decreases along the pieces.
  const auto it = std::partition_point(map.pieces.begin(), map.pieces.end(),
                                       [n](const SourcePiece& p) { return p.instruction + p.covers <= n; });
  // Label definitions cover 0 instructions, so the search passes over one that shares n with the
  // code after it. A bare register at instruction 4 covers 2 and is found for both 4 and 5. An n
  // past the end gives null.
  if (it == map.pieces.end() || it->covers == 0 || it->instruction > n) return nullptr;
  return &*it;
}

// Tokens are examined in their preprocessed form, so SINEX is reported as SINX while the range
// still covers what was written. The 1 added to the map's count stands for the final END, which
// the map does not hold and the loop skips.
void checkUnknownTokens(std::string_view source, const SourceMap& map, const std::vector<std::string>& tokens,
                        std::vector<SourceProblem>& out) {
  // The map follows the preprocessor's token rules; should the two ever disagree on the
  // count, the compiler's own LocateInstruction places the tokens instead.
  const bool mapAgrees = static_cast<std::size_t>(map.instructionCount) + 1 == tokens.size();
  int listed = 0;
  int leftOut = 0;
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (EncodeToken(tokens[i]) != kCompilerUnknownToken) continue;
    // Counting goes on past the limit: 103 unknown tokens give 100 entries and one more that says
    // 3.
    if (listed == kMaxUnknownTokensListed) {
      ++leftOut;
      continue;
    }
    ++listed;
    SourceRange range;
    const SourcePiece* piece = mapAgrees ? pieceOfInstruction(map, static_cast<int>(i)) : nullptr;
    if (piece) {
      range = piece->range;
    } else {
      range = LocateInstruction(source, static_cast<int>(i));
      // Without the separator the game selects with it.
      if (range.length > 0 && range.start + range.length <= source.size()) {
        const char last = source[range.start + range.length - 1];
        if (last == ' ' || last == '\r' || last == '\n' || last == '\t' || last == ';' || last == ',') --range.length;
      }
    }
    std::string message = "Unknown token. " + cutForMessage(tokens[i]);
    const std::optional<std::int64_t> value = numericTokenValue(tokens[i]);
    if (value) message += "\nA number must lie within -32768..32767.";
    out.push_back({range, ProblemSeverity::Error, std::move(message), "unknown-token"});
  }
  // The summary belongs to no single token, so it gets an empty range at the end of the source.
  if (leftOut > 0)
    out.push_back({{source.size(), 0},
                   ProblemSeverity::Error,
                   std::to_string(leftOut) + " more unknown tokens are not listed.",
                   "unknown-token"});
}

// A label as the player wrote it ("MainLoop"), when its piece is all there is of it.
std::string writtenLabel(std::string_view source, const SourcePiece& p) {
  // When a comment splits the label, the range contains the comment too and the upper-cased
  // spelling no longer matches; the joined upper-case name is used then.
  const std::string written = labelName(source.substr(p.range.start, p.range.length));
  const std::string name = labelName(p.text);
  return toUpper1252(written) == name ? written : name;
}

// Piece texts and label names are both upper case, so "Loop:" counts as used by "loop". Conflicts
// are tested before use, because a name shared with a register or instruction says nothing about
// whether the label is used.
void checkLabels(std::string_view source, const SourceMap& map, std::vector<SourceProblem>& out) {
  std::unordered_map<std::string, int> uses;
  for (const SourcePiece& p : map.pieces)
    if (p.kind == PieceKind::Instruction) ++uses[p.text];
  int definitions = 0;
  for (const SourcePiece& p : map.pieces) {
    if (p.kind != PieceKind::LabelDefinition) continue;
    ++definitions;
    // Testing for equality reports the excess once, at definition 401, and not again for later
    // ones.
    if (definitions == kMaxLabels + 1)
      out.push_back({p.range, ProblemSeverity::Error,
                     "Your robot's code exceedes 400 labels. Please reduce the number of labels.\n"
                     "The robot compiles to END alone.",
                     "too-many-labels"});
    const std::string name = labelName(p.text);
    // A definition of colons only still counts towards the limit, but the preprocessor drops it
    // without a name to look up.
    if (name.empty()) continue;
    const std::string conflict = labelNameConflict(name);
    if (!conflict.empty()) {
      out.push_back({p.range, ProblemSeverity::Warning,
                     "Label " + cutForMessage(writtenLabel(source, p)) + " " + conflict + ".", "label-shadows"});
      continue;
    }
    if (uses.find(name) == uses.end())
      out.push_back({p.range, ProblemSeverity::Warning,
                     "Label " + cutForMessage(writtenLabel(source, p)) + " is never used.", "unused-label"});
  }
}

// Code after an unconditional JUMP (or RETURN) that no label reaches before it.
void checkUnreachable(const SourceMap& map, std::vector<SourceProblem>& out) {
  // jump is set while the walk is behind a jump; first and last bound the code met since then. For
  // JUMP DROP DUP X: the warning spans DROP to DUP.
  const SourcePiece* jump = nullptr;
  const SourcePiece* first = nullptr;
  const SourcePiece* last = nullptr;
  const auto flush = [&] {
    if (first)
      out.push_back({spanOf(*first, *last), ProblemSeverity::Warning,
                     "Unreachable: no label follows the " + cutForMessage(jump->text) + " before this code.",
                     "unreachable"});
    first = last = nullptr;
  };
  for (const SourcePiece& p : map.pieces) {
    if (p.kind == PieceKind::LabelDefinition) {
      // Flush before clearing jump, since the message reads its text.
      flush();
      jump = nullptr;
      continue;
    }
    // A second jump inside unreachable code only extends the run, which keeps it to one warning.
    if (jump) {
      if (!first) first = &p;
      last = &p;
    } else if (p.text == "JUMP" || p.text == "RETURN") {
      jump = &p;
    }
  }
  // Code that runs to the end of the source has no label to flush it.
  flush();
}

}  // namespace

std::string labelNameConflict(std::string_view name) {
  const std::string upper = toUpper1252(name);
  if (upper.empty()) return "has no name";
  if (upper.find_first_of(" \t\r\n;,:#{}") != std::string::npos) return "cannot be spelt as one token";
  // Bare registers are expanded before labels are resolved, so this case must be told apart from
  // the instruction names below.
  if (isShorthandRegister(upper))
    return "is named like the register " + upper + "' (a bare " + toLower1252(upper) +
           " reads the register, so the label is never reached)";
  if (const auto code = codeOfToken(upper)) {
    if (findRegister(*code)) return "is named like the register " + upper;
    return "is named like the instruction " + upper + " (every " + upper + " becomes a jump target)";
  }
  for (std::string_view word : kRewrittenWords)
    if (upper == word) return "is named like the instruction word " + upper;
  // Labels match by spelling, including numbers already substituted: a later label "12" also
  // captures a reference to an earlier label at instruction 12.
  if (numericTokenValue(upper)) return "is a number (every such number becomes the label's instruction number)";
  return {};
}

std::vector<SourceProblem> findSourceProblems(std::string_view source) {
  // The empty map is never read, because the other overload returns early on the same size test.
  if (source.size() > kMaxSourceSize) return findSourceProblems(source, SourceMap{});
  return findSourceProblems(source, mapSource(source));
}

std::vector<SourceProblem> findSourceProblems(std::string_view source, const SourceMap& map) {
  std::vector<SourceProblem> out;
  if (source.size() > kMaxSourceSize) {
    out.push_back({{0, 0},
                   ProblemSeverity::Error,
                   lines(sourceTooLongMessage(source.size()).text) + "\nNothing else is checked.",
                   "source-too-long"});
    return out;
  }
  for (CheckResult& check : CheckSourceAll(source)) {
    // The code hangs on the exact wording in checkSource; changing that text there would file
    // duplicates under comment-braces.
    const std::string code = check.message.text == "Duplic label." ? "duplicate-label" : "comment-braces";
    out.push_back({check.selection.value_or(SourceRange{source.size(), 0}), ProblemSeverity::Error,
                   lines(check.message.text), code});
  }
  const PreprocessResult pre = PreprocessSource(source);
  // The label limit is left to checkLabels, which can place it at a definition.
  if (pre.message && pre.message->text.find("400 labels") == std::string::npos)
    out.push_back({{0, 0}, ProblemSeverity::Error, lines(pre.message->text), "preprocess"});
  // After a failed preprocessing the tokens are END alone, so neither this check nor the length
  // test below adds anything.
  checkUnknownTokens(source, map, pre.tokens, out);
  if (pre.tokens.size() > static_cast<std::size_t>(kCodeSize)) {
    // If this instruction is the RECALL half of a bare register, the range starts at the whole
    // register.
    const SourcePiece* cut = pieceOfInstruction(map, kCodeSize - 1);
    const SourceRange range =
        cut ? SourceRange{cut->range.start, source.size() - cut->range.start} : SourceRange{source.size(), 0};
    out.push_back({range, ProblemSeverity::Warning, lines(codeTooLongMessage().text), "code-too-long"});
  }
  checkLabels(source, map, out);
  checkUnreachable(map, out);
  // Stable, so problems at the same offset keep the order in which the checks added them.
  std::stable_sort(out.begin(), out.end(),
                   [](const SourceProblem& a, const SourceProblem& b) { return a.range.start < b.range.start; });
  return out;
}

}  // namespace brakmor::lang
