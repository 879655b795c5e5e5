// Robots leaving the battle: causes and labels, kill credit, the end schedule, fragments,
// and what the no-display engine does differently.

#include "arena/the_fallen.h"

#include <gtest/gtest.h>

#include "support/robot_test.h"

namespace brakmor::test {
namespace {

// Counts down once per chronon, then DROPs from an empty stack in chronon 10.
constexpr const char* kFailsInChronon10 =
    "11 0 VSTORE   0 VRECALL 1 - DUP 0 VSTORE 0 = 17 IFG SYNC 3 JUMP   DROP";

// Idle robots spread out in the middle of the arena, far from walls and each other.
struct Field : TestBattle {
  explicit Field(std::vector<vm::RobotEntry> robots, vm::BattleSettings settings = attendedSettings())
      : TestBattle(std::move(robots), settings) {
    spreadOut();
  }
};

TEST(TakingOut, CausesLabelsAndCredit) {
  Field dead(idleRobots(3));
  dead.fallAt(2, 5, 3);
  EXPECT_EQ(dead.state().removal[2], vm::Removal::Dead);
  EXPECT_EQ(dead.state().deathTime[2], 5);
  EXPECT_EQ(dead.state().kills[3], 1);
  EXPECT_EQ(dead.robot(2).posX, -200);
  EXPECT_EQ(dead.robot(2).energy, -10);
  EXPECT_EQ(dead.state().aliveCount, 2);
  EXPECT_EQ(arena::removalLabel(vm::Removal::Dead, 5), "Dead - Time: 5");

  Field overloaded(idleRobots(3));
  overloaded.robot(1).energy = -250;
  overloaded.run(1);
  EXPECT_EQ(overloaded.state().removal[1], vm::Removal::Overloaded);
  EXPECT_EQ(overloaded.robot(1).lastHitBy, vm::kTakenOutByOverload);
  EXPECT_EQ(arena::removalLabel(vm::Removal::Overloaded, 0), "Overloaded - Time: 0");

  auto robots = idleRobots(3);
  robots[0] = robotFromTokens("SYNC SYNC SYNC DROP");
  Field buggy(robots);
  buggy.run(4);
  EXPECT_EQ(buggy.state().removal[1], vm::Removal::Buggy);
  EXPECT_EQ(buggy.state().deathTime[1], 3);
  EXPECT_EQ(buggy.robot(1).lastHitBy, vm::kTakenOutByError);
  EXPECT_EQ(arena::removalLabel(vm::Removal::Buggy, 3), "Buggy - Time: 3");
}

// The victim may have finished itself at a wall or in a collision; nobody else, a buggy
// killer or a teammate earns nothing either.
TEST(TakingOut, KillCreditExceptions) {
  struct Case {
    const char* what;
    int startDamage;  // before this chronon's blows
    bool atWall, colliding;
    int hitBy;
    std::vector<int> teams;
    bool killerBuggy;
    bool credited;
  };
  const Case cases[] = {
      {"wall leaves -3", 2, true, false, 3, {}, false, false},
      {"wall leaves -5", 0, true, false, 3, {}, false, true},
      {"collision leaves 0", 1, false, true, 3, {}, false, false},
      {"collision leaves -1", 0, false, true, 3, {}, false, true},
      {"own hit", 0, false, false, 1, {}, false, false},
      {"buggy killer", 0, false, false, 3, {}, true, false},
      {"teammate", 0, false, false, 3, {1, 2, 1}, false, false},
      {"other team", 0, false, false, 3, {1, 2, 2}, false, true},
      {"killer without team", 0, false, false, 3, {1, 2, 0}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Field t(idleRobots(3, c.teams));
    if (c.atWall) t.place(1, 5, 150);
    if (c.colliding) t.place(2, 50, 150);  // robot 1 stands at 40
    if (c.killerBuggy) t.robot(3).scan = 9999;
    t.robot(1).damage = c.startDamage;
    t.robot(1).lastHitBy = c.hitBy;
    t.run(1);
    ASSERT_EQ(t.state().removal[1], vm::Removal::Dead);
    EXPECT_EQ(t.state().kills[3], c.credited ? 1 : 0);
    EXPECT_EQ(t.robot(1).lastHitBy, c.credited ? 3 : vm::kNoKillCredit);
  }
}

TEST(TakingOut, TheEndComesTwentyChrononsAfterTheLastContestantFalls) {
  struct Case {
    vm::ScoringRule scoring;
    const char* how;
    int end;
  };
  const Case cases[] = {
      {vm::ScoringRule::Standard, "dead", 30},     {vm::ScoringRule::Standard, "overload", 30},
      {vm::ScoringRule::Standard, "error", 30},    {vm::ScoringRule::Legacy, "dead", 30},
      {vm::ScoringRule::Legacy, "overload", 28},   {vm::ScoringRule::Legacy, "error", 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.how << (c.scoring == vm::ScoringRule::Legacy ? " legacy" : ""));
    vm::BattleSettings settings = attendedSettings();
    settings.scoring = c.scoring;
    auto robots = idleRobots(2);
    if (std::string(c.how) == "error") robots[1] = robotFromTokens(kFailsInChronon10);
    Field t(robots, settings);
    if (std::string(c.how) == "error") {
      t.run(11);  // the robot's DROP fails in chronon 10
    } else if (std::string(c.how) == "overload") {
      t.run(10);
      t.robot(2).energy = -300;
      t.run(1);
    } else {
      t.fallAt(2, 10, 1);
    }
    ASSERT_EQ(t.state().deathTime[2], 10);
    EXPECT_EQ(t.state().chrononLimit, c.end);
    EXPECT_EQ(t.battle().run(), arena::BattleEnd::ChrononLimit);
    EXPECT_EQ(t.state().chronon, c.end);
  }
}

TEST(TakingOut, ALoneRobotsBattleEndsTwentyChrononsAfterItFalls) {
  Field t(idleRobots(1));
  t.fallAt(1, 7, 1);
  EXPECT_EQ(t.state().chrononLimit, 27);
}

// Teams 1 and 2 and a robot without a team: three sides; the battle ends when one side is
// gone, even with robots left on both others.
TEST(TakingOut, ASideWithNobodyLeftEndsTheBattle) {
  Field t(idleRobots(5, {1, 1, 2, 2, 0}));
  t.fallAt(1, 3, 5);
  EXPECT_EQ(t.state().chrononLimit, 1500);
  EXPECT_EQ(t.state().aliveCount, 4);
  t.fallAt(5, 6, 3);
  EXPECT_EQ(t.state().chrononLimit, 26);
  EXPECT_EQ(t.state().aliveCount, 255);
}

// Once the end is scheduled, later removals within the 20 chronons neither move it nor
// change the count robots read, even when one of them empties another side. Robot 3
// pushes what ROBOTS' reads every chronon.
TEST(TakingOut, RemovalsAfterTheEndIsScheduledLeaveItWhereItIs) {
  struct Case {
    const char* what;
    int first, second;  // the chronons in which robots 1 and 2 (team 1) fall
  };
  const Case cases[] = {
      {"a side left with one robot, then emptied", 10, 14},
      {"a side emptied in one chronon", 12, 12},
      {"the last chronon before the end", 25, 25},
  };
  for (const bool display : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (display ? "" : ", no display"));
      vm::BattleSettings settings = attendedSettings();
      settings.display = display;
      auto robots = idleRobots(5, {1, 1, 2, 2, 0});
      robots[2].code = robotFromTokens("ROBOTS' RECALL SYNC 0 JUMP").code;
      Field t(robots, settings);
      t.robot(2).intVector[vm::kIntTeammates] = 40;
      t.robot(2).intParam[vm::kIntTeammates] = 1;
      t.fallAt(5, 6, 3);  // the side without a team is gone
      ASSERT_EQ(t.state().chrononLimit, 26);
      t.run(c.first - t.state().chronon);
      t.robot(1).damage = 0;
      t.robot(1).lastHitBy = 4;
      if (c.second == c.first) {
        t.robot(2).damage = 0;
        t.robot(2).lastHitBy = 3;
      }
      t.run(1);
      if (c.second != c.first) {
        EXPECT_EQ(t.robot(2).queueCount, 1);  // its teammate still hears of it
        t.fallAt(2, c.second, 3);
      }
      EXPECT_EQ(t.state().deathTime[1], c.first);
      EXPECT_EQ(t.state().deathTime[2], c.second);
      EXPECT_EQ(t.state().removal[2], vm::Removal::Dead);
      EXPECT_EQ(t.state().kills[3], 2);
      EXPECT_EQ(t.state().kills[4], 1);
      EXPECT_EQ(t.state().aliveCount, 255);
      EXPECT_EQ(t.state().chrononLimit, 26);
      EXPECT_EQ(t.battle().run(), arena::BattleEnd::ChrononLimit);
      EXPECT_EQ(t.state().chronon, 26);
      std::vector<std::int32_t> robotsRead(7, 5);  // chronons 0..6
      robotsRead.resize(26, 1);
      EXPECT_EQ(t.stack(3), robotsRead);
    }
  }
}

TEST(TakingOut, FragmentsCountDownForTwentyFourChronons) {
  Field t(idleRobots(3));
  t.fallAt(2, 0, 1);
  EXPECT_EQ(t.robot(2).status, vm::kFragmentsStart);
  t.run(23);
  EXPECT_EQ(t.robot(2).status, vm::kFragmentsLast);
  t.run(1);
  EXPECT_EQ(t.robot(2).status, vm::kGone);
  EXPECT_EQ(t.observer.fragmentSteps, 24);
  EXPECT_EQ(t.observer.fragmentHides, 1);

  vm::BattleSettings headless = attendedSettings();
  headless.display = false;
  Field h(idleRobots(3), headless);
  h.fallAt(2, 0, 1);
  EXPECT_EQ(h.robot(2).status, vm::kGone);
  EXPECT_EQ(h.observer.fragmentSteps, 0);
}

// Robots 1 and 2 of one team fall in the same chronon. With a display both are out
// before either is taken out, so robot 1's departure already leaves its team empty and
// calls robot 2's TEAMMATES' handler (count 0); without one robot 2 still counts as
// running then, and only its own departure calls it.
TEST(TakingOut, WithoutDisplayTheFallenLeaveOneByOne) {
  for (const bool display : {true, false}) {
    SCOPED_TRACE(display);
    vm::BattleSettings settings = attendedSettings();
    settings.display = display;
    Field t(idleRobots(3, {1, 1, 2}), settings);
    t.robot(2).intVector[vm::kIntTeammates] = 40;
    t.robot(2).intParam[vm::kIntTeammates] = 0;
    t.robot(1).damage = 0;
    t.robot(2).damage = 0;
    t.run(1);
    EXPECT_EQ(t.robot(2).queueCount, display ? 2 : 1);
    EXPECT_EQ(t.state().chrononLimit, 20);
  }
}

// The removal label is the window's, not a drawing: the engine without display reports it
// too (the fragments go with the robot at once there).
TEST(TakingOut, TheRemovalIsReportedWithAndWithoutDisplay) {
  for (const bool display : {true, false}) {
    SCOPED_TRACE(display);
    vm::BattleSettings settings = attendedSettings();
    settings.display = display;
    Field t(idleRobots(3), settings);
    t.fallAt(2, 4, 1);
    EXPECT_EQ(t.observer.takenOut, std::vector<int>{2});
    EXPECT_EQ(t.observer.fragmentHides, display ? 0 : 1);
  }
}

TEST(TakingOut, DeathIconAndSound) {
  Field t(idleRobots(3));
  t.robot(2).autoIcons.death = true;
  t.fallAt(2, 0, 1);
  EXPECT_EQ(t.observer.icons, (std::vector<std::pair<int, int>>{{2, 2}}));
  EXPECT_EQ(t.observer.sounds,
            (std::vector<std::pair<int, int>>{{0, static_cast<int>(vm::StandardSound::Death)}}));
  EXPECT_EQ(t.observer.takenOut, std::vector<int>{2});
}

}  // namespace
}  // namespace brakmor::test
