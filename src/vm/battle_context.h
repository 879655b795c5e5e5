#pragma once
// Everything one battle's chronons work on, handed to the processor and the arena steps.

#include "vm/battle_observer.h"
#include "vm/battle_settings.h"
#include "vm/battle_state.h"
#include "vm/kept_across_battles.h"
#include "vm/random.h"

namespace brakmor::vm {

struct BattleContext {
  BattleState& battle;
  const BattleSettings& settings;
  KeptAcrossBattles& kept;
  Random& random;
  BattleObserver& observer;

  // Sounds play only in a displayed battle with the sound switch on.
  bool soundsOn() const { return settings.soundsOn && settings.display; }

  // An arena event heard from robot k: the robot's own sound `own` when it has one, else
  // the standard sound. Silent when sounds are off.
  void ownOrStandardSound(int k, int own, StandardSound standard) const {
    if (!soundsOn()) return;
    if (battle.robot(k).hasOwnSound(own))
      observer.robotSound(k, own);
    else
      observer.standardSound(standard);
  }
  // Whether the observer hears of drawing: always in a displayed battle, and in a
  // recorded one without display.
  bool drawing() const { return settings.display || settings.drawingReported; }
};

}  // namespace brakmor::vm
