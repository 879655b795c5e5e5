// The chronon loop: its limit, Halt, pacing, the user interface's turns, and determinism.

#include <gtest/gtest.h>

#include <set>

#include "vm/battle_fingerprint.h"
#include "support/robot_test.h"

namespace brakmor::test {
namespace {


TEST(BattleLoop, RunsChrononsZeroTo1499UnderTheLimit) {
  // The program adds 1 to its memory cell 0 and then waits for the next chronon, so the cell
  // counts the turns the robot was given.
  TestBattle t({robotFromTokens("0 VRECALL 1 + 0 VSTORE SYNC 0 JUMP")});
  EXPECT_EQ(t.battle().run(), arena::BattleEnd::ChrononLimit);
  // The chronon has already moved past the last one played, 1499.
  EXPECT_EQ(t.state().chronon, 1500);
  EXPECT_EQ(t.robot(1).memory[0], 1500);  // one turn per chronon
  EXPECT_EQ(t.observer.chrononsEnded, 1500);  // the interface hears of every chronon
}

// Calls halt from within the battle's own callback, as a user interface would. The battle pointer
// must be set before the first chronon ends, since it is used without a check.
class HaltingObserver : public RecordingObserver {
 public:
  arena::Battle* battle = nullptr;
  int haltAt = 0;
  void chrononEnded(const vm::BattleState& state) override {
    RecordingObserver::chrononEnded(state);
    if (battle->state().chronon == haltAt) battle->halt();
  }
};

TEST(BattleLoop, HaltEndsABattleWithoutALimitAfterOneMoreChronon) {
  vm::BattleSettings settings = attendedSettings();
  settings.chrononLimit = vm::kNoChrononLimit;
  HaltingObserver observer;
  observer.haltAt = 40;
  vm::KeptAcrossBattles kept;
  vm::Random random(1);
  const std::vector robots = {robotFromTokens(kIdle), robotFromTokens(kIdle)};
  arena::Battle battle(robots, settings, kept, random, observer);
  // The battle takes its observer when it is built, so the observer can only learn of the battle
  // afterwards.
  observer.battle = &battle;
  // A halted battle reports the same end as one that ran into its limit, even though this one was
  // set up without any.
  EXPECT_EQ(battle.run(), arena::BattleEnd::ChrononLimit);
  // The halt comes when the chronon stands at 40, and one more is still played.
  EXPECT_EQ(battle.state().chronon, 41);
}

TEST(BattleLoop, PacingWaitsOnlyInDisplayedBattlesWithAWait) {
  struct Case {
    bool display;
    float wait;
    std::size_t waits;
  };
  // Each condition is taken away once: five chronons give five waits only when the battle is
  // displayed and a wait is set.
  for (const Case c : {Case{true, 1.0f / 70, 5}, Case{true, vm::kNoWait, 0},
                       Case{false, 1.0f / 70, 0}}) {
    SCOPED_TRACE(testing::Message() << c.display << " " << c.wait);
    vm::BattleSettings settings = attendedSettings();
    settings.display = c.display;
    settings.chrononWait = c.wait;
    TestBattle t({robotFromTokens(kIdle)}, settings);
    t.run(5);
    ASSERT_EQ(t.observer.waits.size(), c.waits);
    // The first wait may be read only when there is one; the other two cases leave the list empty.
    if (c.waits) {
      EXPECT_FLOAT_EQ(t.observer.waits[0], 1.0f / 70);
    }
  }
}

TEST(BattleLoop, RobotsWithoutDamageLeaveTheRunning) {
  TestBattle t({robotFromTokens(kIdle), robotFromTokens(kIdle)});
  t.place(1, 5, 150);
  t.robot(1).damage = 6;  // the wall's 5 leave 1
  t.run(1);
  EXPECT_EQ(t.robot(1).status, vm::kRunning);
  // The robot has not moved from the wall, so the next 5 take it from 1 to below zero.
  t.run(1);
  EXPECT_EQ(t.state().removal[1], vm::Removal::Dead);
  EXPECT_EQ(t.robot(2).status, vm::kRunning);
}

// Six robots that compute, collide and hit walls; speeds are set directly because the
// movement registers are not part of this test.
std::uint64_t busyBattle(std::uint64_t seed, vm::KeptAcrossBattles& kept) {
  // The third program counts cell 0 down from 5, jumping back to its token 3 (counted from 0)
  // while the value is positive, and then divides by zero, so a crash is part of the battle. The
  // fifth leaves one more 1 on its stack each time round.
  const char* programs[] = {
      "0 VRECALL 7 + 1000 MOD DUP 0 VSTORE 30 SIN 1 VSTORE SYNC 0 JUMP",
      "1 2 3 4 2 ROLL + + + 10 / DROP 0 JUMP",
      "5 0 VSTORE 0 VRECALL 1 - DUP 0 VSTORE 0 > 3 IFG 1 0 /",
      "100 50 ARCCOS 3 4 DIST * DROP 0 JUMP",
      "1 0 JUMP",
      "ICON4 SND1 BEEP 0 10 ARCTAN DROP SYNC 0 JUMP",
  };
  std::vector<vm::RobotEntry> robots;
  for (const char* p : programs) robots.push_back(robotFromTokens(p));
  vm::BattleSettings settings;
  settings.display = false;
  settings.unattended = true;
  vm::Random random(seed);
  arena::Battle battle(robots, settings, kept, random);
  const int speeds[][2] = {{0, 0}, {3, 1}, {-2, 4}, {1, -1}, {-3, -3}, {2, 0}};
  for (int k = 1; k <= 6; ++k) {
    battle.state().robot(k).speedX = speeds[k - 1][0];
    battle.state().robot(k).speedY = speeds[k - 1][1];
    // The shield starts at three times its maximum, so the battle also covers a shield above its
    // limit.
    battle.state().robot(k).maxShield = 10;
    battle.state().robot(k).shield = 30;
  }
  battle.run();
  return vm::fingerprintOf(battle.state());
}

TEST(BattleLoop, SameSeedSameBattleBitForBit) {
  vm::KeptAcrossBattles a, b, c;
  // Each run gets its own store, so neither can lean on what the other left behind.
  EXPECT_EQ(busyBattle(2024, a), busyBattle(2024, b));
  // Shows that the seed reaches the fingerprint; if it did not, the equality above would prove
  // nothing about it.
  EXPECT_NE(busyBattle(2024, a), busyBattle(2025, c));
}

// Pinned so that any change to what a seeded battle computes is noticed and explained.
TEST(BattleLoop, PinnedOutcomeOfASeededBattle) {
  vm::KeptAcrossBattles kept;
  // The number depends on the programs, speeds, shields and seed above as much as on the engine,
  // so editing any of them changes it too. The suffix is needed because the value does not fit a
  // signed 64-bit integer.
  EXPECT_EQ(busyBattle(42, kept), 10278637332158737607ULL);
}

// Notes which kinds of record were in the table at the end of each chronon, and lasers,
// which strike within the chronon they are fired in.
struct KindsSeen : vm::BattleObserver {
  std::set<std::int32_t> kinds;
  int lasers = 0;
  void chrononEnded(const vm::BattleState& b) override {
    // Records count from 1. Kinds beyond the expected ones may be collected as well, which does no
    // harm because the test only asks whether each expected kind is present.
    for (int i = 1; i <= b.projectiles.count; ++i) kinds.insert(b.projectiles[i].kind);
  }
  void laserShown(int, const vm::Projectile&) override { ++lasers; }
};

// Two battles in a row of six robots that between them fire every weapon, sweeping their
// turrets, with histories carried over: the whole state, the table and what the arena
// keeps are pinned.
TEST(BattleLoop, PinnedOutcomeOfTwoBattlesInWhichEveryWeaponFires) {
  // One specification serves all six robots; only the kind of bullet is changed for each before
  // its entry is made.
  hardware::HardwareSpec armed;
  armed.proSpeed = 30;
  armed.missiles = armed.tacNukes = armed.hellbores = armed.mines = 1;
  armed.stunners = armed.drones = armed.lasers = armed.probes = 1;
  struct Shooter {
    const char* program;
    int bullets;
  };
  // The fourth robot lays a mine, waits four chronons, launches a nuke and reverses its drift, so
  // it shifts to and fro. The sixth also works with its history, which lets the first battle's
  // outcome reach the second.
  const Shooter shooters[] = {
      {"AIM' RECALL 7 + AIM' STORE 15 FIRE' STORE SYNC 0 JUMP", 2},  // explosive
      {"AIM' RECALL 11 - AIM' STORE 8 MISSILE' STORE 9 BULLET' STORE SYNC 0 JUMP", 1},
      {"AIM' RECALL 13 + AIM' STORE 12 HELLBORE' STORE 20 STUNNER' STORE SYNC 0 JUMP", 0},
      {"12 MINE' STORE SYNC SYNC SYNC SYNC 25 NUKE' STORE 2 SPEEDX' STORE SYNC SYNC SYNC SYNC "
       "-2 SPEEDX' STORE 0 JUMP", 1},
      {"AIM' RECALL 9 + AIM' STORE 30 DRONE' STORE 25 LASER' STORE SYNC 0 JUMP", 1},
      {"AIM' RECALL 17 - AIM' STORE 10 FIRE' STORE 1 HISTORY' STORE HISTORY' RECALL 31 SWAP "
       "HISTORY' SETPARAM SYNC 0 JUMP", 0},  // rubber
  };
  std::vector<vm::RobotEntry> robots;
  for (const Shooter& s : shooters) {
    armed.bullets = s.bullets;
    robots.push_back(robotFromTokens(s.program, armed));
  }
  vm::BattleSettings settings = attendedSettings();
  settings.soundsOn = false;
  // Store, random numbers and observer are created once, outside the loop. Creating the first two
  // anew for each battle would give the second battle no history and the same random stream, and
  // so another fingerprint.
  vm::KeptAcrossBattles kept;
  vm::Random random(77);
  KindsSeen seen;
  std::vector<std::uint64_t> prints;
  for (int n = 0; n < 2; ++n) {
    arena::Battle battle(robots, settings, kept, random, seen);
    // finish writes the battle's outcome into kept, so it has to come before the next battle is
    // built and before the store is fingerprinted.
    battle.finish(battle.run());
    prints.push_back(vm::fingerprintOf(battle.state()));
  }
  prints.push_back(vm::fingerprintOf(kept));
  // Lasers are missing here because they are counted through laserShown instead. Without this
  // check the pinned numbers could hold while some weapon never fired.
  const std::set<std::int32_t> everyKind = {vm::kMissile, vm::kHellbore, vm::kBullet, vm::kExplosiveBullet,
                                            vm::kBlast, vm::kMine, vm::kNuke, vm::kStunner, vm::kDrone,
                                            vm::kHitPending};
  for (const std::int32_t kind : everyKind) EXPECT_TRUE(seen.kinds.count(kind)) << "kind " << kind;
  EXPECT_GT(seen.lasers, 0);
  EXPECT_EQ(prints, (std::vector<std::uint64_t>{6691474238730463460ULL, 3085253232345804431ULL,
                                                14170981208469470931ULL}));
}

#if defined(BRAKMOR_DEBUG_CHECKS)

TEST(BattleLoopDeathTest, NoChrononRunsInsideAnother) {
  class Reentrant : public vm::BattleObserver {
   public:
    arena::Battle* battle = nullptr;
    // Starts a chronon while the one that made this call is still under way.
    void chrononEnded(const vm::BattleState&) override { battle->runChronon(); }
  };
  Reentrant observer;
  vm::KeptAcrossBattles kept;
  vm::Random random(1);
  const std::vector robots = {robotFromTokens(kIdle)};
  arena::Battle battle(robots, attendedSettings(), kept, random, observer);
  observer.battle = &battle;
  // The statement runs in a child process, so the failed assertion ends that process and not the
  // test program. The text must match the assertion's message.
  EXPECT_DEATH(battle.runChronon(), "assertion failed: !inChronon_");
}

#else

// Keeps the test's name in builds without the checks, where it shows as skipped instead of
// disappearing.
TEST(BattleLoopDeathTest, NoChrononRunsInsideAnother) { GTEST_SKIP() << "checked in the debug and sanitizer builds"; }

#endif

}  // namespace
}  // namespace brakmor::test
