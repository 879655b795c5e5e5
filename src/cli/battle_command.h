#pragma once
// `bkr battle`: headless battles of one to six robots, reported as text or JSON.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "record/battle_record.h"
#include "robotfile/robot_file.h"
#include "vm/battle_setup.h"

namespace brakmor::cli {

struct BattleOptions {
  std::optional<std::uint64_t> seed;                // from the clock when absent
  std::vector<std::pair<int, int>> positions;       // fixed start positions, one per robot
  bool noLimit = false;
  bool legacyScoring = false;
  bool disallowMoveAndShoot = false;
  bool allowOverload = false;
  std::vector<int> teams;                           // one per robot, 0..3
  int repeat = 1;                                   // battles in a row
  bool json = false;
  std::string traceFile;                            // JSON Lines trace, or empty
  // The robots' icons as their files hold them, for the trace (none: the slots' defaults).
  std::vector<std::array<robotfile::Bytes, 10>> icons;
  // The robots' files by name and SHA-256, so that the trace can be verified.
  std::vector<record::RecordedFile> files;
};

// Parses "X,Y,X,Y,..." and "1,1,2,..."; throws std::invalid_argument with a message.
std::vector<std::pair<int, int>> parsePositions(const std::string& text);
std::vector<int> parseTeams(const std::string& text);

// Plays the battles and prints the results to `out`; runtime errors and PRINT values go
// to `messages`. Returns the process exit code.
int runBattles(std::vector<vm::RobotEntry> robots, const BattleOptions& options, std::ostream& out,
               std::ostream& messages);

}  // namespace brakmor::cli
