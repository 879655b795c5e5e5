// The end of a battle: kill revocation, survival points in every case, points totals,
// history entries, repeat mode, the log, and how the player's answers end a battle.

#include "arena/battle_end.h"

#include <gtest/gtest.h>

#include "support/robot_test.h"

namespace brakmor::test {
namespace {

using Points = std::vector<std::int32_t>;

// The chronon limit is left at its default. Under it a battle in which nobody falls runs 1500
// chronons.
vm::BattleSettings headless(vm::ScoringRule scoring = vm::ScoringRule::Standard) {
  vm::BattleSettings s;
  s.display = false;
  s.unattended = true;
  s.scoring = scoring;
  return s;
}

// hitBy is the slot credited with the fall. With overload set it is ignored: the robot then goes
// out through its energy, and its damage is left alone.
struct Fall {
  int robot, chronon, hitBy;
  bool overload = false;
};

// A battle of idle robots in which the given robots fall, played to its end.
struct Scripted : TestBattle {
  // The falls must be listed by ascending chronon, because each one is reached by running the
  // difference from the chronon the battle already stands at.
  Scripted(std::vector<vm::RobotEntry> robots, std::vector<Fall> falls,
           vm::BattleSettings settings = headless())
      : TestBattle(std::move(robots), settings) {
    spreadOut();
    // Falls listed for the same chronon happen together.
    for (std::size_t i = 0; i < falls.size(); ++i) {
      const Fall& f = falls[i];
      // Zero for a fall in the same chronon as the one before it, and also for a fall in the very
      // next chronon: after a fall in 10 and its run(1) the battle already stands at 11.
      run(f.chronon - state().chronon);
      if (f.overload) {
        robot(f.robot).energy = -300;
      } else {
        robot(f.robot).damage = 0;
        robot(f.robot).lastHitBy = f.hitBy;
      }
      // The battle moves on only after the last fall of a chronon. For falls in 40 and 40 the
      // first sets its robot up without running, the second runs zero chronons and sets up its
      // own, and one run(1) then takes both out with the same death time, which is what makes a
      // tie.
      if (i + 1 == falls.size() || falls[i + 1].chronon != f.chronon) run(1);
    }
    result = finish();
  }
  // Slots count from 1 but the vector from 0, so the expected lists below begin with robot 1. Its
  // length is the number of robots in the battle, not the number of slots.
  Points survival() const {
    Points p;
    for (int k = 1; k <= result.robotCount; ++k) p.push_back(result.robots[k].survivalPoints);
    return p;
  }
  arena::BattleResult result;
};

TEST(BattleEnd, TwoRobotsOneSurvives) {
  vm::KeptAcrossBattles before;
  Scripted t(idleRobots(2), {{2, 10, 1}});
  const arena::BattleResult& r = t.result;
  EXPECT_EQ(r.end, arena::BattleEnd::ChrononLimit);
  // The fall in chronon 10 brings the end forward: 20 more chronons are played instead of the rest
  // of the 1500. The end is still reported as the chronon limit.
  EXPECT_EQ(r.chronons, 30);
  EXPECT_TRUE(r.robots[1].running);
  EXPECT_EQ(r.robots[1].deathTime, vm::kStillRunning);
  EXPECT_EQ(r.robots[2].removal, vm::Removal::Dead);
  EXPECT_EQ(r.robots[2].deathTime, 10);
  EXPECT_EQ(r.robots[2].killer, 1);
  EXPECT_EQ(r.robots[1].kills, 1);
  EXPECT_EQ(t.survival(), (Points{1, 0}));
  EXPECT_EQ(r.pointsTotal[1], 2);  // one survival point and one kill
  EXPECT_EQ(r.pointsTotal[2], 0);

  const auto& h1 = t.kept.history[1];
  const auto& h2 = t.kept.history[2];
  const auto& h5 = t.kept.history[5];  // an empty slot counts the battle too
  // Entry 6 stays 0 because a robot fell. Entry 9 is 100 for the untouched robot and 0 for both
  // the fallen one and the empty slot. Entries 10 and 11 both hold this battle's 30 chronons.
  EXPECT_EQ((Points{h1[1], h1[2], h1[3], h1[4], h1[5], h1[6], h1[9], h1[10], h1[11]}),
            (Points{1, 1, 1, 1, 1, 0, 100, 30, 30}));
  EXPECT_EQ((Points{h2[1], h2[2], h2[4], h2[9], h2[10]}), (Points{1, 0, 0, 0, 30}));
  EXPECT_EQ((Points{h5[1], h5[9], h5[10]}), (Points{1, 0, 30}));
}

TEST(BattleEnd, TotalsAndHistoryAccumulateAndTheSavedCopyFollows) {
  vm::KeptAcrossBattles kept;
  vm::Random random(4);
  const auto robots = idleRobots(2);
  arena::playBattle(robots, headless(), kept, random);
  // Passing the same kept again is what carries the totals over. A fresh one would start both
  // counts from zero.
  const arena::BattleResult second = arena::playBattle(robots, headless(), kept, random);
  EXPECT_EQ(second.chronons, 1500);
  // One survival point from each battle; with no falls there are no kills to add.
  EXPECT_EQ(second.pointsTotal[1], 2);
  EXPECT_EQ(kept.history[1][1], 2);
  EXPECT_EQ(kept.history[1][5], 2);
  EXPECT_EQ(kept.history[1][6], 1);  // nobody fell
  // Entry 11 is a sum, 1500 + 1500, whereas the saved copy checked below still holds the first
  // 1500.
  EXPECT_EQ(kept.history[1][11], 3000);
  EXPECT_EQ(kept.savedHistory[1][1], 1);  // as it was before the second battle
  EXPECT_EQ(kept.savedHistory[1][11], 1500);

  kept.resetHistory();
  EXPECT_EQ(kept.pointsTotal[1], 0);
  EXPECT_EQ(kept.history[1][1], 0);
  EXPECT_EQ(kept.savedHistory[1][1], 1);  // the copy stays
}

TEST(BattleEnd, SurvivalWithoutTeams) {
  struct Case {
    const char* what;
    int robots;
    std::vector<Fall> falls;
    Points expected;
  };
  // With fewer than six robots each survivor gets 1 point and the fallen get none. With six, each
  // survivor gets 3 and the latest to fall share what is left: behind one survivor the last to
  // fall gets 2 and the one before it 1, but if those two tie they get 1 each. Behind two
  // survivors only a single last faller gets 1, and a tie there gives nothing.
  const Case cases[] = {
      {"one robot, fallen", 1, {{1, 5, 1}}, {0}},
      {"three, two left", 3, {{3, 5, 1}}, {1, 1, 0}},
      {"five, one left", 5, {{2, 5, 1}, {3, 6, 1}, {4, 7, 1}, {5, 8, 1}}, {1, 0, 0, 0, 0}},
      {"six, all survive", 6, {}, {3, 3, 3, 3, 3, 3}},
      {"six, one at a time", 6, {{2, 10, 1}, {3, 20, 1}, {4, 30, 1}, {5, 40, 1}, {6, 50, 1}},
       {3, 0, 0, 0, 1, 2}},
      {"six, two survivors", 6, {{3, 10, 1}, {4, 20, 1}, {5, 30, 1}, {6, 40, 1}},
       {3, 3, 0, 0, 0, 1}},
      {"six, a tie after the survivors", 6, {{3, 10, 1}, {4, 20, 1}, {5, 40, 1}, {6, 40, 1}},
       {3, 3, 0, 0, 0, 0}},
      {"six, one survivor and a tie", 6, {{2, 10, 1}, {3, 20, 1}, {4, 30, 1}, {5, 40, 1}, {6, 40, 1}},
       {3, 0, 0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scripted t(idleRobots(c.robots), c.falls);
    EXPECT_EQ(t.survival(), c.expected);
  }
  Scripted allSix(idleRobots(6), {});
  EXPECT_EQ(allSix.kept.history[4][6], 1);
}

TEST(BattleEnd, SurvivalInTeamBattles) {
  struct Case {
    const char* what;
    std::vector<int> teams;
    std::vector<Fall> falls;
    Points expected;
  };
  const std::vector<int> six = {1, 1, 1, 2, 2, 2};
  // In the battles of two threes, robots 1 and 4 lead. A leader still standing when the other has
  // fallen gets 10, and every other robot still standing gets 1. With both leaders up or both down
  // there is no 10. Pairs have no such bonus. An overload in the second team costs only that team
  // its points, but one in the first team leaves both teams with none.
  const Case cases[] = {
      {"robot 4 falls", six, {{4, 10, 1}}, {10, 1, 1, 0, 1, 1}},
      {"robot 1 falls", six, {{1, 10, 4}}, {0, 1, 1, 10, 1, 1}},
      {"both leaders live", six, {{2, 10, 4}}, {1, 0, 1, 1, 1, 1}},
      {"both leaders fall", six, {{1, 10, 4}, {4, 11, 2}}, {0, 1, 1, 0, 1, 1}},
      {"overload among 1..3", six, {{2, 10, 0, true}}, {0, 0, 0, 0, 0, 0}},
      {"overload among 4..6", six, {{5, 10, 0, true}}, {1, 1, 1, 0, 0, 0}},
      {"pairs", {1, 1, 2, 2}, {{3, 10, 1}}, {1, 1, 0, 1}},
      {"pairs, overload in the second", {1, 1, 2, 2}, {{4, 10, 0, true}}, {1, 1, 0, 0}},
      {"pairs, overload in the first", {1, 1, 2, 2}, {{1, 10, 0, true}}, {0, 0, 0, 0}},
      {"five robots: the fifth gets nothing", {1, 1, 2, 2, 3}, {}, {1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The number of robots follows from the length of the team list, so a case cannot name one
    // without the other.
    Scripted t(idleRobots(static_cast<int>(c.teams.size()), c.teams), c.falls);
    EXPECT_EQ(t.survival(), c.expected);
  }

  Scripted mates(idleRobots(6, six), {{2, 10, 4}});
  EXPECT_EQ(mates.kept.history[1][7], 1);  // robot 3 still with it
  // The robot itself is not counted: robot 4 has 5 and 6 beside it, so a whole team of three gives
  // 2.
  EXPECT_EQ(mates.kept.history[4][7], 2);
  EXPECT_EQ(mates.kept.history[4][8], 2);
  Scripted noTeams(idleRobots(3), {});
  EXPECT_EQ(noTeams.kept.history[1][7], 0);  // written only in team battles
}

// Robot 2 kills robot 1 (the victim) and falls itself; robot 3 survives and killed robot 2.
TEST(BattleEnd, KillsAreRevokedUnlessTheKillerLivedLongEnough) {
  struct Case {
    const char* what;
    vm::ScoringRule scoring;
    Fall killerFalls;
    int victimFalls;
    int killsOf2;
  };
  const auto standard = vm::ScoringRule::Standard, legacy = vm::ScoringRule::Legacy;
  // Each limit is tested from both sides. Under Standard scoring the killer may fall up to 20
  // chronons before its victim: 30 - 10 keeps the kill, 31 - 10 loses it. An overloaded killer
  // loses it even at 20. Under Legacy scoring the killer must outlive the victim by at least 20:
  // 30 - 10 is enough, 29 - 10 is not.
  const Case cases[] = {
      {"died 20 before its victim", standard, {2, 10, 3}, 30, 1},
      {"died 21 before its victim", standard, {2, 10, 3}, 31, 0},
      {"overloaded before its victim", standard, {2, 10, 0, true}, 30, 0},
      {"legacy: outlived its victim by 20", legacy, {2, 30, 3}, 10, 1},
      {"legacy: outlived its victim by 19", legacy, {2, 29, 3}, 10, 0},
      {"legacy: died after its victim's fall", legacy, {2, 12, 3}, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Robot 1 is always put down with robot 2 as its last hitter, even where robot 2 is already
    // out by then, so the credit itself never depends on the order of the falls.
    std::vector<Fall> falls = {c.killerFalls, {1, c.victimFalls, 2}};
    // Scripted needs its falls in ascending order, and in the legacy cases the victim falls first.
    if (c.victimFalls < c.killerFalls.chronon) std::swap(falls[0], falls[1]);
    Scripted t(idleRobots(3), falls, headless(c.scoring));
    // The battle state keeps the kill as it was credited, while the result holds what is left
    // after revocation. Without this check a 0 below could also mean that the kill was never
    // credited.
    ASSERT_EQ(t.state().kills[2], 1);  // credited when robot 1 fell
    EXPECT_EQ(t.result.robots[2].kills, c.killsOf2);
    EXPECT_EQ(t.kept.history[2][2], c.killsOf2);
  }
  // A surviving killer always keeps its kill.
  Scripted survivor(idleRobots(3), {{1, 10, 3}}, headless(legacy));
  EXPECT_EQ(survivor.result.robots[3].kills, 1);
}

TEST(BattleEnd, RepeatModeRecordsNothing) {
  vm::BattleSettings repeat = headless();
  repeat.repeatMode = true;
  Scripted t(idleRobots(2), {{2, 10, 1}}, repeat);
  // The result still reports the kill; only what is kept across battles stays untouched.
  EXPECT_EQ(t.result.robots[1].kills, 1);
  EXPECT_EQ(t.result.pointsTotal[1], 0);
  EXPECT_EQ(t.kept.history[1][1], 0);
  EXPECT_EQ(t.kept.history[1][9], 0);
}

TEST(BattleEnd, TheLogRecordsEachBattle) {
  vm::KeptAcrossBattles kept;
  kept.log.enabled = true;
  // Room for three records, of which the two battles below use the first two.
  kept.log.records.resize(3);
  vm::Random random(5);
  auto robots = idleRobots(2);
  robots[0].name = "Alpha";
  robots[1].name = "Beta";
  vm::BattleSettings legacy = headless(vm::ScoringRule::Legacy);
  {
    arena::Battle b(robots, legacy, kept, random);
    // Set before the first chronon runs, so robot 2 goes out in chronon 0.
    b.state().robot(2).energy = -300;
    // The log is read only after finish, which is given the end that run returned.
    b.finish(b.run());
  }
  ASSERT_EQ(kept.log.count, 1);
  const vm::LogRecord& r = kept.log.records[0];
  EXPECT_EQ(r.name[1], "Alpha");
  EXPECT_EQ(r.name[2], "Beta");
  EXPECT_EQ(r.name[3], "");
  // An overload has no killer, so a marker stands where a robot's slot would be.
  EXPECT_EQ(r.killer[2], vm::kTakenOutByOverload);
  EXPECT_EQ(r.deathTime[1], vm::kStillRunning);
  EXPECT_EQ(r.deathTime[2], -2);  // fell in chronon 0, two earlier under Legacy scoring
  EXPECT_EQ(r.killPoints[1], 0);
  EXPECT_EQ(r.survivalPoints[1], 1);

  // A repeated battle fills the next record but does not count it, so the battle after it
  // fills the same record again.
  vm::BattleSettings repeat = legacy;
  repeat.repeatMode = true;
  arena::playBattle(robots, repeat, kept, random);
  EXPECT_EQ(kept.log.count, 1);
  EXPECT_EQ(kept.log.records[1].deathTime[2], vm::kStillRunning);
  // Both robots stood to the end, which would earn a point each in an ordinary battle, but a
  // repeated one logs none.
  EXPECT_EQ(kept.log.records[1].survivalPoints[1], 0);
}

TEST(BattleEnd, TheAnswerToABugAlert) {
  struct Case {
    vm::ErrorAnswer answer;
    arena::BattleEnd end;
    std::int32_t total;
  };
  for (const Case c : {Case{vm::ErrorAnswer::StopBattle, arena::BattleEnd::Stopped, 1},
                       Case{vm::ErrorAnswer::ShowInEditor, arena::BattleEnd::Abandoned, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.end));
    // SYNC ends robot 2's turn in chronon 0. In chronon 1 the number is pushed, the first DROP
    // takes it and the second finds the stack empty. Only chronon 0 is complete when the battle
    // ends, hence the count of 1 below.
    TestBattle t({robotFromTokens(kIdle), robotFromTokens("SYNC 1 DROP DROP")});
    t.observer.errorAnswers.push_back(c.answer);
    const arena::BattleResult r = t.finish();
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.chronons, 1);
    // Stopping still scores the battle, while going to the editor leaves both totals and history
    // as they were.
    EXPECT_EQ(r.pointsTotal[1], c.total);  // survival point for robot 1 only when scored
    EXPECT_EQ(t.kept.history[1][1], c.total);
    if (c.end == arena::BattleEnd::Abandoned) {
      EXPECT_EQ(r.editorRobot, 2);
      EXPECT_EQ(r.gotoInstNr, 4);  // the second DROP, counted from 1
    }
  }
}

TEST(Reports, BugAlertTextByteForByte) {
  vm::RobotEntry crasher = robotFromTokens("5 0 /");
  crasher.name = "Crasher";
  TestBattle t({robotFromTokens(kIdle), crasher});
  t.run(1);
  ASSERT_EQ(t.observer.stops.size(), 1u);
  // The alert counts instructions from 0, so the slash, third in the program, is No. 2, while the
  // processor already stands one past it at 3. The editor's number in the test above counts from 1
  // instead.
  EXPECT_EQ(t.observer.stops[0].alert,
            "Division by zero /\nInstruction No. 2\n\nCrasher\t(Robot Numer 2)\rChronon 0\t\t"
            "Processor Position 3\n\r\rWould you like to have the instruction that caused this "
            "crash highlighted?\r(Press cancel to stop the battle.)");
}

TEST(Reports, MoveAndShootTextAndSwitchingItOff) {
  vm::BattleSettings strict = attendedSettings();
  strict.moveAndShootAllowed = false;
  vm::RobotEntry mover = robotFromTokens("5 MOVEX' STORE 10 FIRE' STORE SYNC 0 JUMP");
  mover.name = "Mover";
  TestBattle t({mover, robotFromTokens(kIdle)}, strict);
  t.spreadOut();
  t.run(1);
  ASSERT_EQ(t.observer.violationReports.size(), 1u);
  // The move comes first in the program, so the shot is the second operation. The STORE that
  // completes it is instruction 5 counted from 0.
  EXPECT_EQ(t.observer.violationReports[0],
            "A robot can not move and shoot in the same chronon. The energy for the second "
            "operation is lost.\n\nMover\t(Robot Numer 1)\rInstruction No. 5\nChronon 0\t\t"
            "Processor Position 6\r\rWould you like to disable Move and Shoot messages?");
  t.observer.disableMoveAndShoot = true;
  // Chronon 1 brings the second violation and with it the answer Yes; chronon 2 breaks the rule
  // again but is no longer reported. Without the answer there would be three.
  t.run(2);
  EXPECT_EQ(t.observer.violations.size(), 2u);  // the answer Yes silences the rest
  EXPECT_FALSE(t.state().showMoveAndShootMessages);
}

}  // namespace
}  // namespace brakmor::test
