/*
 * Turns the arena's battle settings into those of an unattended run. Both entry points take the
 * arena's settings by value and pass them through runSettings, so the caller's own settings stay
 * as they are and what is not overwritten carries over.
 */
#include "tournament/battle_rules.h"

namespace brakmor::tournament {
namespace {

vm::BattleSettings runSettings(vm::BattleSettings s, bool allowMoveAndShoot, bool legacyScoring) {
  s.chrononLimit = 1500;
  s.repeatMode = false;
  s.moveAndShootAllowed = allowMoveAndShoot;
  s.scoring = legacyScoring ? vm::ScoringRule::Legacy : vm::ScoringRule::Standard;
  s.unattended = true;
  return s;
}

}  // namespace

vm::BattleSettings tournamentBattleSettings(const TournamentSetup& setup, vm::BattleSettings arena) {
  vm::BattleSettings s = runSettings(arena, setup.allowMoveAndShoot, setup.legacyScoring);
  // The setup says what is allowed and the battle what is enforced, hence the negation.
  if (!setup.teamLayout) s.overloadEnforced = !setup.allowOverload;
  return s;
}

vm::BattleSettings testBattleSettings(const TestSetup& setup, vm::BattleSettings arena) {
  return runSettings(arena, setup.allowMoveAndShoot, setup.legacyScoring);
}

}  // namespace brakmor::tournament
