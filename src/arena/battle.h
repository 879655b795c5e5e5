#pragma once
// One battle: set-up, then chronons until the chronon limit, each a fixed sequence of
// named phases.

#include <memory>
#include <span>

#include "arena/arena_rules.h"
#include "arena/battle_end.h"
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

class Battle {
 public:
  Battle(std::span<const RobotEntry> robots, const BattleSettings& settings,
         KeptAcrossBattles& kept, Random& random,
         BattleObserver& observer = vm::noObserver());

  Battle(const Battle&) = delete;
  Battle& operator=(const Battle&) = delete;

  // Runs chronons until the counter meets the limit or the player ends the battle.
  BattleEnd run();

  // Scores and records the battle after run() (nothing for an abandoned battle).
  BattleResult finish(BattleEnd end);

  // One chronon. Returns Continue unless the player ended or abandoned the battle. An
  // observer may wait inside it (the debugger's stops) but never runs another from there.
  vm::TurnEnd runChronon();
  // A chronon is running: true from inside the observer's calls.
  bool inChronon() const { return inChronon_; }

  // Ends the battle after the chronon in progress.
  void halt();

  // A displayed battle follows the speed and sound menus while it runs.
  void followMenus(float chrononWait, bool soundsOn);
  // "Deactivate the "Debug" inst" switched during the battle: the next DEBUG obeys it.
  void setDebugInstructionDeactivated(bool on) { settings_.debugInstructionDeactivated = on; }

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
  void damageTestAndTakeOutOneByOne();
  void pacing();
  void advanceCounter();

  // Parts of a robot's upkeep.
  void shieldDecay(int k);
  void energyRegeneration(int k);
  void movement(int k);
  void eventIconExpiry(int k);
  unsigned robotsThatMayTouch() const;
  void collisions(int k);
  void walls(int k);

  void loseOnePoint(int k);
  void playCollisionSound(int first, int second);
  void showIcon(int k, int icon);

  BattleSettings settings_;
  std::unique_ptr<BattleState> state_;
  vm::BattleContext ctx_;
  bool inChronon_ = false;
};

// Plays one whole battle, from set-up to its recorded results.
BattleResult playBattle(std::span<const RobotEntry> robots, const BattleSettings& settings,
                        KeptAcrossBattles& kept, Random& random,
                        BattleObserver& observer = vm::noObserver());

}  // namespace brakmor::arena
