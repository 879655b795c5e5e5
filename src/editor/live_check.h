#pragma once
// Errors shown as the player types: after a pause the source is compiled without storing
// anything, and the first problem is marked where it is.

#include <optional>
#include <string>
#include <string_view>

#include "lang/preprocess.h"

namespace brakmor::editor {

struct SourceProblem {
  lang::SourceRange range;  // what to underline; empty when the problem has no place
  std::string message;      // for the status line
};

// Longer sources are checked only when compiled: the check must stay unnoticeable.
inline constexpr std::size_t kLiveCheckLimit = 256 * 1024;

// The first problem an interactive compile would report, or nothing when it would compile.
std::optional<SourceProblem> firstProblem(std::string_view source);

}  // namespace brakmor::editor
