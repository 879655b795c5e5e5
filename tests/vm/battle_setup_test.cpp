// Battle set-up: initial records, code copying, placement and what is kept across battles.

#include "vm/battle_setup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/robot_test.h"

namespace brakmor::test {
namespace {

using lang::op::End;

// Every entry is the same two-step loop, so differences between robots in a battle come from
// set-up and not from their programs.
std::vector<vm::RobotEntry> robots(int n) {
  return std::vector<vm::RobotEntry>(n, robotFromTokens("SYNC 0 JUMP"));
}

// Rounds before the caller compares with 40, as the set-up's own distance rule does; an unrounded
// 40.31 would pass a test that set-up treats as too close.
int roundedDistance(const vm::RobotState& a, const vm::RobotState& b) {
  return static_cast<int>(std::nearbyint(std::hypot(a.posX - b.posX, a.posY - b.posY)));
}

// The hardware values differ from one another where they can, so a value copied into the wrong
// field shows up. The flags for missiles and lasers are set while nukes stay at their default,
// which must come out as 0.
TEST(BattleSetup, InitialRobotRecord) {
  hardware::HardwareSpec hw;
  hw.energy = 150;
  hw.damage = 60;
  hw.shield = 50;
  hw.proSpeed = 30;
  hw.bullets = 2;
  hw.turret = 2;
  hw.missiles = hw.lasers = 1;
  vm::RobotEntry entry = robotFromTokens("SYNC", hw);
  entry.team = 3;
  vm::KeptAcrossBattles kept;
  vm::Random random(9);
  const auto b = vm::setUpBattle(std::vector{entry}, vm::BattleSettings{}, kept, random);
  const vm::RobotState& r = b->robot(1);

  EXPECT_EQ(r.status, vm::kRunning);
  EXPECT_EQ(r.energy, 150);
  EXPECT_EQ(r.maxEnergy, 150);
  EXPECT_EQ(r.damage, 60);
  // The hardware shield is only the maximum; the robot starts with none raised.
  EXPECT_EQ(r.shield, 0);
  EXPECT_EQ(r.maxShield, 50);
  EXPECT_EQ(r.proSpeed, 30);
  EXPECT_EQ(r.bulletKind, 2);
  EXPECT_EQ(r.turretShape, 2);
  EXPECT_EQ(r.hasMissiles, 1);
  EXPECT_EQ(r.hasLasers, 1);
  EXPECT_EQ(r.hasNukes, 0);
  EXPECT_EQ(r.aim, 90);
  // The turret end lies 10 units from the centre along the aim. Aim 90 points right, so only x
  // changes.
  EXPECT_EQ(r.turretX, r.posX + 10);
  EXPECT_EQ(r.turretY, r.posY);
  // The next instruction is ip + 1, so -1 makes instruction 0 the first to run.
  EXPECT_EQ(r.ip, -1);
  EXPECT_EQ(r.sp, 0);
  EXPECT_EQ(r.channel, 1);
  EXPECT_EQ(r.historySelector, 1);
  EXPECT_EQ(r.lastHitBy, 1);
  EXPECT_FALSE(r.intEnabled);
  // Kinds are numbered from 1, and -1 means that no handler is set.
  for (int kind = 1; kind <= vm::kInterruptKinds; ++kind) EXPECT_EQ(r.intVector[kind], -1);
  EXPECT_EQ(r.intParam[vm::kIntTop], 20);
  EXPECT_EQ(r.intParam[vm::kIntBot], 280);
  EXPECT_EQ(r.intParam[vm::kIntLeft], 20);
  EXPECT_EQ(r.intParam[vm::kIntRight], 280);
  EXPECT_EQ(r.intParam[vm::kIntShield], 25);
  EXPECT_EQ(r.intParam[vm::kIntDamage], 60);  // fires on the first point of damage
  EXPECT_EQ(r.intParam[vm::kIntRange], 600);
  EXPECT_EQ(r.intParam[vm::kIntRadar], 600);
  EXPECT_EQ(r.intParam[vm::kIntChronon], 0);
  EXPECT_EQ(r.intParam[vm::kIntRobots], 6);
  EXPECT_EQ(r.intParam[vm::kIntTeammates], 5);
  // Teams are stored by robot number, counted from 1, like the robot records.
  EXPECT_EQ(b->team[1], 3);
  EXPECT_EQ(b->chronon, 0);
  EXPECT_EQ(b->chrononLimit, 1500);
  EXPECT_FALSE(b->dronesInBattle);
}

// The END itself is copied to word 2, while 3 and 4 after it are not, so those words stay 0.
// Running past the END therefore meets zeros and not the rest of the source program.
TEST(BattleSetup, CodeIsCopiedUpToTheFirstEnd) {
  vm::RobotEntry entry = robotFromTokens("1 2 END 3 4 END 5");
  vm::RobotEntry full;
  full.code.assign(6000, 7);  // no END: words 0..4999 are copied and nothing beyond
  vm::KeptAcrossBattles kept;
  vm::Random random(1);
  const auto b = vm::setUpBattle(std::vector{entry, full}, vm::BattleSettings{}, kept, random);
  EXPECT_EQ(b->robot(1).code[2], End);
  EXPECT_EQ(b->robot(1).code[3], 0);
  EXPECT_EQ(b->robot(1).code[4], 0);
  EXPECT_EQ(b->robot(2).code[0], 7);
  EXPECT_EQ(b->robot(2).code[4999], 7);
}

// The flag follows the value 1 alone; a hardware value of 2 leaves it false just as 0 does.
TEST(BattleSetup, DronesInBattleOnlyForDronesNamedByTheProgram) {
  for (const int drones : {0, 1, 2}) {
    SCOPED_TRACE(drones);
    hardware::HardwareSpec hw;
    hw.drones = drones;
    vm::KeptAcrossBattles kept;
    vm::Random random(1);
    const auto b = vm::setUpBattle(std::vector{robotFromTokens("SYNC", hw)},
                                   vm::BattleSettings{}, kept, random);
    EXPECT_EQ(b->dronesInBattle, drones == 1);
  }
}

TEST(BattleSetup, ALoneRobotStillCountsAsAFight) {
  vm::KeptAcrossBattles kept;
  // Set to true beforehand, so that the check below proves that set-up clears it and does not
  // merely find the default.
  kept.reverseOrder = true;
  vm::Random random(1);
  const auto b = vm::setUpBattle(robots(1), vm::BattleSettings{}, kept, random);
  // One robot is counted as two alive, while six are counted as they are.
  EXPECT_EQ(b->aliveCount, 2);
  EXPECT_FALSE(kept.reverseOrder);
  const auto six = vm::setUpBattle(robots(6), vm::BattleSettings{}, kept, random);
  EXPECT_EQ(six->aliveCount, 6);
}

// Placement is random, so many seeds are tried. Each robot is compared with those of lower number,
// which covers each pair once, and a failure prints the seed needed to repeat it.
TEST(BattleSetup, StartPositionsAreInsideAndFartherThan40Apart) {
  vm::KeptAcrossBattles kept;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    vm::Random random(seed);
    const auto b = vm::setUpBattle(robots(6), vm::BattleSettings{}, kept, random);
    for (int k = 1; k <= 6; ++k) {
      const vm::RobotState& r = b->robot(k);
      ASSERT_GE(r.posX, 15);
      ASSERT_LE(r.posX, 285);
      ASSERT_GE(r.posY, 15);
      ASSERT_LE(r.posY, 285);
      // Positions are saved even when repeat mode is off; a later battle in repeat mode reads
      // them.
      EXPECT_EQ(kept.savedStartX[k], r.posX);
      EXPECT_EQ(kept.savedStartY[k], r.posY);
      for (int j = 1; j < k; ++j) ASSERT_GT(roundedDistance(r, b->robot(j)), 40) << seed;
    }
  }
}

TEST(BattleSetup, SameSeedSamePlacement) {
  vm::KeptAcrossBattles keptA, keptB;
  vm::Random a(77), b(77), c(78);
  const auto first = vm::setUpBattle(robots(6), vm::BattleSettings{}, keptA, a);
  const auto second = vm::setUpBattle(robots(6), vm::BattleSettings{}, keptB, b);
  // keptB already holds the positions of the second battle, but repeat mode is off, so only the
  // seed decides the placement.
  const auto other = vm::setUpBattle(robots(6), vm::BattleSettings{}, keptB, c);
  bool differs = false;
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(first->robot(k).posX, second->robot(k).posX);
    EXPECT_EQ(first->robot(k).posY, second->robot(k).posY);
    // Two seeds may agree on a single coordinate by chance, so one differing x among the six
    // robots is enough.
    differs |= first->robot(k).posX != other->robot(k).posX;
  }
  EXPECT_TRUE(differs);
}

