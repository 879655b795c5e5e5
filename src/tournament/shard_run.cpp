/*
 * Splits a run's results into one file per shard and joins them again. A shard describes its run
 * with shardedRun and packs the units it played with shardFile; mergeParts reads those files back,
 * demands that they agree on the run and cover every unit once, and puts the outcomes in unit
 * order. To check a merge, unitsToReplay draws a sample from each shard, shardedRobots loads the
 * same robots again and sameOutcome compares two results. Throughout, shard s of n owns units s-1,
 * s-1+n, s-1+2n and so on.
 */
#include "tournament/shard_run.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "host/robot_entry.h"
#include "host/version.h"
#include "host/file_digest.h"
#include "tournament/log_file.h"
#include "tournament/robot_folder.h"

namespace brakmor::tournament {
namespace {

std::filesystem::path listedFile(const std::filesystem::path& folder, const std::string& name) {
  const auto file = findRobotFile(folder, name);
  if (!file) throw std::runtime_error("no robot file " + name + ".BKR in " + folder.string());
  return *file;
}

std::string partName(int shard, int shards) {
  return "part " + std::to_string(shard) + " of " + std::to_string(shards);
}

}  // namespace

// Hashes every listed robot file at the time of the call, in list order, and throws if one is
// missing. These digests are what shardedRobots later holds the files against.
ShardedRun shardedRun(const TournamentSetup& setup, std::uint64_t seed, int shards, std::uint64_t units) {
  ShardedRun run;
  run.version = host::kVersion;
  run.setup = setup;
  for (const std::string& name : setup.robots) run.robots.push_back({name, host::fileSha256(listedFile(setup.folder, name))});
  run.seed = seed;
  run.shards = shards;
  run.units = units;
  return run;
}

// Expects outcomes to be indexed by unit number over the whole run. Walking it upwards gives the
// increasing order that mergeParts insists on.
ShardFile shardFile(const ShardedRun& run, const Shard& shard, const std::filesystem::path& folder, double minutes,
                    const std::vector<UnitOutcome>& outcomes) {
  ShardFile part{run, shard.index, folder, minutes, {}};
  for (std::uint64_t u = 0; u < outcomes.size(); ++u)
    if (shard.holds(u)) part.outcomes.emplace_back(u, outcomes[u]);
  return part;
}

MergedParts mergeParts(const std::vector<std::filesystem::path>& files, const ShardKey* key, LogStream* log,
                       const std::vector<std::uint64_t>* keepLogs) {
  if (files.empty()) throw std::runtime_error("no shard files to merge");
  std::vector<ShardFile> parts;
  std::map<int, std::size_t> given;  // shard -> its part
  for (std::size_t i = 0; i < files.size(); ++i) {
    ShardFile part = readShardFile(files[i], key);
    // Taken anew for each file, because push_back below may move the parts and leave an older
    // reference dangling. The first part is compared with itself and so sets the run for the
    // others.
    const ShardedRun& run = parts.empty() ? part.run : parts.front().run;
    if (run.shards < 1)
      throw std::runtime_error(files.front().string() + " names a run of " + std::to_string(run.shards) + " shards");
    const std::string difference = runDifference(run, part.run);
    if (!difference.empty())
      throw std::runtime_error(files[i].string() + " is a part of another run than " + files.front().string() + " (" +
                               difference + ")");
    if (part.shard < 1 || part.shard > run.shards)
      throw std::runtime_error(files[i].string() + " says it is " + partName(part.shard, run.shards));
    // emplace leaves an existing entry alone, so on a duplicate `at` still points to the earlier
    // file for the message.
    const auto [at, added] = given.emplace(part.shard, i);
    if (!added)
      throw std::runtime_error(partName(part.shard, run.shards) + " is given twice: " + files[at->second].string() +
                               " and " + files[i].string());
    // The log goes to its file part by part, not kept whole; a unit to replay keeps a copy.
    if (log)
      for (auto& [number, outcome] : part.outcomes) {
        // The binary search needs keepLogs in increasing order, as unitsToReplay returns it.
        if (keepLogs && std::binary_search(keepLogs->begin(), keepLogs->end(), number)) {
          log->add(number, outcome.log);
        } else {
          log->add(number, std::move(outcome.log));
          // A moved-from log has an unspecified value; this makes it definitely empty in the
          // merged outcome.
          outcome.log = {};
        }
      }
    parts.push_back(std::move(part));
  }
  const ShardedRun& run = parts.front().run;
  const int shards = run.shards;
  for (int shard = 1; shard <= shards; ++shard)
    if (!given.contains(shard)) throw std::runtime_error(partName(shard, shards) + " is missing");

  // Every part holds exactly its shard's units (the reader checked), so the run's units are
  // as many as the parts hold: nothing is allocated that the files do not back.
  MergedParts merged{run, parts.front().folder, std::vector<UnitOutcome>(run.units), 0, {}};
  // Files are listed by shard number, whatever order they were given in.
  for (int shard = 1; shard <= shards; ++shard) merged.files.push_back(files[given.at(shard)]);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    ShardFile& part = parts[i];
    // Shard 2 of 3 in a run of 8 units must hold 1, 4 and 7: expected starts at 1 and ends at 10.
    std::uint64_t expected = static_cast<std::uint64_t>(part.shard - 1);
    for (auto& [number, outcome] : part.outcomes) {
      // Its own units in order, each played: a part cut short or edited never merges.
      if (number != expected || number >= run.units || outcome.points.empty())
        throw std::runtime_error(files[i].string() + " does not hold exactly the units of " +
                                 partName(part.shard, shards));
      merged.outcomes[number] = std::move(outcome);
      expected += static_cast<std::uint64_t>(shards);
    }
    // Catches a missing tail: with 7 absent in that example, expected stops at 7, below 8. A shard
    // beyond the number of units may be empty, as its first expected unit is already past the end.
    if (expected < run.units)
      throw std::runtime_error(files[i].string() + " does not hold exactly the units of " + partName(part.shard, shards));
    merged.minutes += part.minutes;
  }
  return merged;
}

