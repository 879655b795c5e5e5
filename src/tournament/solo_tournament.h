#pragma once
// The solo tournament: a duel phase in which every pair of robots fights D battles, a
// phase of randomly drawn six-robot groups, and the Winners' Circle in which the six best
// play both kinds again.

#include <cstdint>
#include <span>
#include <vector>

#include "tournament/results_text.h"
#include "tournament/setup.h"
#include "tournament/unit_runner.h"

namespace brakmor::tournament {

struct SoloTournamentResult {
  bool completed = false;  // false: stopped before the ranking, so no results at all
  bool winnersCirclePlayed = false;
  std::vector<SoloLine> lines;     // in the order the results list them
  std::vector<vm::LogRecord> log;  // the whole log buffer of a logged run that completed
  // With options.shard: the outcomes of the duel and group phases' units, only the shard's
  // own played; no ranking and no Winners' Circle.
  std::vector<UnitOutcome> shardOutcomes;
};

// Whether the Winners' Circle follows the duel and group phases of n robots.
bool playsWinnersCircle(const TournamentSetup& setup, std::int64_t n);

// The battles a tournament of n robots plays; the log buffer holds one record more.
std::int64_t soloBattleCount(std::int64_t n, std::int64_t duels, std::int64_t groups, bool winnersCircle);
// The battles of the duel and group phases that `shard` plays.
std::int64_t soloShardBattleCount(std::int64_t n, std::int64_t duels, std::int64_t groups, const Shard& shard);

// `robots` are the list's entries in list order, named as the list names them. The random
// numbers of the run (turn order, group draws, every battle) come from `options.seed`.
// The duel and group phases are the run's first stage (see RunOptions for a shard or a
// merge); the Winners' Circle depends on their ranking and is played after them.
SoloTournamentResult runSoloTournament(const TournamentSetup& setup, std::span<const vm::RobotEntry> robots,
                                       const vm::BattleSettings& settings, const RunOptions& options,
                                       RunControl& control);

}  // namespace brakmor::tournament
