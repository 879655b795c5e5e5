#include "cli/shard_command.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include "tournament/shard_run.h"
#include "tournament/solo_tournament.h"
#include "tournament/team_tournament.h"

namespace brakmor::cli {

using namespace tournament;

Shard parseShard(const std::string& text) {
  Shard shard;
  const char* end = text.data() + text.size();
  const auto [slash, indexError] = std::from_chars(text.data(), end, shard.index);
  if (indexError == std::errc() && slash != end && *slash == '/') {
    const auto [last, countError] = std::from_chars(slash + 1, end, shard.count);
    if (countError == std::errc() && last == end && shard.index >= 1 && shard.index <= shard.count) return shard;
  }
  throw std::invalid_argument("--shard takes I/N, shard I of N with 1 <= I <= N, as in 2/4; not \"" + text + "\"");
}

namespace {

// The battles of the run proper (a merge's replays aside).
std::int64_t battlesPlayed(const TournamentSetup& setup, std::int64_t n, const RunOptions& options) {
  const std::int64_t D = setup.duels, G = setup.groups;
  if (setup.teamLayout) {
    if (options.mergedOutcomes) return 0;
    return options.shard ? teamShardBattleCount(n / 3, D, *options.shard) : teamBattleCount(n / 3, D);
  }
  if (options.shard) return soloShardBattleCount(n, D, G, *options.shard);
  const std::int64_t all = soloBattleCount(n, D, G, setup.winnersCircle);
  return options.mergedOutcomes ? all - soloBattleCount(n, D, G, false) : all;
}

}  // namespace

std::int64_t battlesToPlay(const TournamentSetup& setup, std::int64_t n, const RunOptions& options) {
  std::int64_t replayed = 0;
  if (options.replayUnits)
    for (const std::uint64_t u : *options.replayUnits)
      replayed += unitShape(setup, static_cast<std::uint64_t>(n), u).battles;
  return replayed + battlesPlayed(setup, n, options);
}

void writePart(const TournamentSetup& setup, const RunOptions& options, float minutes,
               const std::vector<UnitOutcome>& outcomes, const std::filesystem::path& file, const ShardKey* key,
               std::ostream& messages) {
  const Shard& shard = *options.shard;
  const ShardedRun run = shardedRun(setup, options.seed, shard.count, outcomes.size());
  writeShardFile(shardFile(run, shard, setup.folder, minutes, outcomes), file, key);
  messages << "Part " << shard.index << " of " << shard.count << (key ? " signed and" : "") << " written to "
           << file.string() << "\n";
}

}  // namespace brakmor::cli
