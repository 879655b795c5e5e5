#pragma once
// The record of one battle, alive from set-up until the battle ends.

#include <array>
#include <cstdint>
#include <string>

#include "vm/projectile.h"
#include "vm/robot_state.h"

namespace brakmor::vm {

struct BattleState {
  std::array<RobotState, kMaxRobots + 1> robots{};  // robots 1..robotCount; 0 unused
  int robotCount = 0;
  std::int32_t chronon = 0;
  std::int32_t chrononLimit = 1500;  // kNoChrononLimit for none; moved by Halt and the end
  std::int32_t aliveCount = 0;
  std::array<std::int32_t, kMaxRobots + 1> team{};   // 0 no team, 1..3
  std::array<std::int32_t, kMaxRobots + 1> kills{};
  std::array<std::array<std::int32_t, 10>, 3> signals{};  // 3 teams x 10 channels
  ProjectileTable projectiles;
  bool dronesInBattle = false;  // some robot's Drones hardware value is exactly 1
  std::int32_t runUntil = 0;    // the debugger does not stop before this chronon
  std::int32_t turnAction = 0;  // per turn: 0, 5 after a move, 20 after a launch
  std::array<std::string, kMaxRobots + 1> names;  // for the processor's messages

  // The turn order and the debugged robot outlive the battle: see KeptAcrossBattles.

  RobotState& robot(int k) { return robots[k]; }
  const RobotState& robot(int k) const { return robots[k]; }
};

}  // namespace brakmor::vm