// Entries 31 to 50 of the history belong to the user and are restored from the saved copy; entry
// 30 and its like are left as the last battle wrote them.
TEST(BattleSetup, RepeatModeReusesStartPositionsAndUserHistory) {
  vm::KeptAcrossBattles kept;
  vm::Random random(5);
  vm::BattleSettings repeat;
  repeat.repeatMode = true;
  kept.history[2][31] = 11;
  kept.history[2][50] = 12;
  kept.history[2][30] = 13;  // a system entry: not the saved copy's business
  // Run with repeat mode off, this battle saves what the next one must bring back: the start
  // positions and the user entries 11 and 12.
  const auto first = vm::setUpBattle(robots(3), vm::BattleSettings{}, kept, random);
  EXPECT_EQ(kept.savedHistory[2][31], 11);

  kept.history[2][31] = 99;  // written by the robot during the battle
  kept.history[2][30] = 98;
  const auto second = vm::setUpBattle(robots(3), repeat, kept, random);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(second->robot(k).posX, first->robot(k).posX);
    EXPECT_EQ(second->robot(k).posY, first->robot(k).posY);
  }
  EXPECT_EQ(kept.history[2][31], 11);
  EXPECT_EQ(kept.history[2][50], 12);
  // Still 98: restoring the whole row would have lost the system entry.
  EXPECT_EQ(kept.history[2][30], 98);
}

