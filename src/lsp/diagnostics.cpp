/*
 * Lists the problems of one document as protocol diagnostics. A text over the limit gets a single
 * message and no further checks. Otherwise the source checker's findings and the characters
 * outside the code page are put in one list, sorted by position and converted to JSON.
 */
#include <algorithm>

#include "lang/compiler.h"
#include "lang/source_check.h"
#include "lang/windows1252.h"
#include "lsp/features.h"
#include "lsp/text_encoding.h"

namespace brakmor::lsp {
namespace {

// With 250 such characters only the first 100 are reported, which bounds the reply for a text in
// another script.
constexpr std::size_t kMaxOutsideListed = 100;

nlohmann::json diagnostic(const Analysis& a, lang::SourceRange range, bool error, const std::string& message1252,
                          const std::string& code) {
  // In the protocol, severity 1 is an error and 2 a warning.
  return {{"range", a.rangeOf(range)},
          {"severity", error ? 1 : 2},
          {"source", "bkr"},
          {"code", code},
          {"message", lang::utf8FromWindows1252(message1252)}};
}

}  // namespace

nlohmann::json diagnostics(const Analysis& a) {
  nlohmann::json out = nlohmann::json::array();
  if (a.tooLong()) {
    std::string message = lang::sourceTooLongMessage(a.sizeInBytes()).text;
    if (a.document().overflowed)
      message = "This document is longer than " + std::to_string(kMaxDocumentSize) +
                " bytes; the server keeps nothing of it until it is sent whole again.";
    // An empty range at the start, since a text over the limit has no line table to place anything
    // with.
    out.push_back(diagnostic(a, {0, 0}, true, message + "\nNothing else is checked.", "source-too-long"));
    return out;
  }
  std::vector<lang::SourceProblem> problems = lang::findSourceProblems(a.text(), a.map());
  for (std::size_t i = 0; i < std::min(a.outside1252().size(), kMaxOutsideListed); ++i)
    problems.push_back({{a.outside1252()[i], 1},
                        lang::ProblemSeverity::Error,
                        "This character is not in Windows-1252, the code page of robot sources: the game "
                        "refuses it.",
                        "outside-code-page"});
  // Stable, so that at the same offset the checker's finding stays ahead of the character message
  // appended after it.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const auto& x, const auto& y) { return x.range.start < y.range.start; });
  for (const lang::SourceProblem& p : problems)
    out.push_back(diagnostic(a, p.range, p.severity == lang::ProblemSeverity::Error, p.message, p.code));
  return out;
}

}  // namespace brakmor::lsp
