#pragma once
// The end of a battle: death times, kill revocation, survival points, points totals,
// histories and the battle log.

#include <array>
#include <cstdint>

#include "vm/battle_context.h"

namespace brakmor::arena {

// How a battle's chronon loop ended.
enum class BattleEnd {
  ChrononLimit,  // the counter met the limit (the 1500 limit, Halt, or the end schedule)
  Stopped,       // the player ended it from a question; results are recorded
  Abandoned,     // the player left for the code editor; nothing is recorded
};

struct RobotResult {
  bool running = false;  // still in the battle at its end
  vm::Removal removal = vm::Removal::None;
  std::int32_t deathTime = vm::kStillRunning;  // the removal chronon
  std::int32_t killer = 0;                     // lastHitBy: a robot, or kTakenOutBy..., kNoKillCredit
  std::int32_t kills = 0;                      // after revocation
  std::int32_t survivalPoints = 0;
  std::int32_t damage = 0;
  std::int32_t energy = 0;
};

struct BattleResult {
  BattleEnd end = BattleEnd::ChrononLimit;
  std::int32_t chronons = 0;
  int robotCount = 0;
  std::array<RobotResult, vm::kMaxRobots + 1> robots{};  // 1..6
  std::array<std::int32_t, vm::kMaxRobots + 1> pointsTotal{};  // after this battle
  // When abandoned: the faulty robot and the instruction the editor selects.
  int editorRobot = 0;
  std::int32_t gotoInstNr = 0;
};

// Scores a battle that ended or was stopped, records it in the values kept across
// battles (outside repeat mode) and in the log; an abandoned battle records nothing.
BattleResult endOfBattle(vm::BattleContext& ctx, BattleEnd end);

}  // namespace brakmor::arena