// Saved positions that clash cannot be reused; the robot gets a fresh one instead of
// retrying the same place forever.
TEST(BattleSetup, RepeatModeWithClashingSavedPositionsDrawsAfresh) {
  vm::KeptAcrossBattles kept;
  // All three share one point. Robot 1 is placed first and has nobody to clash with, so it keeps
  // 150, 150; robots 2 and 3 must move.
  for (int k = 1; k <= 3; ++k) {
    kept.savedStartX[k] = 150;
    kept.savedStartY[k] = 150;
  }
  vm::BattleSettings repeat;
  repeat.repeatMode = true;
  vm::Random random(5);
  const auto b = vm::setUpBattle(robots(3), repeat, kept, random);
  EXPECT_EQ(b->robot(1).posX, 150);
  EXPECT_EQ(b->robot(1).posY, 150);
  EXPECT_GT(roundedDistance(b->robot(2), b->robot(1)), 40);
  EXPECT_GT(roundedDistance(b->robot(3), b->robot(1)), 40);
  EXPECT_GT(roundedDistance(b->robot(3), b->robot(2)), 40);
  // The fresh position replaces the clashing one, so the next repeat battle starts from a usable
  // record.
  EXPECT_EQ(kept.savedStartX[2], b->robot(2).posX);
}

// The distance test rounds: 40.31 is still too close, 41.01 is far enough.
TEST(BattleSetup, SavedPositionsAtTheDistanceLimit) {
  struct Case {
    int x, y;
    bool kept;
  };
  // Offsets from robot 1 at 100, 100: 41 and 0 give 41; 40 and 0 give 40; 29 and 28 give 40.31,
  // rounded to 40; 29 and 29 give 41.01, rounded to 41. Only a result above 40 keeps the place.
  for (const Case c : {Case{141, 100, true}, Case{140, 100, false}, Case{129, 128, false},
                       Case{129, 129, true}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    vm::KeptAcrossBattles kept;
    kept.savedStartX[1] = kept.savedStartY[1] = 100;
    kept.savedStartX[2] = c.x;
    kept.savedStartY[2] = c.y;
    vm::BattleSettings repeat;
    repeat.repeatMode = true;
    vm::Random random(5);
    const auto b = vm::setUpBattle(robots(2), repeat, kept, random);
    // A fresh draw cannot land on the rejected point by luck, because that point is still too
    // close to robot 1.
    EXPECT_EQ(b->robot(2).posX == c.x && b->robot(2).posY == c.y, c.kept);
  }
}

// Six robots are accepted in the tests above, so seven is the first count that must be refused.
TEST(BattleSetup, AtMostSixRobots) {
  vm::KeptAcrossBattles kept;
  vm::Random random(1);
  EXPECT_THROW(vm::setUpBattle(robots(7), vm::BattleSettings{}, kept, random),
               std::invalid_argument);
}

}  // namespace
}  // namespace brakmor::test
