#pragma once

#include <cstdint>
#include <iosfwd>

namespace brakmor::cli {

// Plays a battle of a few built-in robots without a display and reports how it went.
int runDemoBattle(std::uint64_t seed, std::ostream& out);

}  // namespace brakmor::cli
