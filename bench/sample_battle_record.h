#pragma once
// The battle record the record benchmarks replay and render: six sample robots fighting for
// the full 1500 chronons, as `bkr battle --trace` writes it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "arena/battle.h"
#include "host/robot_entry.h"
#include "record/battle_recorder.h"

namespace brakmor::bench {

// Of the first 60 seeds, the 1500-chronon battle with the most to draw (the first such one
// when `busiest` is false). Ends the program when no seed gives one.
inline std::string sampleBattleRecord(const char* program, bool busiest) {
  std::vector<vm::RobotEntry> robots;
  std::vector<record::BattleRecorder::Icons> icons;
  for (const char* name : {"WallHugger", "Spinner", "Dodger", "Tank", "Bombardier", "Laserbot"}) {
    const std::filesystem::path file = std::filesystem::path(BRAKMOR_ROBOTS_DIR) / (std::string(name) + ".BKR");
    const robotfile::RobotFile robot = robotfile::readRobotFile(file);
    robots.push_back(host::robotEntry(robot, name));
    auto& own = icons.emplace_back();
    for (std::size_t i = 0; i < own.size(); ++i)
      if (robot.icons[i]) own[i] = *robot.icons[i];
  }
  vm::BattleSettings settings;
  settings.display = false;
  settings.drawingReported = true;
  std::string chosen;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    std::ostringstream out;
    record::BattleRecorder recorder(out, "record", icons);
    vm::KeptAcrossBattles kept;
    vm::Random random(seed);
    arena::Battle battle(robots, settings, kept, random, recorder);
    battle.run();
    if (battle.state().chronon != 1500 || out.str().size() <= chosen.size()) continue;
    chosen = out.str();
    if (!busiest) break;
  }
  if (chosen.empty()) {
    std::fprintf(stderr, "%s: no seed gave a 1500-chronon battle\n", program);
    std::exit(1);
  }
  return chosen;
}

}  // namespace brakmor::bench
