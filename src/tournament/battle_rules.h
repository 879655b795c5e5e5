#pragma once
// The battle settings a tournament or test run plays under.

#include "app/speed_settings.h"
#include "tournament/setup.h"
#include "vm/battle_settings.h"

namespace brakmor::tournament {

// What the run's choices make of the arena's settings: the 1500-chronon limit, no repeat,
// and the set-up window's move-and-shoot and scoring choices; overloading only for a solo
// tournament (the others keep the arena's). The engine, sound and pacing stay the arena's.
vm::BattleSettings tournamentBattleSettings(const TournamentSetup& setup, vm::BattleSettings arena);
vm::BattleSettings testBattleSettings(const TestSetup& setup, vm::BattleSettings arena);

// The same switches made through the arena's menus, so that they are saved in the
// preferences and stay in force after the run, as the game window does.
void switchArenaSettings(app::ArenaSettings& arena, const TournamentSetup& setup);
void switchArenaSettings(app::ArenaSettings& arena, const TestSetup& setup);

}  // namespace brakmor::tournament
