// The chronon loop: its limit, Halt, pacing, the user interface's turns, and determinism.

#include <gtest/gtest.h>

#include "support/robot_test.h"

namespace brakmor::test {
namespace {


TEST(BattleLoop, RunsChrononsZeroTo1499UnderTheLimit) {
  TestBattle t({robotFromTokens("0 VRECALL 1 + 0 VSTORE SYNC 0 JUMP")});
  EXPECT_EQ(t.battle().run(), arena::BattleEnd::ChrononLimit);
  EXPECT_EQ(t.state().chronon, 1500);
  EXPECT_EQ(t.robot(1).memory[0], 1500);  // one turn per chronon
  EXPECT_EQ(t.observer.chrononsEnded, 1500);  // the interface hears of every chronon
}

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
  observer.battle = &battle;
  EXPECT_EQ(battle.run(), arena::BattleEnd::ChrononLimit);
  EXPECT_EQ(battle.state().chronon, 41);
}

TEST(BattleLoop, PacingWaitsOnlyInDisplayedBattlesWithAWait) {
  struct Case {
    bool display;
    float wait;
    std::size_t waits;
  };
  for (const Case c : {Case{true, 1.0f / 70, 5}, Case{true, vm::kNoWait, 0},
                       Case{false, 1.0f / 70, 0}}) {
    SCOPED_TRACE(testing::Message() << c.display << " " << c.wait);
    vm::BattleSettings settings = attendedSettings();
    settings.display = c.display;
    settings.chrononWait = c.wait;
    TestBattle t({robotFromTokens(kIdle)}, settings);
    t.run(5);
    ASSERT_EQ(t.observer.waits.size(), c.waits);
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
  t.run(1);
  EXPECT_EQ(t.state().removal[1], vm::Removal::Dead);
  EXPECT_EQ(t.robot(2).status, vm::kRunning);
}

// A fingerprint of everything a battle computes, to pin determinism.
std::uint64_t fingerprint(const vm::BattleState& b) {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](std::int64_t v) {
    h ^= static_cast<std::uint64_t>(v);
    h *= 1099511628211ULL;
  };
  mix(b.chronon);
  for (int k = 1; k <= b.robotCount; ++k) {
    const vm::RobotState& r = b.robot(k);
    for (const std::int64_t v : {r.status, r.energy, r.damage, r.shield, r.posX, r.posY,
                                 r.turretX, r.turretY, r.ip, r.sp, r.iconState})
      mix(v);
    for (int i = 1; i <= r.sp; ++i) mix(r.stack[i]);
    for (const std::int32_t m : r.memory) mix(m);
  }
  return h;
}

// Six robots that compute, collide and hit walls; speeds are set directly because the
// movement registers are not part of this test.
std::uint64_t busyBattle(std::uint64_t seed, vm::KeptAcrossBattles& kept) {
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
    battle.state().robot(k).maxShield = 10;
    battle.state().robot(k).shield = 30;
  }
  battle.run();
  return fingerprint(battle.state());
}

TEST(BattleLoop, SameSeedSameBattleBitForBit) {
  vm::KeptAcrossBattles a, b, c;
  EXPECT_EQ(busyBattle(2024, a), busyBattle(2024, b));
  EXPECT_NE(busyBattle(2024, a), busyBattle(2025, c));
}

// Pinned so that any change to what a seeded battle computes is noticed and explained.
TEST(BattleLoop, PinnedOutcomeOfASeededBattle) {
  vm::KeptAcrossBattles kept;
  EXPECT_EQ(busyBattle(42, kept), 18250896600167238968ULL);
}

}  // namespace
}  // namespace brakmor::test
