#pragma once
// One battle: set-up, then chronons until the chronon limit, each a fixed sequence of
// named phases.

#include <memory>
#include <span>

#include "vm/battle_context.h"
#include "vm/battle_setup.h"
#include "vm/runtime_error.h"

namespace brakmor::arena {

using vm::BattleObserver;
using vm::BattleSettings;
using vm::BattleState;
using vm::KeptAcrossBattles;
using vm::Random;
using vm::RobotEntry;

// How a battle's chronon loop ended.
enum class BattleEnd {
  ChrononLimit,  // the counter met the limit (the 1500 limit, Halt, or the end schedule)
  Stopped,       // the player ended it from a question; results are recorded
  Abandoned,     // the player left for the code editor; nothing is recorded
};

// Wall band and collision geometry.
inline constexpr int kArenaSize = 300;
inline constexpr int kWallBand = 10;
inline constexpr int kCollisionDistanceSquared = 400;
inline constexpr int kWallBlow = 5;
inline constexpr int kEnergyRegeneration = 2;
inline constexpr int kOverloadEnergy = -200;

class Battle {
 public:
  Battle(std::span<const RobotEntry> robots, const BattleSettings& settings,
         KeptAcrossBattles& kept, Random& random,
         BattleObserver& observer = vm::noObserver());

  Battle(const Battle&) = delete;
  Battle& operator=(const Battle&) = delete;

  // Runs chronons until the counter meets the limit or the player ends the battle.
  BattleEnd run();

  // One chronon. Returns Continue unless the player ended or abandoned the battle.
  vm::TurnEnd runChronon();

  // Ends the battle after the chronon in progress.
  void halt();

  bool finished() const { return state_->chronon == state_->chrononLimit; }

  BattleState& state() { return *state_; }
  const BattleState& state() const { return *state_; }

 private:
  // The phases of a chronon, in order.
  void upkeep();
  vm::TurnEnd robotTurns();
  void stunAndCollisionIcons();
  void projectiles();
  void damageTest();
  void theFallen();
  void pacing();
  void advanceCounter();

  // Parts of a robot's upkeep.
  void shieldDecay(int k);
  void energyRegeneration(int k);
  void movement(int k);
  void eventIconExpiry(int k);
  void collisions(int k);
  void walls(int k);

  void loseOnePoint(int k);
  void playCollisionSound(int first, int second);
  void showIcon(int k, int icon);

  BattleSettings settings_;
  std::unique_ptr<BattleState> state_;
  vm::BattleContext ctx_;
};

}  // namespace brakmor::arena
