// Reading a tournament shard file written on another machine: any bytes either read or are
// refused with std::runtime_error, and a file that reads holds exactly the units, numbers and
// sizes its run implies, so the merge can size what it keeps by them.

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
    const ShardFile shardFile = readShardFile(in, "shard.json");
    const Shard shard{shardFile.shard, shardFile.run.shards};
    if (shardFile.outcomes.size() != shard.heldBelow(shardFile.run.units)) __builtin_trap();
    for (const auto& [unit, outcome] : shardFile.outcomes) {
      const UnitShape shape = unitShape(shardFile.run.setup, shardFile.run.robots.size(), unit);
      if (!shard.holds(unit) || outcome.points.size() != static_cast<std::size_t>(shape.slots)) __builtin_trap();
    }
    (void)runDifference(shardFile.run, shardFile.run);
  } catch (const std::runtime_error&) {}
  return 0;
}
