#include "tournament/shard_run.h"

#include <map>
#include <stdexcept>
#include <string>

#include "app/robot_entry.h"
#include "app/version.h"
#include "tournament/file_digest.h"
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

ShardedRun shardedRun(const TournamentSetup& setup, std::uint64_t seed, int shards, std::uint64_t units) {
  ShardedRun run;
  run.version = app::kVersion;
  run.setup = setup;
  for (const std::string& name : setup.robots) run.robots.push_back({name, fileSha256(listedFile(setup.folder, name))});
  run.seed = seed;
  run.shards = shards;
  run.units = units;
  return run;
}

ShardFile shardFile(const ShardedRun& run, const Shard& shard, const std::filesystem::path& folder, double minutes,
                    const std::vector<UnitOutcome>& outcomes) {
  ShardFile part{run, shard.index, folder, minutes, {}};
  for (std::uint64_t u = 0; u < outcomes.size(); ++u)
    if (shard.holds(u)) part.outcomes.emplace_back(u, outcomes[u]);
  return part;
}

MergedParts mergeParts(const std::vector<std::filesystem::path>& files) {
  if (files.empty()) throw std::runtime_error("no shard files to merge");
  std::vector<ShardFile> parts;
  for (const auto& file : files) parts.push_back(readShardFile(file));

  const ShardedRun& run = parts.front().run;
  const int shards = run.shards;
  if (shards < 1) throw std::runtime_error(files.front().string() + " names a run of " + std::to_string(shards) + " shards");
  std::map<int, std::size_t> given;  // shard -> its part
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const ShardFile& part = parts[i];
    const std::string difference = runDifference(run, part.run);
    if (!difference.empty())
      throw std::runtime_error(files[i].string() + " is a part of another run than " + files.front().string() + " (" +
                               difference + ")");
    if (part.shard < 1 || part.shard > shards)
      throw std::runtime_error(files[i].string() + " says it is " + partName(part.shard, shards));
    const auto [at, added] = given.emplace(part.shard, i);
    if (!added)
      throw std::runtime_error(partName(part.shard, shards) + " is given twice: " + files[at->second].string() +
                               " and " + files[i].string());
  }
  for (int shard = 1; shard <= shards; ++shard)
    if (!given.contains(shard)) throw std::runtime_error(partName(shard, shards) + " is missing");

  MergedParts merged{run, parts.front().folder, std::vector<UnitOutcome>(run.units), 0};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    ShardFile& part = parts[i];
    std::uint64_t expected = static_cast<std::uint64_t>(part.shard - 1);
    for (auto& [number, outcome] : part.outcomes) {
      // Its own units in order, each played: a part cut short or edited never merges.
      if (number != expected || number >= run.units || outcome.points.empty())
        throw std::runtime_error(files[i].string() + " does not hold exactly the units of " +
                                 partName(part.shard, shards));
      merged.outcomes[number] = std::move(outcome);
      expected += static_cast<std::uint64_t>(shards);
    }
    if (expected < run.units)
      throw std::runtime_error(files[i].string() + " does not hold exactly the units of " + partName(part.shard, shards));
    merged.minutes += part.minutes;
  }
  return merged;
}

std::vector<vm::RobotEntry> shardedRobots(const ShardedRun& run, const std::filesystem::path& folder) {
  std::vector<vm::RobotEntry> robots;
  for (const ShardRobot& robot : run.robots) {
    const std::filesystem::path file = listedFile(folder, robot.name);
    if (fileSha256(file) != robot.sha256)
      throw std::runtime_error(file.string() + " is not the robot file the shards played (its SHA-256 differs)");
    vm::RobotEntry entry = app::robotEntryFromFile(file);
    entry.name = robot.name;
    robots.push_back(std::move(entry));
  }
  return robots;
}

}  // namespace brakmor::tournament
