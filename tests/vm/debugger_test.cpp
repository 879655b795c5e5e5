// The debugger: its state and interrupt texts, where it stops, Step against Chronon, the
// DEBUG instruction's rules, a robot that cannot run, and halting while it waits.

#include "vm/debugger.h"

#include <gtest/gtest.h>

#include "support/robot_test.h"

namespace brakmor::test {
namespace {

using vm::DebugChoice;

// Lines 6.. of the state text: the stack lines up to "Processor Position".
std::vector<std::string> stackLines(const std::vector<std::string>& state) {
  std::vector<std::string> lines;
  // Searches from position 0 only, so it is a prefix test. The end is found by text because the
  // number of stack lines varies: six as a rule, four for the topmost group.
  for (std::size_t i = 6; i < state.size() && state[i].rfind("Processor", 0) != 0; ++i) lines.push_back(state[i]);
  return lines;
}

// Slots above the top of the stack show a label without a value, even though old data still lies
// in them.
TEST(Debugger, TheStateTextShowsTheGroupOfSixSlotsThatHoldsTheTop) {
  TestBattle t({robotFromTokens(kIdle), robotFromTokens(kIdle)});
  t.state().names[1] = "Tester";
  t.state().names[2] = "Target";
  vm::RobotState& r = t.robot(1);
  // Slots count from 1 and each holds ten times its number, so a line that shows the wrong slot is
  // visible at once.
  for (int i = 1; i <= 100; ++i) r.stack[static_cast<std::size_t>(i)] = i * 10;
  r.stack[7] = 20330;  // a register shows by name
  struct Case {
    int sp;
    std::vector<std::string> lines;
  };
  // With sp 8 the group is 7 to 12: slots 7 and 8 have values and 9 to 12 are blank. 96 is the
  // last slot of a full group, and 97 opens the final one, which has four slots and a space in its
  // labels.
  const Case cases[] = {
      {0, {"StackPos6 = ", "StackPos5 = ", "StackPos4 = ", "StackPos3 = ", "StackPos2 = ", "StackPos1 = "}},
      {8,
       {"StackPos12 = ", "StackPos11 = ", "StackPos10 = ", "StackPos9 = ", "StackPos8 = 80", "StackPos7 = AIM'"}},
      {96, {"StackPos96 = 960", "StackPos95 = 950", "StackPos94 = 940", "StackPos93 = 930", "StackPos92 = 920",
            "StackPos91 = 910"}},
      {97, {"StackPos 100 = ", "StackPos 99 = ", "StackPos 98 = ", "StackPos 97 = 970"}},
      {100, {"StackPos 100 = 1000", "StackPos 99 = 990", "StackPos 98 = 980", "StackPos 97 = 970"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sp);
    r.sp = c.sp;
    EXPECT_EQ(stackLines(vm::debugStateLines({t.state(), 1, 0, 3, 12, 2, 0})), c.lines);
  }

  r.sp = 0;
  // The instruction number passed below is 0, so this word is the one shown, by its register name.
  r.code[0] = 20330;
  r.energy = 77;
  r.aim = 45;
  r.look = 10;
  r.scan = -5;
  r.posX = 100;
  r.posY = 120;
  r.speedX = 3;
  r.speedY = -4;
  r.shield = 12;
  const std::vector<std::string> whole = {
      "Debugging Tester", "Chronon = 0", "", "Instruction No. = 0", "Instruction = AIM'", "", "StackPos6 = ",
      "StackPos5 = ", "StackPos4 = ", "StackPos3 = ", "StackPos2 = ", "StackPos1 = ", "Processor Position = 3", "",
      "Energy 77", "Aim 45", "Shield 12", "Range 40", "Ranging Target", "Radar 0", "Look 10", "Scan -5", "x 100",
      "y 120", "Speedx 3", "Speedy -4"};
  // The values after the state are robot 1, instruction 0, processor position 3, range 40, ranged
  // robot 2 and radar 0. Robot 2 appears by its name, Target.
  EXPECT_EQ(vm::debugStateLines({t.state(), 1, 0, 3, 40, 2, 0}), whole);
  // A robot that cannot run: blanks for the sensors, "-" for no target.
  const auto blank = vm::debugStateLines({t.state(), 1, 0, 0, std::nullopt, 0, std::nullopt});
  // These indexes hold because sp is 0, which gives exactly six stack lines before the sensor
  // lines.
  EXPECT_EQ(blank[17], "Range ");
  EXPECT_EQ(blank[18], "Ranging -");
  EXPECT_EQ(blank[19], "Radar ");
}

// Entries are added at the end of the queue, so slots 1 and 2 are the oldest; the third entry
// counts in QueNum but has no line.
TEST(Debugger, TheInterruptTextShowsTheSettingsAndTheTwoOldestQueueEntries) {
  TestBattle t({robotFromTokens(kIdle)});
  vm::RobotState& r = t.robot(1);
  r.intEnabled = true;
  int n = 0;
  // The kinds come in the order of the displayed lines, with parameters 10 to 60 and addresses 101
  // to 106, so a mixed-up line cannot match. RANGE' gets -1 to show that an unset handler is
  // printed as it is.
  for (const vm::InterruptKind kind : {vm::kIntLeft, vm::kIntRight, vm::kIntTop, vm::kIntBot, vm::kIntRange, vm::kIntRadar}) {
    r.intParam[kind] = 10 * ++n;
    r.intVector[kind] = kind == vm::kIntRange ? -1 : 100 + n;
  }
  r.queueCount = 3;
  r.queueAddr[1] = 7;
  r.queueAddr[2] = 9;
  r.queueAddr[3] = 11;
  const vm::DebugStop stop{t.state(), 1, 0, 1, 0, 0, 0};
  const std::vector<std::string> expected = {"Inton = True",    "Left: 10 / 101", "Right: 20 / 102", "Top: 30 / 103",
                                             "Bot: 40 / 104",   "Range: 50 / -1", "Radar: 60 / 106", "QueNum: 3",
                                             "QuePos1: 7",      "QuePos2: 9"};
  EXPECT_EQ(vm::debugInterruptLines(stop), expected);
  // The same stop is used again after these changes, so its text must follow the live robot
  // record. An empty queue has no QuePos lines at all.
  r.queueCount = 0;
  r.intEnabled = false;
  const auto empty = vm::debugInterruptLines(stop);
  EXPECT_EQ(empty.front(), "Inton = False");
  EXPECT_EQ(empty.back(), "QueNum: 0");
}

// Thirty one-word instructions fill a turn of processor speed 30.
std::string thirtyPushes() {
  std::string program;
  // Twenty-nine pairs and the closing 0 JUMP make 60 words, so at speed 30 the second turn begins
  // at word 30 without any jump before it.
  for (int i = 0; i < 29; ++i) program += "1 DROP ";
  return program + "0 JUMP";
}

// The first two answers run one instruction each. The third, given before instruction 2, runs 2 to
// 29 without a stop.
TEST(Debugger, StepStopsBeforeEveryInstructionChrononRunsTheRestOfTheChronon) {
  hardware::HardwareSpec hw;
  hw.proSpeed = 30;
  TestBattle t({robotFromTokens(thirtyPushes(), hw), robotFromTokens(kIdle)});
  t.kept.debugRobot = 1;
  t.observer.debugAnswers = {DebugChoice::Step, DebugChoice::Step, DebugChoice::Chronon};
  t.run(2);
  const auto& stops = t.observer.debugStops;
  // An assertion and not an expectation, because the checks below index the first four stops.
  ASSERT_GE(stops.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(stops[static_cast<std::size_t>(i)].chronon, 0);
    EXPECT_EQ(stops[static_cast<std::size_t>(i)].ip, i);
    // The position counts instructions within the turn from 1, while ip counts from 0, so in the
    // first turn they differ by one.
    EXPECT_EQ(stops[static_cast<std::size_t>(i)].position, i + 1);
  }
  // After Chronon the next stop is the robot's first instruction of the next chronon.
  EXPECT_EQ(stops[3].chronon, 1);
  EXPECT_EQ(stops[3].ip, 30);
  EXPECT_EQ(stops[3].position, 1);
  // Even-numbered words of the program push 1 and odd ones drop it; word 30 is a push.
  EXPECT_EQ(stops[3].state[4], "Instruction = 1");
}

// Only the first case has every condition met: the instruction is active, the battle is attended
// and no robot is being debugged. Each other case breaks one condition.
TEST(Debugger, TheDebugInstructionStartsDebuggingOnlyWhereItMay) {
  struct Case {
    const char* what;
    bool deactivated;
    bool unattended;
    int debuggedBefore;
    int debuggedAfter;
  };
  const Case cases[] = {{"starts it", false, false, 0, 2},
                        {"deactivated", true, false, 0, 0},
                        {"unattended", false, true, 0, 0},
                        {"another robot is debugged", false, false, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vm::BattleSettings settings = attendedSettings();
    settings.debugInstructionDeactivated = c.deactivated;
    settings.unattended = c.unattended;
    TestBattle t({robotFromTokens(kIdle), robotFromTokens("DEBUG 5 6 SYNC 0 JUMP")}, settings);
    // 0 means that no robot is debugged. In the last case robot 1 already is, and the DEBUG of
    // robot 2 must not take its place.
    t.kept.debugRobot = c.debuggedBefore;
    t.run(1);
    if (c.debuggedAfter == 2) {
      EXPECT_EQ(t.observer.debuggersStarted, std::vector<int>{2});
      ASSERT_FALSE(t.observer.debugStops.empty());
      EXPECT_EQ(t.observer.debugStops[0].ip, 1);  // stops before the instruction after DEBUG
    } else {
      EXPECT_TRUE(t.observer.debuggersStarted.empty());
    }
    EXPECT_EQ(t.kept.debugRobot, c.debuggedAfter);
  }
}

// A stunned robot executes nothing, so there is no instruction to stop before; it is shown once in
// each chronon instead.
TEST(Debugger, ARobotThatCannotRunIsShownOncePerChrononAndStopEndsDebugging) {
  TestBattle t({robotFromTokens(kIdle), robotFromTokens(kIdle)});
  t.kept.debugRobot = 1;
  t.robot(1).stunned = 5;
  t.state().runUntil = 100;  // no matter for a robot that cannot run
  t.observer.debugAnswers = {DebugChoice::Step, DebugChoice::StopDebugging};
  t.run(3);
  // Three chronons give only two stops, because the second answer ends debugging before the third
  // chronon.
  ASSERT_EQ(t.observer.debugStops.size(), 2u);
  // Position 0 says that the robot has executed no instruction in this turn.
  EXPECT_EQ(t.observer.debugStops[0].position, 0);
  EXPECT_EQ(t.observer.debugStops[0].ip, t.robot(1).ip + 1);  // the next instruction
  EXPECT_EQ(t.observer.debugStops[0].state[17], "Range ");
  EXPECT_EQ(t.observer.debugStops[1].chronon, 1);
  EXPECT_EQ(t.kept.debugRobot, 0);
}

// Halting must end the chronon from inside a robot's turn, so the chronon is run directly here to
// see the value it returns.
TEST(Debugger, HaltWhileWaitingEndsTheBattleAtOnceAndNoDisplayHasNoStops) {
  TestBattle t({robotFromTokens("1 2 3 SYNC 0 JUMP"), robotFromTokens(kIdle)});
  t.kept.debugRobot = 1;
  t.observer.debugAnswers = {DebugChoice::Step, DebugChoice::Halt};
  EXPECT_EQ(t.battle().runChronon(), vm::TurnEnd::StopBattle);
  EXPECT_EQ(t.state().chronon, 0);  // the chronon was not finished
  EXPECT_EQ(t.robot(1).sp, 1);      // the second instruction never ran

  vm::BattleSettings headless = attendedSettings();
  headless.display = false;
  TestBattle quiet({robotFromTokens("1 2 3 SYNC 0 JUMP"), robotFromTokens(kIdle)}, headless);
  // A debugged robot is set on purpose: the missing display alone must suppress the stops.
  quiet.kept.debugRobot = 1;
  quiet.run(3);
  EXPECT_TRUE(quiet.observer.debugStops.empty());
}

}  // namespace
}  // namespace brakmor::test
