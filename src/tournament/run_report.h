#pragma once
// A tournament or test run from its checked set-up to what it leaves: the results windows
// in the order they are shown, the results file's text, the log and the final standings.
// The game window and `bkr` both play their runs through here, so a run from either
// writes the same file for the same seed.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/prompter.h"
#include "tournament/clock.h"
#include "tournament/results_text.h"
#include "tournament/setup.h"
#include "tournament/unit_runner.h"

namespace brakmor::tournament {

struct ResultsWindowText {
  std::string text;
  ResultsWindowLayout layout;
};

// One line of the final standings chart: a robot (a team by its master) and its score.
struct Standing {
  std::string name;
  std::int32_t score = 0;
};

struct RunReport {
  std::vector<ResultsWindowText> windows;  // each waited for before the next
  std::filesystem::path resultsPath;
  std::string fileText;
  bool writeLog = false;
  std::vector<vm::LogRecord> log;
  std::vector<Standing> standings;  // best first
  // A solo tournament shows its results while the arena still reads as the run's (caption,
  // menus off) and comes back after them; team tournaments and test runs bring the arena
  // back first.
  bool resultsBeforeArena = false;
  float minutes = 0;
  // A shard's run plays only its share and leaves these instead of results.
  std::vector<UnitOutcome> shardOutcomes;
};

// The list's robots read from `folder`, named as the list names them; each file read once.
// Throws when a file is missing or malformed.
std::vector<vm::RobotEntry> loadListed(const std::filesystem::path& folder, const std::vector<std::string>& names);

// The robots of a test run: the robot under test (a team: master, first and second servant,
// the servants from the master's folder) and the opponents in list order.
struct TestRoster {
  std::vector<vm::RobotEntry> tested;
  std::vector<vm::RobotEntry> opponents;
};
// Nothing when the master's tag names no servants that can be loaded (the player is told).
std::optional<TestRoster> loadTestRoster(const TestSetup& setup, host::Prompter& prompter);

// The battles a run plays when it is not stopped.
std::int64_t testRunBattleCount(const TestSetup& setup, std::int64_t opponentEntries);

// Plays the run. Nothing when it was stopped before its results: a file that says
// "completed" comes from a whole run only. `earlierMinutes` are those of a merge's shards.
std::optional<RunReport> playTournamentRun(const TournamentSetup& setup, std::span<const vm::RobotEntry> robots,
                                           const vm::BattleSettings& settings, const RunOptions& options,
                                           RunControl& control, Clock& clock, double earlierMinutes = 0);
std::optional<RunReport> playTestRun(const TestSetup& setup, const TestRoster& roster,
                                     const vm::BattleSettings& settings, const RunOptions& options,
                                     RunControl& control, Clock& clock);

}  // namespace brakmor::tournament
