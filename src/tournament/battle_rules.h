#pragma once
// The battle settings a tournament or test run plays under.

#include "tournament/setup.h"
#include "vm/battle_settings.h"

namespace brakmor::tournament {

// What the run's choices make of the arena's settings: the 1500-chronon limit, no repeat,
// and the set-up window's move-and-shoot and scoring choices; overloading only for a solo
// tournament (the others keep the arena's). The engine, sound and pacing stay the arena's.
vm::BattleSettings tournamentBattleSettings(const TournamentSetup& setup, vm::BattleSettings arena);
vm::BattleSettings testBattleSettings(const TestSetup& setup, vm::BattleSettings arena);

}  // namespace brakmor::tournament
