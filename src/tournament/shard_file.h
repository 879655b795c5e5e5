#pragma once
// A shard's shard file: what names the run it belongs to, and the outcomes (points and log)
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

struct ShardRobot {
  std::string name;    // as the list names it
  std::string sha256;  // of the robot file's bytes
};

// Everything the shard files of one run agree on.
struct ShardedRun {
  std::string version;  // of the program that played it: another build may play differently
  // The rules and choices as the run checks left them; the folder, list and results path
  // are left out.
  TournamentSetup setup;
  std::vector<ShardRobot> robots;  // the list, in list order
  std::uint64_t seed = 0;
  int shards = 1;
  std::uint64_t units = 0;  // of the run's first stage
};

struct ShardFile {
  ShardedRun run;
  int shard = 1;                 // 1..run.shards
  std::filesystem::path folder;  // where the shard read the robot files
  double minutes = 0;            // spent playing
  // The units the shard played, by number, in increasing order.
  std::vector<std::pair<std::uint64_t, UnitOutcome>> outcomes;
};

// Writes the shard file beside `file` first and renames it into place, so that a shard
// killed mid-write leaves nothing behind. Throws std::runtime_error naming the file.
void writeShardFile(const ShardFile& shardFile, const std::filesystem::path& file);

// Throws std::runtime_error naming the file when it cannot be read or is not a shard file.
ShardFile readShardFile(const std::filesystem::path& file);

// The two runs as JSON, and where the first difference between them lies ("seed: 12
// against 11"); empty when they are the same run.
std::string runDifference(const ShardedRun& a, const ShardedRun& b);

}  // namespace brakmor::tournament
