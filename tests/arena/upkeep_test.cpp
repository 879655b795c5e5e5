// Upkeep at the start of every chronon: shield decay, energy, overload, movement, walls.

#include <gtest/gtest.h>

#include "support/robot_test.h"

namespace brakmor::test {
namespace {


// One idle robot far from the walls.
struct Solo : TestBattle {
  // Coordinates run from 0 to 300, so 150, 150 is the middle of the arena. Tests that need a wall
  // call place again after construction.
  explicit Solo(vm::BattleSettings settings = attendedSettings())
      : TestBattle({robotFromTokens(kIdle)}, settings) {
    place(1, 150, 150);
  }
  vm::RobotState& r() { return robot(1); }
};

TEST(Upkeep, ShieldAtItsMaximumDecaysOnEvenChronons) {
  Solo t;
  t.r().maxShield = 25;
  t.r().shield = 25;
  std::vector<int> shields;
  // A pass plays one chronon and i is its number: chronons 0, 2 and 4 take a point, 1 and 3 take
  // none, so 25 ends at 22.
  for (int i = 0; i < 5; ++i) {
    t.run(1);
    shields.push_back(t.r().shield);
  }
  EXPECT_EQ(shields, (std::vector<int>{24, 24, 23, 23, 22}));
}

TEST(Upkeep, ShieldAboveItsMaximumDecaysByTwo) {
  Solo t;
  t.r().maxShield = 25;
  t.r().shield = 35;
  std::vector<int> shields;
  for (int i = 0; i < 7; ++i) {
    t.run(1);
    shields.push_back(t.r().shield);
  }
  // 35 -> 25 in five chronons, then at the maximum: chronon 5 is odd, chronon 6 even.
  EXPECT_EQ(shields, (std::vector<int>{33, 31, 29, 27, 25, 25, 24}));

  Solo small;
  small.r().maxShield = 0;
  // One point above a maximum of 0: a full step of two would give -1, but the shield stops at 0.
  small.r().shield = 1;
  small.run(1);
  EXPECT_EQ(small.r().shield, 0);
}

TEST(Upkeep, AutomaticShieldIcon) {
  Solo t;
  t.r().autoIcons.shield = true;
  t.r().maxShield = 25;
  t.r().shield = 3;
  t.run(1);
  EXPECT_EQ(t.r().iconState, 1);
  t.run(4);  // 3 -> 2 -> 2 -> 1 -> 1
  t.run(1);  // chronon 5 is odd, 1 stays
  t.run(1);  // chronon 6: 0, the plain icon returns
  EXPECT_EQ(t.r().shield, 0);
  EXPECT_EQ(t.r().iconState, 0);
  // The pairs are robot, then icon. Only the two changes are reported; the chronons in between,
  // where the icon stays, add nothing to the list.
  EXPECT_EQ(t.observer.icons, (std::vector<std::pair<int, int>>{{1, 1}, {1, 0}}));

  // An icon the program chose is left alone.
  Solo chosen;
  chosen.r().autoIcons.shield = true;
  chosen.r().iconState = 10;
  chosen.r().shield = 20;
  chosen.run(1);
  EXPECT_EQ(chosen.r().iconState, 10);
}

TEST(Upkeep, EnergyRegeneratesUpToItsMaximum) {
  Solo t;
  // Two points a chronon: 97 becomes 99, and the next step would give 101 but is cut to 100.
  t.r().energy = 97;  // maximum 100
  t.run(1);
  EXPECT_EQ(t.r().energy, 99);
  t.run(1);
  EXPECT_EQ(t.r().energy, 100);
  t.run(1);
  EXPECT_EQ(t.r().energy, 100);
}

TEST(Upkeep, Overload) {
  Solo enforced;
  // The limit is judged by the energy the robot brings into the chronon: -201 is out, although two
  // points of regeneration would have lifted it to -199, while -200 below still runs.
  enforced.r().energy = -201;
  enforced.run(1);
  EXPECT_EQ(enforced.state().removal[1], vm::Removal::Overloaded);
  EXPECT_EQ(enforced.state().deathTime[1], 0);

  Solo atLimit;
  atLimit.r().energy = -200;
  atLimit.run(1);
  EXPECT_EQ(atLimit.r().status, vm::kRunning);
  EXPECT_EQ(atLimit.r().energy, -198);

  vm::BattleSettings allowed = attendedSettings();
  allowed.overloadEnforced = false;
  Solo t(allowed);
  t.r().energy = -201;
  // Two chronons of regeneration without enforcement: -201, -199, -197.
  t.run(2);
  EXPECT_EQ(t.r().status, vm::kRunning);
  EXPECT_EQ(t.r().energy, -197);
}

TEST(Upkeep, MovementNeedsEnergy) {
  struct Case {
    int energy;
    int expectedX;
  };
  // The robot moves only when its energy after regeneration is above 0: -1 becomes 1 and it moves,
  // -2 becomes 0 and it stays.
  for (const Case c : {Case{3, 155}, Case{-1, 155}, Case{-2, 150}, Case{-50, 150}}) {
    SCOPED_TRACE(c.energy);  // energy after regeneration: +2
    Solo t;
    t.r().energy = c.energy;
    t.r().speedX = 5;
    t.r().speedY = -3;
    t.run(1);
    EXPECT_EQ(t.r().posX, c.expectedX);
    // The turret starts 10 to the right of the robot and has to keep that offset, moving or not.
    EXPECT_EQ(t.r().turretX, c.expectedX + 10);
    EXPECT_EQ(t.r().posY, c.expectedX == 155 ? 147 : 150);
  }
}

TEST(Upkeep, StunnedRobotsNeitherRegenerateNorDecayNorMoveButHitWalls) {
  Solo t;
  t.place(1, 5, 150);
  t.r().stunned = 3;
  t.r().energy = 50;
  // With a maximum of 0 the shield is above it, where normal decay would take two more points; 13
  // at the end would show that a stunned robot still decays.
  t.r().maxShield = 0;
  t.r().shield = 20;
  t.r().speedX = 4;
  t.run(1);
  EXPECT_EQ(t.r().energy, 50);
  EXPECT_EQ(t.r().posX, 5);
  EXPECT_EQ(t.r().shield, 15);  // the wall's blow, nothing else
  EXPECT_EQ(t.r().atWall, 1);
}

TEST(Walls, TheBandAndItsBlows) {
  struct Case {
    int x, y;
    bool atWall;
  };
  // 10 and 290 are still free, 9 and 291 are not. Two chronons at a wall cost 5 points each, hence
  // 90.
  const Case cases[] = {
      {9, 150, true},  {10, 150, false}, {290, 150, false}, {291, 150, true},
      {150, 9, true},  {150, 10, false}, {150, 290, false}, {150, 291, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Solo t;
    t.place(1, c.x, c.y);
    t.run(2);
    EXPECT_EQ(t.r().atWall, c.atWall);
    EXPECT_EQ(t.r().damage, c.atWall ? 90 : 100);
  }
}

TEST(Walls, ShieldTakesTheBlowFirst) {
  Solo t;
  t.place(1, 5, 150);
  t.r().maxShield = 100;
  // The blow is 5: the shield absorbs its last 3 points and the remaining 2 come off the damage,
  // 100 to 98.
  t.r().shield = 4;  // 3 when the wall strikes, after chronon 0's decay
  t.run(1);
  EXPECT_EQ(t.r().shield, 0);
  EXPECT_EQ(t.r().damage, 98);
}

TEST(Walls, RobotsAreClampedIntoTheArenaWithTheirTurret) {
  Solo t;
  t.place(1, 3, 298);
  // 3 - 10 gives -7, put back to 0; 298 + 5 gives 303, put back to 300. The turret takes the same
  // correction, otherwise it would drift away from its robot.
  t.r().speedX = -10;
  t.r().speedY = 5;
  t.run(1);
  EXPECT_EQ(t.r().posX, 0);
  EXPECT_EQ(t.r().turretX, 10);  // moved to 3 then shifted by +7 with the robot
  EXPECT_EQ(t.r().posY, 300);
  EXPECT_EQ(t.r().turretY, 300);
}

TEST(Walls, CollisionSoundIsTheRobotsOwnOrTheStandardOne) {
  Solo own;
  own.place(1, 5, 150);
  // The sound's number is a bit position in this mask. With the bit set, the sound is reported
  // under the robot's number; without it, under 0 as a standard sound.
  own.r().ownSounds = 1u << vm::kOwnCollisionSound;
  own.run(1);
  EXPECT_EQ(own.observer.sounds, (std::vector<std::pair<int, int>>{{1, vm::kOwnCollisionSound}}));

  Solo standard;
  standard.place(1, 5, 150);
  standard.run(1);
  EXPECT_EQ(standard.observer.sounds,
            (std::vector<std::pair<int, int>>{{0, static_cast<int>(vm::StandardSound::Collision)}}));
}

}  // namespace
}  // namespace brakmor::test
