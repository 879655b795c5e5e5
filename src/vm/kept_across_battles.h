#pragma once
// What the arena keeps from one battle to the next: the only state that outlives a
// BattleState. The arena model owns one and hands it to every battle.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vm/robot_state.h"

namespace brakmor::vm {

inline constexpr int kHistoryEntries = 50;
inline constexpr int kFirstUserHistoryEntry = 31;

// One battle of a logged tournament or test run, per slot 1..6.
struct LogRecord {
  std::array<std::string, kMaxRobots + 1> name;
  std::array<std::int16_t, kMaxRobots + 1> killer{};
  std::array<std::int16_t, kMaxRobots + 1> deathTime{};
  std::array<std::int16_t, kMaxRobots + 1> killPoints{};
  std::array<std::int16_t, kMaxRobots + 1> survivalPoints{};
};

// The log of a logged run: the driver sizes the records before the run starts.
struct BattleLog {
  bool enabled = false;
  std::vector<LogRecord> records;
  int count = 0;  // records filled
};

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

  // Survival and kill points per slot, summed over the battles since the last reset.
  std::array<std::int32_t, kMaxRobots + 1> pointsTotal{};

  BattleLog log;

  // Clears every points total and history entry; the saved copies stay.
  void resetHistory() {
    pointsTotal.fill(0);
    for (auto& h : history) h.fill(0);
  }
};

}  // namespace brakmor::vm
