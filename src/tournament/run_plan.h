#pragma once
// A tournament or test run from its checked set-up, ready to start: its robots read, the
// rules its battles follow, how many battles it plays, where each robot's file lies, and
// its standings while it plays. The game window and `bkr` both start their runs here, so
// they count, play and rank alike. `bkr` lets failures end the command; the window takes
// them as the messages it shows (the prepare... functions below).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/prompter.h"
#include "tournament/clock.h"
#include "tournament/log_file.h"
#include "tournament/run_report.h"
#include "tournament/setup.h"
#include "tournament/unit_runner.h"

namespace brakmor::tournament {

class RunPlan {
 public:
  // The list's robots read from the set-up's folder. Throws when a file is missing or malformed.
  static RunPlan tournament(const TournamentSetup& setup, const vm::BattleSettings& arena);
  // A tournament of robots already read, in list order (a merge's).
  static RunPlan tournament(const TournamentSetup& setup, std::vector<vm::RobotEntry> robots,
                            const vm::BattleSettings& arena);
  // The robot (or team) under test and its opponents read; throws as above. Nothing when the
  // master's tag names no servants that can be loaded (the player is told).
  static std::optional<RunPlan> testRun(const TestSetup& setup, const vm::BattleSettings& arena,
                                        host::Prompter& prompter);

  // What the set-up makes of the arena's settings (see battle_rules.h).
  const vm::BattleSettings& settings() const { return settings_; }
  // A team tournament or a team test run.
  bool teams() const;
  // Print Log is on.
  bool logs() const;
  // The battles the run plays when it is not stopped: a shard's share only, after a merge
  // only the Winners' Circle, and the units a merge plays again to check them.
  std::int64_t battles(const RunOptions& options = {}) const;
  // Plays the run, logging when Print Log is on; see playTournamentRun and playTestRun.
  // Throws when a battle cannot be played or a score cannot be held.
  std::optional<RunReport> play(const RunOptions& options, RunControl& control, Clock& clock,
                                double earlierMinutes = 0) const;
  // The file of a robot of the run, empty when there is none: the list's from the set-up's
  // folder; in a test run the robot under test's own, and a tested team's servants from
  // their master's folder.
  std::filesystem::path fileOf(const std::string& name) const;
  // Every robot of the run once, by the points it has won so far: highest first, ties and
  // robots without points in list order.
  std::vector<Standing> standings(const std::map<std::string, std::int64_t>& points) const;

 private:
  struct Tournament {
    TournamentSetup setup;
    std::vector<vm::RobotEntry> robots;
  };
  struct Test {
    TestSetup setup;
    TestRoster roster;
  };
  RunPlan(std::variant<Tournament, Test> run, const vm::BattleSettings& settings)
      : run_(std::move(run)), settings_(settings) {}

  std::variant<Tournament, Test> run_;
  vm::BattleSettings settings_;
};

// --- The window's side: refusals and failures as the messages it shows --------------------

// Whether a run may start now: not while the arena fights a battle of its own, nor beside
// another run. False when refused (the player is told).
bool mayStartRun(bool arenaBattleRunning, bool runInProgress, host::Prompter& prompter);

// The plans of Run!: nothing when a robot cannot be read (the player is told) or, in a test
// run, the tag of the master under test names no servants.
std::optional<RunPlan> prepareTournament(const TournamentSetup& setup, const vm::BattleSettings& arena,
                                         host::Prompter& prompter);
std::optional<RunPlan> prepareTestRun(const TestSetup& setup, const vm::BattleSettings& arena,
                                      host::Prompter& prompter);

// The log a run writes while it plays, to take `file`'s name at the end. Nothing when no
// file can be made there (the player is told).
std::unique_ptr<LogStream> openRunLog(const std::filesystem::path& file, host::Prompter& prompter);

// "Stop Tournament": whether the player confirms.
bool confirmStop(host::Prompter& prompter);

// How a run played on its own thread ended: its report (nothing when stopped), and when it
// failed the message to show once the window is back.
struct RunEnd {
  std::optional<RunReport> report;
  std::optional<host::MessageBox> failure;
};
RunEnd playToEnd(const RunPlan& plan, const RunOptions& options, RunControl& control, Clock& clock);

// Writes the run's results file; a failure is reported to the player.
void saveResults(const RunReport& report, host::Prompter& prompter);

// Gives the log written while the run played its name. The message to show when that
// failed; it comes from the log's own thread.
std::optional<host::MessageBox> commitRunLog(LogStream& log);

}  // namespace brakmor::tournament
