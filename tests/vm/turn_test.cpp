// A robot's turn: how many instructions it gets, what costs none, who runs and in which
// order, and what an error or a question does to the battle.

#include <gtest/gtest.h>

#include "support/robot_test.h"

namespace brakmor::test {
namespace {

using Stack = std::vector<std::int32_t>;
using lang::op::Beep;

hardware::HardwareSpec speed(int proSpeed) {
  hardware::HardwareSpec hw;
  hw.proSpeed = proSpeed;
  return hw;
}

// The budget of 5 goes to the five numbers pushed; ICON1, SND0, BEEP and PRINT take nothing from
// it, so 6 is left for the next turn. PRINT leaves its 3 on the stack.
TEST(Turn, ZeroTimeInstructionsLeaveTheCountUnchanged) {
  TestBattle t({robotFromTokens("ICON1 SND0 BEEP 1 2 3 PRINT 4 5 6", speed(5))});
  t.run(1);
  EXPECT_EQ(t.stack(1), (Stack{1, 2, 3, 4, 5}));
  EXPECT_EQ(t.robot(1).iconState, 10);  // ICON1 is told apart from the automatic shield icon
  EXPECT_EQ(t.observer.icons, (std::vector<std::pair<int, int>>{{1, 1}}));
  // The first number of each pair is the robot for SND0, but 0 for BEEP, although the same robot
  // ran it.
  EXPECT_EQ(t.observer.sounds,
            (std::vector<std::pair<int, int>>{{1, 0}, {0, static_cast<int>(vm::StandardSound::Beep)}}));
  EXPECT_EQ(t.observer.printed, Stack{3});
}

TEST(Turn, ProcessorSpeedAndSync) {
  TestBattle t({robotFromTokens("1 2 3 4 5 6 7 8 9 10 11 12", speed(5))});
  t.run(2);
  EXPECT_EQ(t.stack(1), (Stack{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // ip is the index of the last word run, not of the next: two turns of 5 run words 0 to 9.
  EXPECT_EQ(t.robot(1).ip, 9);

  // SYNC ends the turn at once; the turn's remaining instructions are lost.
  TestBattle s({robotFromTokens("SYNC 1 2 SYNC 3")});
  s.run(1);
  EXPECT_EQ(s.stack(1), Stack{});
  s.run(1);
  EXPECT_EQ(s.stack(1), (Stack{1, 2}));
}

TEST(Turn, SoundsOnlyWithTheSwitchOn) {
  vm::BattleSettings quiet = attendedSettings();
  quiet.soundsOn = false;
  TestBattle t({robotFromTokens("SND3 BEEP SYNC")}, quiet);
  t.run(1);
  EXPECT_TRUE(t.observer.sounds.empty());
}

// The words are replaced while the battle is set up, before the first chronon. BEEP costs no time,
// so the five numbers still fit the budget of 5, and with DEBUG gone no robot is picked for
// debugging.
TEST(Turn, WithoutDisplayIconsSoundsAndDebugBecomeSilentBeeps) {
  vm::BattleSettings headless = attendedSettings();
  headless.display = false;
  TestBattle t({robotFromTokens("ICON3 SND2 DEBUG BEEP 1 2 3 4 5 6", speed(5))}, headless);
  EXPECT_EQ(t.robot(1).code[0], Beep);
  EXPECT_EQ(t.robot(1).code[1], Beep);
  EXPECT_EQ(t.robot(1).code[2], Beep);
  t.run(1);
  EXPECT_EQ(t.stack(1), (Stack{1, 2, 3, 4, 5}));
  EXPECT_EQ(t.robot(1).iconState, 0);
  EXPECT_TRUE(t.observer.icons.empty());
  EXPECT_TRUE(t.observer.sounds.empty());
  EXPECT_EQ(t.kept.debugRobot, 0);
}

// An ip of -1 means that no word has run. Energy 0 is still too little: the first chronon passes
// idle at 0, and the second runs the robot at 2.
TEST(Turn, RobotsWithoutEnergyOrStunnedDoNothing) {
  TestBattle t({robotFromTokens("1 SYNC 0 JUMP")});
  t.robot(1).energy = -2;  // upkeep brings it to 0
  t.run(1);
  EXPECT_EQ(t.robot(1).ip, -1);
  EXPECT_EQ(t.robot(1).sp, 0);
  t.run(1);  // energy 2
  EXPECT_EQ(t.robot(1).sp, 1);

  TestBattle s({robotFromTokens("1 SYNC 0 JUMP")});
  // Two chronons count the stun down to 0 and both pass without a turn; the robot runs in the
  // third.
  s.robot(1).stunned = 2;
  s.run(2);
  EXPECT_EQ(s.robot(1).ip, -1);
  EXPECT_EQ(s.robot(1).stunned, 0);
  s.run(1);
  EXPECT_EQ(s.robot(1).sp, 1);
}

// Each robot prints its own number, so the order of the prints is the turn order.
TEST(Turn, OrderAlternatesFromBattleToBattle) {
  const std::vector<vm::RobotEntry> robots = {robotFromTokens("1 PRINT SYNC"),
                                              robotFromTokens("2 PRINT SYNC"),
                                              robotFromTokens("3 PRINT SYNC")};
  // The battles below share these two; with a fresh pair for each, no battle could know the order
  // of the one before.
  vm::KeptAcrossBattles kept;
  vm::Random random(3);
  std::vector<Stack> orders;
  for (int battle = 0; battle < 3; ++battle) {
    RecordingObserver observer;
    arena::Battle b(robots, attendedSettings(), kept, random, observer);
    b.runChronon();
    orders.push_back(observer.printed);
  }
  EXPECT_EQ(orders, (std::vector<Stack>{{3, 2, 1}, {1, 2, 3}, {3, 2, 1}}));

  // A repeated battle keeps the order of the one before.
  vm::BattleSettings repeat = attendedSettings();
  // Alternating would give 1, 2, 3 after the third battle's 3, 2, 1.
  repeat.repeatMode = true;
  RecordingObserver observer;
  arena::Battle again(robots, repeat, kept, random, observer);
  again.runChronon();
  EXPECT_EQ(observer.printed, (Stack{3, 2, 1}));
}

TEST(Turn, AnErrorStopsOnlyTheFaultyRobot) {
  // The division is word 4, counted from 0, and runs in chronon 0. Robot 2 loops, so the battle
  // still reaches chronon 3 after the stop.
  TestBattle t({robotFromTokens("1 1 5 0 /"), robotFromTokens("1 DROP SYNC 0 JUMP")});
  t.run(3);
  ASSERT_EQ(t.observer.stops.size(), 1u);
  const RecordingObserver::Stop& stop = t.observer.stops[0];
  EXPECT_EQ(stop.robot, 1);
  EXPECT_EQ(stop.errorNumber, vm::kDivisionByZero);
  EXPECT_EQ(stop.ip, 4);
  EXPECT_EQ(stop.position, 5);
  EXPECT_EQ(stop.chronon, 0);
  EXPECT_EQ(t.state().removal[1], vm::Removal::Buggy);
  EXPECT_EQ(t.robot(1).scan, 9999);
  EXPECT_EQ(t.robot(1).ip, 4);  // the stopped robot keeps its state
  EXPECT_EQ(t.robot(2).status, vm::kRunning);
  EXPECT_EQ(t.state().chronon, 3);
}

TEST(Turn, TheAnswerToAnErrorReportDecidesTheBattle) {
  struct Case {
    vm::ErrorAnswer answer;
    arena::BattleEnd end;
  };
  for (const Case c : {Case{vm::ErrorAnswer::Continue, arena::BattleEnd::ChrononLimit},
                       Case{vm::ErrorAnswer::StopBattle, arena::BattleEnd::Stopped},
                       Case{vm::ErrorAnswer::ShowInEditor, arena::BattleEnd::Abandoned}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    // The two SYNCs use up chronons 0 and 1, so DROP finds the stack empty in chronon 2. Going on,
    // 2 + 20 gives 22.
    TestBattle t({robotFromTokens("SYNC SYNC DROP"), robotFromTokens("SYNC 0 JUMP")});
    t.observer.errorAnswers.push_back(c.answer);
    EXPECT_EQ(t.battle().run(), c.end);
    // Ending or abandoning leaves in the middle of the chronon of the error; going on, the
    // battle ends 20 chronons after the robot is taken out.
    EXPECT_EQ(t.state().chronon, c.end == arena::BattleEnd::ChrononLimit ? 22 : 2);
  }
}

TEST(Turn, UnattendedBattlesAskNothing) {
  vm::BattleSettings unattended = attendedSettings();
  unattended.unattended = true;
  // PRINT leaves 7 on the stack, so in the second turn the first DROP succeeds and the second
  // underflows. The robot is still taken out as Buggy, but the observer hears nothing of it.
  TestBattle t({robotFromTokens("DEBUG 7 PRINT SYNC DROP DROP")}, unattended);
  t.run(2);
  EXPECT_TRUE(t.observer.printed.empty());
  EXPECT_TRUE(t.observer.stops.empty());
  EXPECT_EQ(t.state().removal[1], vm::Removal::Buggy);
  EXPECT_EQ(t.kept.debugRobot, 0);
}

TEST(Turn, PrintCanStopTheBattleAtOnce) {
  // The leading SYNC moves the PRINT to chronon 1. The stop takes effect inside the turn: 8 is not
  // pushed and the chronon count stays at 1.
  TestBattle t({robotFromTokens("SYNC 7 PRINT 8 SYNC")});
  t.observer.printAnswers = {vm::PrintAnswer::StopBattle};
  EXPECT_EQ(t.battle().run(), arena::BattleEnd::Stopped);
  EXPECT_EQ(t.observer.printed, Stack{7});
  EXPECT_EQ(t.stack(1), Stack{7});
  EXPECT_EQ(t.state().chronon, 1);
}

TEST(Turn, DebugPicksTheRobotUnlessDeactivatedOrTaken) {
  struct Case {
    bool deactivated;
    int debuggedBefore;
    int debuggedAfter;
  };
  // 0 stands for no debugged robot. DEBUG in robot 2 claims the place when it is free, and leaves
  // robot 1 there when that one is already chosen.
  for (const Case c : {Case{false, 0, 2}, Case{true, 0, 0}, Case{false, 1, 1}}) {
    SCOPED_TRACE(c.deactivated);
    vm::BattleSettings settings = attendedSettings();
    settings.debugInstructionDeactivated = c.deactivated;
    TestBattle t({robotFromTokens("SYNC"), robotFromTokens("DEBUG SYNC")}, settings);
    t.kept.debugRobot = c.debuggedBefore;
    t.run(1);
    EXPECT_EQ(t.kept.debugRobot, c.debuggedAfter);
  }
}

}  // namespace
}  // namespace brakmor::test
