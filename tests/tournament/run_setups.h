#pragma once
// The set-ups the tournament tests run under: a solo or team tournament's counts, and a
// battle with nothing to show or hear.

#include <cstdint>

#include "tournament/setup.h"
#include "vm/battle_settings.h"

namespace brakmor::tournament {

inline TournamentSetup tournamentOf(std::int32_t duels, std::int32_t groups, bool winnersCircle, bool teams = false) {
  TournamentSetup s;
  s.duels = duels;
  s.groups = groups;
  s.winnersCircle = winnersCircle;
  s.teamLayout = teams;
  return s;
}

inline vm::BattleSettings headless() {
  vm::BattleSettings s;
  s.display = false;
  s.soundsOn = false;
  return s;
}

}  // namespace brakmor::tournament
