#pragma once
// The rule classes as `bkr tournament --class` names them: one table for the option's
// check and for reading the chosen name.

#include <string>
#include <vector>

#include "tournament/setup.h"

namespace brakmor::cli {

// Every name, in the order the option's help and errors list them.
std::vector<std::string> ruleClassNames();

// The class of a name; throws std::invalid_argument for an unknown one.
tournament::RuleClass ruleClassNamed(const std::string& name);

}  // namespace brakmor::cli
