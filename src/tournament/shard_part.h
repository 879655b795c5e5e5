#pragma once
// A shard's part file: what names the run it belongs to, and the outcomes (points and log)
// of the units the shard played. Written as JSON by `bkr tournament --shard`, read back by
// `bkr merge`.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tournament/setup.h"
#include "tournament/unit_runner.h"

namespace brakmor::tournament {

struct PartRobot {
  std::string name;    // as the list names it
  std::string sha256;  // of the robot file's bytes
};

// Everything the parts of one run agree on.
struct ShardedRun {
  std::string version;  // of the program that played it: another build may play differently
  // The rules and choices as the run checks left them; the folder, list and results path
  // are not part of it.
  TournamentSetup setup;
  std::vector<PartRobot> robots;  // the list, in list order
  std::uint64_t seed = 0;
  int shards = 1;
  std::uint64_t units = 0;  // of the run's first stage
};

struct ShardPart {
  ShardedRun run;
  int shard = 1;                 // 1..run.shards
  std::filesystem::path folder;  // where the shard read the robot files
  double minutes = 0;            // spent playing
  // The units the shard played, by number, in increasing order.
  std::vector<std::pair<std::uint64_t, UnitOutcome>> outcomes;
};

// Writes the part beside `file` first and renames it into place, so that a shard killed
// mid-write leaves no part behind. Throws std::runtime_error naming the file.
void writeShardPart(const ShardPart& part, const std::filesystem::path& file);

// Throws std::runtime_error naming the file when it cannot be read or is not a part file.
ShardPart readShardPart(const std::filesystem::path& file);

// The two runs as JSON, and where the first difference between them lies ("seed: 12
// against 11"); empty when they are the same run.
std::string runDifference(const ShardedRun& a, const ShardedRun& b);

}  // namespace brakmor::tournament
