// Reading a tournament shard part from another machine: any bytes either read or are
// refused with std::runtime_error, and what reads is a part whose numbers and sizes its run
// implies, so the merge can size what it keeps by it.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tournament/shard_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brakmor::tournament;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    const ShardFile part = readShardFile(in, "part.json");
    const Shard shard{part.shard, part.run.shards};
    if (part.outcomes.size() != shard.heldBelow(part.run.units)) __builtin_trap();
    for (const auto& [unit, outcome] : part.outcomes) {
      const UnitShape shape = unitShape(part.run.setup, part.run.robots.size(), unit);
      if (!shard.holds(unit) || outcome.points.size() != static_cast<std::size_t>(shape.slots)) __builtin_trap();
    }
    (void)runDifference(part.run, part.run);
  } catch (const std::runtime_error&) {}
  return 0;
}
