#pragma once
// Every problem in a robot's source, each with its place: what the interactive compile
// would refuse (all of it, not only the first), what it cuts, and what it accepts but a
// player would want to know. For editors; the game's own compile keeps its one message.

#include <string>
#include <string_view>
#include <vector>

#include "lang/preprocess.h"
#include "lang/source_map.h"

namespace brakmor::lang {

enum class ProblemSeverity : std::uint8_t { Error, Warning };

struct SourceProblem {
  SourceRange range;
  ProblemSeverity severity = ProblemSeverity::Error;
  std::string message;  // lines separated by LF
  std::string code;     // a short stable name: "unknown-token", "unused-label", ...
};

// At most this many unknown tokens are listed; one more problem says how many were left out.
inline constexpr int kMaxUnknownTokensListed = 100;

// The problems in source order. `map` is mapSource(source), passed in by callers that keep it.
std::vector<SourceProblem> findSourceProblems(std::string_view source, const SourceMap& map);
std::vector<SourceProblem> findSourceProblems(std::string_view source);

// Why a label cannot be called `name` ("" when it can): a register, an instruction, a word
// the compiler rewrites, a number, or a name that no token can spell.
std::string labelNameConflict(std::string_view name);

}  // namespace brakmor::lang
