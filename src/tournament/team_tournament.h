#pragma once
// The team tournament: every team of three (a master and two servants) against every
// other, slots 1 to 3 against slots 4 to 6.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tournament/results_text.h"
#include "tournament/setup.h"
#include "tournament/unit_runner.h"

namespace brakmor::tournament {

struct TeamTournamentResult {
  bool completed = false;          // false: stopped, so no results
  std::vector<TeamLine> ranking;  // highest score first, ties in list order
  std::vector<vm::LogRecord> log;
  // With options.shard: the pairings' outcomes, only the shard's own played; no ranking.
  std::vector<UnitOutcome> shardOutcomes;
};

std::int64_t teamBattleCount(std::int64_t teams, std::int64_t duels);
// The battles of the pairings `shard` plays.
std::int64_t teamShardBattleCount(std::int64_t teams, std::int64_t duels, const Shard& shard);

// `entries` hold the teams three by three: master, first servant, second servant. Every
// pairing is of the run's first stage (see RunOptions for a shard or a merge).
TeamTournamentResult runTeamTournament(const TournamentSetup& setup, std::span<const vm::RobotEntry> entries,
                                       const vm::BattleSettings& settings, const RunOptions& options,
                                       RunControl& control);

}  // namespace brakmor::tournament
