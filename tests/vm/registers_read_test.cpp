// RECALL: what each readable register gives.

#include <gtest/gtest.h>

#include "support/robot_test.h"
#include "vm/registers.h"

namespace brakmor::test {
namespace {

using Stack = std::vector<std::int32_t>;
namespace reg = lang::reg;

// W is recalled before anything is stored in it and gives 0, then -3 after its own STORE.
TEST(RegisterRead, GeneralRegisters) {
  EXPECT_EQ(stackAfter("7 A' STORE A' RECALL 9 Z' STORE Z' RECALL W' RECALL -3 W' STORE W' RECALL SYNC"),
            (Stack{7, 9, 0, -3}));
}

// Upkeep and movement come before the program, so X reads 150 + 3 = 153 and Y reads 150 - 4 = 146.
// ID counts from 0 while the robot indexes here count from 1, hence 1 for robot 2.
TEST(RegisterRead, TheRobotsOwnState) {
  auto robots = idleRobots(1);
  robots.push_back(robotFromTokens(
      "X' RECALL Y' RECALL ENERGY' RECALL SHIELD' RECALL AIM' RECALL LOOK' RECALL SCAN' RECALL "
      "SPEEDX' RECALL SPEEDY' RECALL DAMAGE' RECALL CHRONON' RECALL CHANNEL' RECALL WALL' RECALL "
      "COLLISION' RECALL ID' RECALL KILLS' RECALL SYNC"));
  TestBattle t(robots);
  t.place(1, 50, 50);
  t.place(2, 150, 150);
  vm::RobotState& r = t.robot(2);
  r.energy = 80;  // +2 at upkeep
  r.damage = 70;
  r.maxShield = 100;
  r.shield = 41;  // -1 on chronon 0
  r.aim = 33;
  r.look = 44;
  r.scan = 55;
  r.speedX = 3;
  r.speedY = -4;
  t.state().kills[2] = 2;
  t.run(1);
  EXPECT_EQ(t.stack(2), (Stack{153, 146, 82, 40, 33, 44, 55, 3, -4, 70, 0, 1, 0, 0, 1, 2}));
}

TEST(RegisterRead, RegistersThatCannotBeRead) {
  for (const char* token : {"FIRE'", "MISSILE'", "NUKE'", "MOVEX'", "MOVEY'", "HELLBORE'",
                            "DRONE'", "MINE'", "LASER'", "BULLET'", "STUNNER'", "TOP'", "BOT'",
                            "LEFT'", "RIGHT'", "5", "-1", "19999"}) {
    SCOPED_TRACE(token);
    EXPECT_EQ(errorOf(std::string(token) + " RECALL"), "Variable not provided RECALL");
  }
  // These words go straight into the code in front of RECALL, and must stop the robot with the
  // same message as the named registers.
  for (const lang::InstructionWord w : {20342, 20351}) {
    vm::RobotEntry entry = robotFromTokens("RECALL");
    entry.code.insert(entry.code.begin(), w);
    TestBattle t({entry});
    t.run(1);
    ASSERT_EQ(t.observer.stops.size(), 1u);
    EXPECT_EQ(t.observer.stops[0].message, "Variable not provided RECALL");
  }
}

// Robots 1 and 4 stand 10 units apart and touch, while 2 and 3 are out of reach. FRIEND compares
// the teams of the two that touch: equal numbers give 1, even 0 and 0, and different ones give 0.
TEST(RegisterRead, CollisionAndFriend) {
  struct Case {
    int team1, team4;
    Stack expected;
  };
  for (const Case& c : {Case{0, 0, {1, 1}}, Case{1, 1, {1, 1}}, Case{1, 2, {1, 0}},
                        Case{0, 2, {1, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.team1 << " " << c.team4);
    auto robots = idleRobots(4);
    robots[0] = robotFromTokens("COLLISION' RECALL FRIEND' RECALL SYNC");
    robots[0].team = c.team1;
    robots[3].team = c.team4;
    TestBattle t(robots);
    t.place(1, 100, 100);
    t.place(2, 200, 50);
    t.place(3, 50, 200);
    t.place(4, 110, 100);
    t.run(1);
    EXPECT_EQ(t.stack(1), c.expected);  // 1, not the robot number 4
  }
  // Without a collision FRIEND gives 0 as well.
  EXPECT_EQ(stackAfter("COLLISION' RECALL FRIEND' RECALL SYNC"), (Stack{0, 0}));
}

// TEAMMATES leaves out the reader and robots that are out: robot 1 has just robot 2, and drops to
// 0 once that one is out. ROBOTS follows aliveCount, which the test sets by hand.
TEST(RegisterRead, RobotsAndTeammates) {
  EXPECT_EQ(stackAfter("ROBOTS' RECALL SYNC"), Stack{1});  // alone

  auto robots = idleRobots(5);
  robots[0].team = robots[1].team = 1;
  robots[2].team = 2;
  TestBattle t(robots);
  auto ctx = t.context();
  EXPECT_EQ(vm::readRegister(ctx, 1, reg::Robots).value, 5);
  EXPECT_EQ(vm::readRegister(ctx, 1, reg::Teammates).value, 1);
  EXPECT_EQ(vm::readRegister(ctx, 3, reg::Teammates).value, 0);
  EXPECT_EQ(vm::readRegister(ctx, 4, reg::Teammates).value, 1);  // robots without a team
  t.robot(2).status = vm::kOut;
  EXPECT_EQ(vm::readRegister(ctx, 1, reg::Teammates).value, 0);
  t.state().aliveCount = 3;
  EXPECT_EQ(vm::readRegister(ctx, 1, reg::Robots).value, 3);
  // 255 is a marker here, not a count, and must read as 1.
  t.state().aliveCount = 255;  // the end is scheduled
  EXPECT_EQ(vm::readRegister(ctx, 1, reg::Robots).value, 1);
}

// 20000 draws give about 56 for an inner value and 28 for 0 or 360. The bounds of 5 and 60 leave
// wide room around 28, so ordinary luck does not fail the test.
TEST(RegisterRead, RandomCoversZeroTo360) {
  TestBattle t(idleRobots(1));
  auto ctx = t.context();
  int lowest = 1000, highest = -1, zeros = 0, full = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::int32_t v = vm::readRegister(ctx, 1, reg::Random).value;
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    zeros += v == 0;
    full += v == 360;
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 360);
  // Both ends get half the share of the other values.
  EXPECT_GT(zeros, 5);
  EXPECT_LT(zeros, 60);
  EXPECT_GT(full, 5);
  EXPECT_LT(full, 60);
}

// Entries 0 and 51 lie outside the range and read 0. Entry 40 reads 9 in both modes, because a
// repeated battle still takes it from history and not from savedHistory.
TEST(RegisterRead, History) {
  const char* program =
      "5 HISTORY' SETPARAM HISTORY' RECALL 40 HISTORY' SETPARAM HISTORY' RECALL "
      "0 HISTORY' SETPARAM HISTORY' RECALL 51 HISTORY' SETPARAM HISTORY' RECALL SYNC";
  for (const bool repeat : {false, true}) {
    SCOPED_TRACE(repeat);
    vm::BattleSettings settings = attendedSettings();
    settings.repeatMode = repeat;
    TestBattle t({robotFromTokens(program)}, settings);
    t.kept.history[1][5] = 77;
    t.kept.savedHistory[1][5] = 66;
    t.kept.history[1][40] = 9;
    t.run(1);
    // A repeated battle reads the system entries saved before the battle it repeats.
    EXPECT_EQ(t.stack(1), (Stack{repeat ? 66 : 77, 9, 0, 0}));
  }
}

// Robots 2 and 3 begin with SYNC, so they read in the second chronon, after robot 1 has stored in
// the first. Channel 11 is out of range, and the 5 sent there reads back as 0.
TEST(RegisterRead, SignalsBelongToTeamsAndChannels) {
  auto robots = idleRobots(4);
  robots[0] = robotFromTokens("3 CHANNEL' STORE 42 SIGNAL' STORE 11 CHANNEL' STORE 5 SIGNAL' STORE SYNC");
  robots[1] = robotFromTokens(
      "SYNC 3 CHANNEL' STORE SIGNAL' RECALL 1 CHANNEL' STORE SIGNAL' RECALL "
      "11 CHANNEL' STORE SIGNAL' RECALL SYNC");
  robots[2] = robotFromTokens("SYNC 3 CHANNEL' STORE SIGNAL' RECALL SYNC");
  robots[3] = robotFromTokens("7 SIGNAL' STORE SYNC 3 CHANNEL' STORE SIGNAL' RECALL SYNC");
  robots[0].team = robots[1].team = 1;
  robots[2].team = 2;
  TestBattle t(robots);
  t.run(2);
  EXPECT_EQ(t.stack(2), (Stack{42, 0, 0}));
  EXPECT_EQ(t.stack(3), Stack{0});  // another team's signals
  EXPECT_EQ(t.stack(4), Stack{0});  // no team: nothing is kept
  // Both indexes are one less than the program's numbers: team 1 is row 0 and channel 3 is column
  // 2.
  EXPECT_EQ(t.state().signals[0][2], 42);
}

}  // namespace
}  // namespace brakmor::test
