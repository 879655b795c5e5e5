// The settings a run's battles follow: the run's choices over the arena's, the rest kept.

#include "tournament/battle_rules.h"

#include <gtest/gtest.h>

namespace brakmor::tournament {
namespace {

// An arena set as far from a run's rules as it goes, with values a run must keep.
vm::BattleSettings farArena(bool overloadEnforced) {
  // Limit, repeat and unattended are the opposite of what a run demands, so a setting left
  // untouched fails the checks below.
  vm::BattleSettings s;
  s.chrononLimit = vm::kNoChrononLimit;
  s.repeatMode = true;
  s.unattended = false;
  s.moveAndShootAllowed = true;
  s.scoring = vm::ScoringRule::Legacy;
  s.overloadEnforced = overloadEnforced;
  s.display = false;
  s.soundsOn = false;
  // 0.25 has an exact binary form, so expectArenaKept can compare it with EXPECT_EQ instead of a
  // tolerance.
  s.chrononWait = 0.25f;
  s.debugInstructionDeactivated = true;
  s.showMoveAndShootMessages = false;
  return s;
}

void expectArenaKept(const vm::BattleSettings& s) {
  EXPECT_FALSE(s.display);
  EXPECT_FALSE(s.soundsOn);
  EXPECT_EQ(s.chrononWait, 0.25f);
  EXPECT_TRUE(s.debugInstructionDeactivated);
  EXPECT_FALSE(s.showMoveAndShootMessages);
}

TEST(BattleRules, TheRunsChoicesOverTheArenasAndOverloadingOnlyForSoloTournaments) {
  struct Case {
    const char* name;
    bool teamLayout, allowOverload, moveAndShoot, legacy, arenaOverload;
    bool overloadEnforced;
  };
  // In each row the other source would give the opposite answer. Row 1 allows overloading while
  // the arena enforces it, and the solo run wins with false. Row 4 refuses it while the arena does
  // not enforce it, and the team run keeps the arena's false.
  const Case cases[] = {
      {"solo, overloading allowed", false, true, false, false, true, false},
      {"solo, overloading refused", false, false, true, true, false, true},
      {"team, the arena's overloading (on)", true, true, false, false, true, true},
      {"team, the arena's overloading (off)", true, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TournamentSetup setup;
    setup.teamLayout = c.teamLayout;
    setup.allowOverload = c.allowOverload;
    setup.allowMoveAndShoot = c.moveAndShoot;
    setup.legacyScoring = c.legacy;
    const vm::BattleSettings s = tournamentBattleSettings(setup, farArena(c.arenaOverload));
    EXPECT_EQ(s.chrononLimit, 1500);
    EXPECT_FALSE(s.repeatMode);
    EXPECT_TRUE(s.unattended);
    EXPECT_EQ(s.moveAndShootAllowed, c.moveAndShoot);
    EXPECT_EQ(s.scoring, c.legacy ? vm::ScoringRule::Legacy : vm::ScoringRule::Standard);
    EXPECT_EQ(s.overloadEnforced, c.overloadEnforced);
    expectArenaKept(s);
  }
}

TEST(BattleRules, ATestRunKeepsTheArenasOverloading) {
  for (const bool arenaOverload : {true, false}) {
    SCOPED_TRACE(arenaOverload);
    TestSetup setup;
    // farArena allows moving and shooting and scores Legacy. The false pass therefore shows the
    // first setting overridden, and the true pass shows the scoring overridden to Standard. Tying
    // both to the loop variable covers each choice in two passes.
    setup.allowMoveAndShoot = arenaOverload;
    setup.legacyScoring = !arenaOverload;
    const vm::BattleSettings s = testBattleSettings(setup, farArena(arenaOverload));
    EXPECT_EQ(s.chrononLimit, 1500);
    EXPECT_FALSE(s.repeatMode);
    EXPECT_TRUE(s.unattended);
    EXPECT_EQ(s.moveAndShootAllowed, arenaOverload);
    EXPECT_EQ(s.scoring, arenaOverload ? vm::ScoringRule::Standard : vm::ScoringRule::Legacy);
    // TestSetup is given no overloading choice here, so the value has to come through from the
    // arena both ways.
    EXPECT_EQ(s.overloadEnforced, arenaOverload);
    expectArenaKept(s);
  }
}

}  // namespace
}  // namespace brakmor::tournament
