/*
 * Compiles the source and boils the result down to one problem: a place to mark and a line of
 * text. A compile that succeeds but leaves messages still counts as a problem.
 */
#include "editor/live_check.h"

#include <algorithm>

#include "lang/compiler.h"

namespace brakmor::editor {

std::optional<SourceProblem> firstProblem(std::string_view source) {
  if (source.size() > kLiveCheckLimit) return std::nullopt;
  const lang::CompileResult result = lang::CompileRobot(source, lang::CompileMode::Interactive);
  if (result.ok && result.messages.empty()) return std::nullopt;
  SourceProblem problem;
  if (result.selection) {
    problem.range = *result.selection;
    problem.range.start = std::min(problem.range.start, source.size());
    // The start is clamped first, so this subtraction cannot wrap below zero: in a source of 10
    // characters, start 8 and length 5 become 8 and 2.
    problem.range.length = std::min(problem.range.length, source.size() - problem.range.start);
    // The editor's selection takes the separator after a token with it; the mark does not.
    while (problem.range.length > 0 &&
           std::string_view(" \t\r\n;,").find(source[problem.range.start + problem.range.length - 1]) !=
               std::string_view::npos)
      --problem.range.length;
  }
  if (!result.messages.empty()) {
    problem.message = result.messages.front().title + ": " + result.messages.front().text;
    // The message has to fit on one line, so its breaks become spaces.
    for (char& c : problem.message)
      if (c == '\r' || c == '\n') c = ' ';
  }
  if (result.unknownToken)
    problem.message += " (line " + std::to_string(result.unknownToken->line) + ", column " +
                       std::to_string(result.unknownToken->column) + ")";
  return problem;
}

}  // namespace brakmor::editor
