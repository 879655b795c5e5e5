/*
 * Turns a list of teams into a ranking by having every team meet every later one. Each pairing
 * becomes one unit for the runner, which may play units on several threads and hands back outcomes
 * in unit order. Those points are then added to both teams' scores and sorted. A stopped run
 * returns before any scoring, and a shard run returns its raw outcomes instead.
 */
#include "tournament/team_tournament.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>

#include "tournament/team_battles.h"

namespace brakmor::tournament {

std::int64_t teamBattleCount(std::int64_t teams, std::int64_t duels) { return teams * (teams - 1) / 2 * duels; }

std::int64_t teamShardBattleCount(std::int64_t teams, std::int64_t duels, const Shard& shard) {
  // With 4 teams there are 6 pairings; shard 2 of 4 holds numbers 1 and 5, so 3 duels each make 6
  // battles.
  return duels * static_cast<std::int64_t>(shard.heldBelow(static_cast<std::uint64_t>(teams * (teams - 1) / 2)));
}

TeamTournamentResult runTeamTournament(const TournamentSetup& setup, std::span<const vm::RobotEntry> entries,
                                       const vm::BattleSettings& settings, const RunOptions& options,
                                       RunControl& control) {
  const std::size_t T = entries.size() / 3;
  const std::int32_t D = setup.duels;
  vm::Random random(options.seed);
  UnitRunner runner(settings, options, control, random);

  // A pairing's index here is its unit number, which decides its seed, turn order and shard, so
  // another order would change results.
  std::vector<std::array<std::size_t, 2>> pairs;
  for (std::size_t a = 0; a + 1 < T; ++a)
    for (std::size_t b = a + 1; b < T; ++b) pairs.push_back({a, b});
  std::vector<Unit> units;
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    // `p` is captured by value because the unit runs after the loop has ended.
    units.push_back({D, [&, p](TournamentArena& arena) {
                       const std::size_t a = pairs[p][0];
                       const std::size_t b = pairs[p][1];
                       playTeamPairing(arena, entries.subspan(3 * a, 3), entries.subspan(3 * b, 3), D,
                                       [&](std::int32_t k) { return teamTitle(a + 1, b + 1, k, D); });
                     }});
  }
  const std::vector<UnitOutcome> outcomes = runner.runFirstStage(units);

  TeamTournamentResult result;
  if (control.stop) return result;
  result.completed = true;
  if (options.shard) {
    result.shardOutcomes = outcomes;
    return result;
  }
  // Added up wide: merged parts can hold any points their checks let through.
  std::vector<std::int64_t> scores(T);
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    const TeamPoints points = teamPoints(outcomes[p]);
    scores[pairs[p][0]] += points.home;
    scores[pairs[p][1]] += points.visitors;
  }
  for (std::size_t t = 0; t < T; ++t) {
    // Checked before the cast below, which would otherwise silently wrap a large total.
    if (scores[t] > std::numeric_limits<std::int32_t>::max())
      throw std::overflow_error("a score of " + std::to_string(scores[t]) + " points, more than the results can hold");
    result.ranking.push_back({entries[3 * t].name, static_cast<std::int32_t>(scores[t])});
  }
  std::stable_sort(result.ranking.begin(), result.ranking.end(),
                   [](const TeamLine& x, const TeamLine& y) { return x.score > y.score; });
  finishLog(result.log, options, {&outcomes},
            static_cast<std::size_t>(teamBattleCount(static_cast<std::int64_t>(T), D)) + 1);
  return result;
}

}  // namespace brakmor::tournament
