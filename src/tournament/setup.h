#pragma once
// The choices of the tournament and test-run set-up windows: what the drivers read while
// they run. The windows (and `bkr tournament` / `bkr test`) fill these.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brakmor::tournament {

enum class RuleClass { Mortal, Titan, LittleLeague, Team, Australian, Custom };

struct TournamentSetup {
  RuleClass ruleClass = RuleClass::Mortal;
  bool teamLayout = false;  // a team tournament runs exactly when the team layout shows
  bool winnersCircle = true;
  bool legacyScoring = false;
  bool allowMoveAndShoot = false;
  bool allowOverload = false;
  bool allowLasers = true;
  bool allowDrones = false;
  bool noHardwareLimit = false;
  std::string allowedPoints = "9";   // solo robots; masters in the Team class
  std::string servantPoints = "12";  // servants in the Team class
  std::int32_t duels = 10;           // battles per pairing
  std::int32_t groups = 6;           // group rounds
  bool log = false;
  std::filesystem::path folder;      // every robot of the list is read from here
  std::vector<std::string> robots;   // names: file names less their extension; teams in threes
  std::filesystem::path resultsPath;
  bool askBeforeOverwriting = true;
};

struct TestSetup {
  bool teams = false;
  std::filesystem::path robotUnderTest;  // the master's file for a team; empty: none chosen
  std::filesystem::path folder;          // opponents (and a team's servants) are read from here
  std::vector<std::string> opponents;    // names; whole teams of three in the Teams kind
  std::int16_t duels = 20;
  std::int16_t groups = 20;
  bool log = false;
  bool allowMoveAndShoot = false;
  bool legacyScoring = false;
  std::filesystem::path resultsPath;
  bool askBeforeOverwriting = true;
};

}  // namespace brakmor::tournament
