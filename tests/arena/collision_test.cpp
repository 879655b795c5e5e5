// Robot-to-robot collisions: who touches, who pays, and where the robots end up.

#include <gtest/gtest.h>

#include "support/robot_test.h"

namespace brakmor::test {
namespace {


struct Pair : TestBattle {
  Pair() : TestBattle({robotFromTokens(kIdle), robotFromTokens(kIdle)}) {}
};

TEST(Collision, TouchingIsADistanceOf20OrLess) {
  struct Case {
    int dx, dy;
    bool touch;
  };
  for (const Case c : {Case{20, 0, true}, Case{21, 0, false}, Case{12, 16, true},
                       Case{12, 17, false}, Case{0, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    Pair t;
    t.place(1, 100, 100);
    t.place(2, 100 + c.dx, 100 + c.dy);
    t.run(1);
    // Each loses one point, not two, although the pair is examined from both sides.
    EXPECT_EQ(t.robot(1).damage, c.touch ? 99 : 100);
    EXPECT_EQ(t.robot(2).damage, c.touch ? 99 : 100);
  }
}

TEST(Collision, BothRobotsKeepTheirStartingPlaces) {
  Pair t;
  t.place(1, 100, 100);
  t.place(2, 125, 100);
  t.robot(1).speedX = 5;
  t.robot(2).speedX = -5;
  t.robot(2).speedY = 2;
  t.run(1);
  EXPECT_EQ(t.robot(1).posX, 100);
  EXPECT_EQ(t.robot(1).turretX, 110);
  EXPECT_EQ(t.robot(2).posX, 125);
  EXPECT_EQ(t.robot(2).posY, 100);
  EXPECT_EQ(t.robot(2).turretX, 135);
  EXPECT_EQ(t.robot(1).damage, 99);
  EXPECT_EQ(t.robot(2).damage, 99);
}

TEST(Collision, TheLaterRobotMovingIntoTheEarlierOne) {
  Pair t;
  t.place(1, 100, 100);
  t.place(2, 125, 100);
  t.robot(2).speedX = -10;  // reaches 115, 15 from robot 1
  t.run(1);
  EXPECT_EQ(t.robot(1).posX, 100);
  EXPECT_EQ(t.robot(2).posX, 125);
  EXPECT_EQ(t.robot(1).damage, 99);
  EXPECT_EQ(t.robot(2).damage, 99);
}

TEST(Collision, ShieldTakesThePointFirst) {
  Pair t;
  t.place(1, 100, 100);
  t.place(2, 110, 100);
  t.robot(1).maxShield = 100;
  t.robot(1).shield = 11;  // 10 after chronon 0's decay
  t.run(1);
  EXPECT_EQ(t.robot(1).shield, 9);
  EXPECT_EQ(t.robot(1).damage, 100);
  EXPECT_EQ(t.robot(2).damage, 99);
}

TEST(Collision, ARobotTouchingTwoPaysOnce) {
  TestBattle t({robotFromTokens(kIdle), robotFromTokens(kIdle), robotFromTokens(kIdle)});
  t.place(1, 100, 100);
  t.place(2, 115, 100);
  t.place(3, 130, 100);
  t.run(1);
  EXPECT_EQ(t.robot(1).damage, 99);
  EXPECT_EQ(t.robot(2).damage, 99);
  EXPECT_EQ(t.robot(3).damage, 99);
}

TEST(Collision, StunnedOrPowerlessRobotsAreNotPushedBack) {
  Pair t;
  t.place(1, 100, 100);
  t.place(2, 125, 100);
  t.robot(1).speedX = 5;  // moves, then collides
  t.robot(2).stunned = 2;
  t.robot(2).speedX = -5;  // does not move while stunned, and is not moved back
  t.run(1);
  EXPECT_EQ(t.robot(1).posX, 100);
  EXPECT_EQ(t.robot(2).posX, 125);
}

TEST(Collision, IconAndSoundsFollowTheRobots) {
  Pair t;
  t.place(1, 100, 100);
  t.place(2, 110, 100);
  t.robot(1).autoIcons.collision = true;
  t.robot(2).ownSounds = 1u << vm::kOwnCollisionSound;
  t.run(1);
  EXPECT_EQ(t.robot(1).iconState, 100);
  EXPECT_EQ(t.robot(2).iconState, 0);
  // The other robot's collision sound wins, whichever robot registers the collision.
  EXPECT_EQ(t.observer.sounds, (std::vector<std::pair<int, int>>{{2, vm::kOwnCollisionSound}}));

  t.place(2, 200, 200);
  t.run(1);  // the event icon lasts one chronon
  EXPECT_EQ(t.robot(1).iconState, 0);
  EXPECT_EQ(t.observer.icons, (std::vector<std::pair<int, int>>{{1, 3}, {1, 0}}));
}

TEST(Collision, OutRobotsAreNotTouched) {
  Pair t;
  t.place(1, 100, 100);
  t.place(2, 110, 100);
  t.robot(2).status = vm::kOut;
  t.run(1);
  EXPECT_EQ(t.robot(1).damage, 100);
}

}  // namespace
}  // namespace brakmor::test
