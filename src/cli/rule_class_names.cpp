/*
 * Looks option names up in one table that also supplies the list of names, so the two cannot
 * disagree.
 */
#include "cli/rule_class_names.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace brakmor::cli {
namespace {

using tournament::RuleClass;

// A new row needs the count raised; too high a count would leave a null name for ruleClassNames to
// turn into a string.
constexpr std::array<std::pair<const char*, RuleClass>, 6> kRuleClasses{{
    {"mortal", RuleClass::Mortal},
    {"titan", RuleClass::Titan},
    {"little-league", RuleClass::LittleLeague},
    {"australian", RuleClass::Australian},
    {"team", RuleClass::Team},
    {"custom", RuleClass::Custom},
}};

}  // namespace

std::vector<std::string> ruleClassNames() {
  std::vector<std::string> names;
  for (const auto& [name, ruleClass] : kRuleClasses) names.emplace_back(name);
  return names;
}

// The match is exact, so "Titan" is not found.
RuleClass ruleClassNamed(const std::string& name) {
  for (const auto& [known, ruleClass] : kRuleClasses)
    if (name == known) return ruleClass;
  throw std::invalid_argument("unknown rule class \"" + name + "\"");
}

}  // namespace brakmor::cli