// Draws from each shard separately, so every shard that holds units is sampled when fraction is
// above zero. One generator serves all shards in turn, so the picks of a later shard depend on the
// draws before it.
std::vector<std::uint64_t> unitsToReplay(const ShardedRun& run, double fraction, std::uint64_t seed) {
  std::vector<std::uint64_t> chosen;
  std::mt19937_64 random(seed);
  const auto shards = static_cast<std::uint64_t>(run.shards);
  for (std::uint64_t shard = 0; shard < shards; ++shard) {
    const std::uint64_t held = Shard{static_cast<int>(shard + 1), run.shards}.heldBelow(run.units);
    if (held == 0 || fraction <= 0) continue;
    // Rounds up and keeps at least one unit: of 7 held, a fraction of 0.1 gives 1 and 0.3 gives 3.
    // A fraction above 1 is cut to all 7.
    const auto count =
        std::clamp<std::uint64_t>(static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(held))), 1, held);
    // The k-th unit of the part is unit shard + k * shards.
    std::vector<std::uint64_t> picks;
    // Taking everything needs no draws; random drawing would repeat itself many times before it
    // hit the last unit.
    if (count == held) {
      for (std::uint64_t k = 0; k < held; ++k) picks.push_back(k);
    } else {
      // The set drops repeated draws, so the loop runs until count different units are found.
      std::set<std::uint64_t> drawn;
      std::uniform_int_distribution<std::uint64_t> any(0, held - 1);
      while (drawn.size() < count) drawn.insert(any(random));
      picks.assign(drawn.begin(), drawn.end());
    }
    for (const std::uint64_t k : picks) chosen.push_back(shard + k * shards);
  }
  // The picks were gathered shard by shard, for example 0, 6, 1, 4 with 3 shards, and mergeParts
  // needs them sorted.
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

bool sameOutcome(const UnitOutcome& a, const UnitOutcome& b) {
  // Comparing the log sizes first keeps the index into b.log in range below.
  if (a.points != b.points || a.log.size() != b.log.size()) return false;
  for (std::size_t i = 0; i < a.log.size(); ++i) {
    const vm::LogRecord &x = a.log[i], &y = b.log[i];
    if (x.name != y.name || x.killer != y.killer || x.deathTime != y.deathTime || x.killPoints != y.killPoints ||
        x.survivalPoints != y.survivalPoints)
      return false;
  }
  return true;
}

std::vector<vm::RobotEntry> shardedRobots(const ShardedRun& run, const std::filesystem::path& folder) {
  std::vector<vm::RobotEntry> robots;
  for (const ShardRobot& robot : run.robots) {
    const std::filesystem::path file = listedFile(folder, robot.name);
    // Checked before the robot is loaded, so a changed file stops the replay instead of giving
    // different outcomes.
    if (host::fileSha256(file) != robot.sha256)
      throw std::runtime_error(file.string() + " is not the robot file the shards played (its SHA-256 differs)");
    vm::RobotEntry entry = host::robotEntryFromFile(file);
    // The entry takes the list's name, whatever name loading from the file gave it.
    entry.name = robot.name;
    robots.push_back(std::move(entry));
  }
  return robots;
}

}  // namespace brakmor::tournament
