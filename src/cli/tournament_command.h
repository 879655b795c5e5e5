#pragma once
// `bkr tournament` and `bkr test`: unattended tournaments and test runs from the terminal,
// with the set-up windows' rules and defaults, the results printed and written to the
// results file, and the log beside it.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tournament/run_plan.h"
#include "tournament/setup.h"
#include "tournament/shard_file.h"
#include "tournament/unit_runner.h"

namespace brakmor::cli {

struct TournamentCommand {
  std::vector<std::string> robotFiles;  // from one folder; or
  std::string folder;                   // every robot file of the folder (whole teams for --class team)
  std::int32_t duels = 10;
  std::int32_t groups = 6;
  std::optional<bool> winnersCircle;  // the class decides when not given
  std::string ruleClass = "mortal";   // mortal, titan, little-league, australian, team, custom
  bool legacyScoring = false;
  bool allowMoveAndShoot = false;
  bool allowOverload = false;
  bool noLasers = false;
  bool allowDrones = false;
  bool noHardwareLimit = false;
  std::optional<std::string> points;         // the allowed hardware points (masters in a team)
  std::optional<std::string> servantPoints;  // team servants
  bool admitAnyway = false;  // robots that break the rules compete anyway
  bool log = false;
  std::string results;                // default: "Tournament Results.txt" in the program folder
  std::optional<std::uint64_t> seed;  // default: from the clock
  int jobs = 0;                       // 0: every core
  std::optional<tournament::Shard> shard;  // only this share of the run, written to `part`
  std::string part;
  std::string key;  // a key file: the part is signed with it
};

struct TestCommand {
  std::string robot;                 // the robot (the master for --teams) under test
  std::vector<std::string> against;  // opponents from one folder; or
  std::string folder;                // every robot file of the folder but the one under test
  bool teams = false;
  std::int32_t duels = 20;
  std::int32_t groups = 20;
  bool legacyScoring = false;
  bool allowMoveAndShoot = false;
  bool log = false;
  std::string results;  // default: "Test Results -<name>.txt" in the program folder
  std::optional<std::uint64_t> seed;
  int jobs = 0;
};

// Return the process exit code: 0 done, 1 refused or failed, 130 stopped by Ctrl+C.
int runTournamentCommand(const TournamentCommand& command, std::ostream& out, std::ostream& messages);
int runTestCommand(const TestCommand& command, std::ostream& out, std::ostream& messages);

// What a tournament's play brings from elsewhere: where a shard writes its part, and the
// minutes a merge's parts took.
struct TournamentPlay {
  std::filesystem::path part;
  double earlierMinutes = 0;
  const tournament::ShardKey* key = nullptr;  // signs the part
  tournament::LogStream* log = nullptr;       // the log, when a merge began it; else made here
};

// The arena a run from the terminal starts from: no display, no sound.
vm::BattleSettings headlessArena();

// Plays a checked tournament (`plan` of the setup's list) and writes what it leaves: the
// results printed and written with the log, or with options.shard the shard file.
int playTournament(const tournament::TournamentSetup& setup, const tournament::RunPlan& plan,
                   const tournament::RunOptions& options, const TournamentPlay& play, std::ostream& out,
                   std::ostream& messages);

}  // namespace brakmor::cli
