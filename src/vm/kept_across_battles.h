#pragma once
// What the arena keeps from one battle to the next: the only state that outlives a
// BattleState. The arena model owns one and hands it to every battle.

#include <array>
#include <cstdint>

#include "vm/robot_state.h"

namespace brakmor::vm {

inline constexpr int kHistoryEntries = 50;
inline constexpr int kFirstUserHistoryEntry = 31;

struct KeptAcrossBattles {
  // Start positions per slot 1..6; x = 0 means none saved.
  std::array<std::int32_t, kMaxRobots + 1> savedStartX{};
  std::array<std::int32_t, kMaxRobots + 1> savedStartY{};
  bool reverseOrder = false;  // robots take their turns from robotCount down to 1
  int debugRobot = 0;         // 0 = none
  std::array<std::int32_t, kMaxRobots + 1> rangeTarget{};

  // History entries 1..50 per slot, and the saved copy a repeated battle works from:
  // its user entries 31..50 are restored from it, its system entries are read from it.
  std::array<std::array<std::int32_t, kHistoryEntries + 1>, kMaxRobots + 1> history{};
  std::array<std::array<std::int32_t, kHistoryEntries + 1>, kMaxRobots + 1> savedHistory{};
};

}  // namespace brakmor::vm
