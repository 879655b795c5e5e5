#pragma once
// A shard's shard file: what names the run it belongs to, and the outcomes (points and log)
// of the units the shard played. Written as JSON by `bkr tournament --shard`, read back by
// `bkr merge`.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "tournament/setup.h"
#include "tournament/shard_key.h"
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

// What unit `unit` of a run's first stage is: how many slots it fills and how many
// battles it plays.
struct UnitShape {
  int slots = 2;
  std::int32_t battles = 0;
};
UnitShape unitShape(const TournamentSetup& setup, std::uint64_t robots, std::uint64_t unit);
// The units of a run's first stage: the pairings, then (solo) the groups.
std::uint64_t firstStageUnits(const TournamentSetup& setup, std::uint64_t robots);

// Refuses (std::runtime_error) a path a part must not be written to: a folder, a device,
// a FIFO or a socket, also behind symbolic links. Checked before a shard plays, and again
// when it writes.
void requireShardFileTarget(const std::filesystem::path& file);

// Writes the part as robot files are written: through symbolic links to the file they
// name, never onto a special file, into a temporary file beside it renamed into place when
// every byte is written, so a failed or killed write leaves nothing behind. The part
// carries the SHA-256 of its content and, with `key`, its HMAC. Throws std::runtime_error
// naming the file.
void writeShardFile(const ShardFile& shardFile, const std::filesystem::path& file, const ShardKey* key = nullptr);

// Throws std::runtime_error naming the file and the reason when it cannot be read, is not
// a shard file, holds a number out of range or a size its run does not imply, does not match
// its SHA-256, was written by another version, or (with `key`) is not signed with the key.
ShardFile readShardFile(const std::filesystem::path& file, const ShardKey* key = nullptr);
// The same from a stream; `file` names it in messages.
ShardFile readShardFile(std::istream& in, const std::filesystem::path& file, const ShardKey* key = nullptr);

// The two runs as JSON, and where the first difference between them lies ("seed: 12
// against 11"); empty when they are the same run.
std::string runDifference(const ShardedRun& a, const ShardedRun& b);

}  // namespace brakmor::tournament
