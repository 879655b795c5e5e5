/*
 * Reads a shard's position from the command line and writes its finished outcomes as a part file.
 */
#include "cli/shard_command.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include "tournament/shard_run.h"

namespace brakmor::cli {

using namespace tournament;

Shard parseShard(const std::string& text) {
  Shard shard;
  const char* end = text.data() + text.size();
  const auto [slash, indexError] = std::from_chars(text.data(), end, shard.index);
  // For "2/4" the first number stops at the slash and the second must reach the end, so "2/4x" is
  // refused. An index of at least 1 and at most the count also rules out a count of 0.
  if (indexError == std::errc() && slash != end && *slash == '/') {
    const auto [last, countError] = std::from_chars(slash + 1, end, shard.count);
    if (countError == std::errc() && last == end && shard.index >= 1 && shard.index <= shard.count) return shard;
  }
  throw std::invalid_argument("--shard takes I/N, shard I of N with 1 <= I <= N, as in 2/4; not \"" + text + "\"");
}

void writePart(const TournamentSetup& setup, const RunOptions& options, float minutes,
               const std::vector<UnitOutcome>& outcomes, const std::filesystem::path& file, const ShardKey* key,
               std::ostream& messages) {
  // options.shard must be set, as it is read without a test. The unit count passed below is the
  // size of outcomes.
  const Shard& shard = *options.shard;
  const ShardedRun run = shardedRun(setup, options.seed, shard.count, outcomes.size());
  writeShardFile(shardFile(run, shard, setup.folder, minutes, outcomes), file, key);
  messages << "Part " << shard.index << " of " << shard.count << (key ? " signed and" : "") << " written to "
           << file.string() << "\n";
}

}  // namespace brakmor::cli
