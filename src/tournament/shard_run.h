#pragma once
// A tournament played in shards: what names the run, one shard's part of it, and the
// checks that shard files belong to one run and cover it exactly once before they merge.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tournament/shard_file.h"
#include "vm/battle_setup.h"

namespace brakmor::tournament {

// The run as every shard must see it: the setup's choices, the listed robots' files in the
// setup's folder with their fingerprints, the seed and the shard count.
ShardedRun shardedRun(const TournamentSetup& setup, std::uint64_t seed, int shards, std::uint64_t units);

// The part of `shard`: its own units' outcomes out of all the run's.
ShardFile shardFile(const ShardedRun& run, const Shard& shard, const std::filesystem::path& folder, double minutes,
                    const std::vector<UnitOutcome>& outcomes);

// The parts of one run gathered.
struct MergedParts {
  ShardedRun run;
  std::filesystem::path folder;       // where the first part's shard read the robots
  std::vector<UnitOutcome> outcomes;  // every unit of the first stage, by number
  double minutes = 0;                 // the parts' playing time, summed
  std::vector<std::filesystem::path> files;  // by shard: files[0] holds part 1

  // The file of the part that holds unit `unit`.
  const std::filesystem::path& fileOf(std::uint64_t unit) const {
    return files[static_cast<std::size_t>(unit % static_cast<std::uint64_t>(run.shards))];
  }
};

// Reads the shard files (see readShardFile; with `key` each must be signed with it) and
// refuses, naming the files, parts of different runs, a part given twice, a missing part,
// and a part that does not hold exactly its shard's units. With `log` each part's logs go
// to it as the part is read, so a large run's log is never held whole; only the units in
// `keepLogs` (in increasing order) keep theirs in the outcomes too.
MergedParts mergeParts(const std::vector<std::filesystem::path>& files, const ShardKey* key = nullptr,
                       LogStream* log = nullptr, const std::vector<std::uint64_t>* keepLogs = nullptr);

// Some units of each part, drawn at random: `fraction` of its units rounded up, at least
// one of a part that holds any; none for 0, all for 1. In increasing order.
std::vector<std::uint64_t> unitsToReplay(const ShardedRun& run, double fraction, std::uint64_t seed);

// Whether a replayed unit left what its part says it did: the same points and log.
bool sameOutcome(const UnitOutcome& a, const UnitOutcome& b);

// The run's robots read again from `folder` for battles after the merge; a file that is not
// the one the shards played (by its fingerprint) is refused.
std::vector<vm::RobotEntry> shardedRobots(const ShardedRun& run, const std::filesystem::path& folder);

}  // namespace brakmor::tournament
