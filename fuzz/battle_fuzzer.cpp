// A short battle of a fuzzed program and hardware against a simple shooter.
// Input: one byte of battle switches, the 27-byte header, then the machine code as
// 16-bit words (low byte first), read through the robot-file reader as a battle would.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "arena/battle.h"
#include "host/robot_entry.h"
#include "robotfile/robot_file.h"

namespace {

using namespace brakmor;

// Long enough for projectiles to fly and robots to fall, short enough to fuzz quickly.
constexpr int kFuzzChronons = 150;

vm::RobotEntry shooter() {
  vm::RobotEntry r;
  r.code = lang::codeFromTokenText("AIM 7 + AIM' STORE 20 FIRE' STORE RANGE 0 > 2 MISSILE' STORE 0 JUMP");
  r.hardware.proSpeed = 20;
  r.hardware.missiles = 1;
  r.name = "Shooter";
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 + robotfile::kHeaderSize) return 0;
  const std::uint8_t switches = data[0];

  robotfile::Bytes file(robotfile::kFixedPartSize, 0);
  std::copy(data + 1, data + 1 + robotfile::kHeaderSize, file.begin());
  // Every slot empty, the machine code straight after the fixed part.
  for (std::size_t at = robotfile::kSoundStartOffset; at < robotfile::kSourceStartOffset; at += 4)
    file[at] = static_cast<std::uint8_t>(robotfile::kFirstDataPosition);
  const std::size_t codeBytes = (size - 1 - robotfile::kHeaderSize) & ~std::size_t{1};
  const std::size_t sourceStart = robotfile::kFirstDataPosition + codeBytes;
  for (int i = 0; i < 4; ++i)
    file[robotfile::kSourceStartOffset + i] = static_cast<std::uint8_t>(sourceStart >> (8 * i));
  file.insert(file.end(), data + 1 + robotfile::kHeaderSize, data + 1 + robotfile::kHeaderSize + codeBytes);

  robotfile::RobotFile robot;
  try {
    robot = robotfile::parseRobotFile(file, "fuzzed.BKR");
  } catch (const robotfile::RobotFileError&) {
    return 0;  // flag bytes other than 0 and 1: no battle would start
  }
  std::vector<vm::RobotEntry> robots = {host::robotEntry(robot, "Fuzzed"), shooter()};
  if (switches & 1) robots.push_back(robots[0]);  // two copies meet each other too
  if (switches & 2) robots[0].team = robots[1].team = 1;

  vm::BattleSettings settings;
  settings.display = false;
  settings.unattended = true;
  settings.soundsOn = false;
  settings.chrononLimit = kFuzzChronons;
  settings.moveAndShootAllowed = !(switches & 4);
  settings.overloadEnforced = !(switches & 8);
  settings.scoring = (switches & 16) ? vm::ScoringRule::Legacy : vm::ScoringRule::Standard;
  vm::KeptAcrossBattles kept;
  vm::Random random(switches >> 5);
  arena::Battle battle(robots, settings, kept, random);
  (void)battle.finish(battle.run());
  return 0;
}
