#pragma once
// Test runs: one robot (or one team) against a chosen set of opponents. The robot under
// test keeps slot 1 (its team slots 1 to 3) for the whole run.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tournament/results_text.h"
#include "tournament/setup.h"
#include "tournament/unit_runner.h"

namespace brakmor::tournament {

struct TestRunResult {
  bool completed = false;              // false: stopped, so no results
  std::vector<TestDuelLine> duels;       // in opponent order
  std::optional<std::int32_t> winRecord;  // only when duels were fought
  std::vector<GroupLine> groupRanking;   // with the robot under test; empty without groups
  std::vector<vm::LogRecord> log;
};

std::int64_t testBattleCount(std::int64_t opponents, std::int64_t duels, std::int64_t groups);

// `robot` is named as the results name it; `opponents` in list order.
TestRunResult runTest(const TestSetup& setup, const vm::RobotEntry& robot, std::span<const vm::RobotEntry> opponents,
                      const vm::BattleSettings& settings, const RunOptions& options, RunControl& control);

// The tested team (master, first and second servant) against whole teams of three.
TestRunResult runTeamTest(const TestSetup& setup, std::span<const vm::RobotEntry> team,
                          std::span<const vm::RobotEntry> opponents, const vm::BattleSettings& settings,
                          const RunOptions& options, RunControl& control);

// Opponents by group score, highest first and ties in list order, with the robot under
// test placed before the first opponent that scored less (last when none did).
std::vector<GroupLine> groupRanking(GroupLine tested, std::vector<GroupLine> opponents);

// Percent of the points a robot could have won in its duels, rounded half to even.
std::int32_t winRecord(std::int32_t duelTotal, std::int64_t opponents, std::int32_t duels);

}  // namespace brakmor::tournament
