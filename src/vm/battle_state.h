#pragma once
// The record of one battle, alive from set-up until the battle ends.

#include <array>
#include <cstdint>
#include <string>

#include "vm/debug_check.h"
#include "vm/projectile.h"
#include "vm/robot_state.h"

namespace brakmor::vm {

// How a robot left the battle, which its removal label says.
enum class Removal { None, Dead, Overloaded, Buggy };

inline constexpr std::int32_t kStillRunning = 32767;  // the death time of a survivor

// Kill credit markers kept in lastHitBy once a robot is taken out.
inline constexpr std::int32_t kTakenOutByOverload = 253;
inline constexpr std::int32_t kTakenOutByError = 254;
inline constexpr std::int32_t kNoKillCredit = 255;

// Status values of a robot taken out: the fragment countdown, then gone.
inline constexpr std::int32_t kFragmentsStart = 254;
inline constexpr std::int32_t kFragmentsLast = 231;
inline constexpr std::int32_t kGone = 0;

// The aliveCount once the end of the battle is scheduled: no count of robots reaches it.
inline constexpr std::int32_t kEndScheduled = 255;

// Where robots not in the battle, or no longer in it, stand: far left of the arena, each
// at its own place, so that no weapon, sensor or collision can reach them or find two of
// them together.
constexpr std::int32_t farOutsideArena(int k) { return -100 * k; }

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
  std::array<Removal, kMaxRobots + 1> removal{};
  std::array<std::int32_t, kMaxRobots + 1> deathTime{};  // removal chronon, or kStillRunning
  // Starts as the setting; the player can switch the reports off during the battle.
  bool showMoveAndShootMessages = true;
  // The player left the battle to see a faulty instruction: the robot and the instruction
  // to select in the editor (instruction numbers counted from 1 there).
  int editorRobot = 0;
  std::int32_t gotoInstNr = 0;

  // The turn order and the debugged robot outlive the battle: see KeptAcrossBattles.

  RobotState& robot(int k) {
    BRAKMOR_ASSERT(k >= 0 && k <= kMaxRobots);
    return robots[k];
  }
  const RobotState& robot(int k) const {
    BRAKMOR_ASSERT(k >= 0 && k <= kMaxRobots);
    return robots[k];
  }
};

}  // namespace brakmor::vm
