// Jumps, calls and conditionals; addresses are instruction numbers counted from 0.

#include <gtest/gtest.h>

#include "support/robot_test.h"

namespace brakmor::test {
namespace {

using Stack = std::vector<std::int32_t>;

TEST(ControlFlow, JumpsCallsAndConditionals) {
  struct Case {
    const char* program;
    Stack expected;
  };
  const Case cases[] = {
      {"4 JUMP 111 SYNC 222 SYNC", {222}},
      // CALL leaves the return address; JUMP to it returns (the source word RETURN).
      {"3 CALL SYNC 42 SWAP JUMP", {42}},
      {"1 4 IF SYNC 9 SWAP JUMP", {9}},
      {"0 4 IF 8 SYNC", {8}},
      {"0 9999 IF 8 SYNC", {8}},  // a target not taken is not checked
      {"1 5 7 IFE SYNC 11 SYNC 22 SYNC", {4, 11}},
      {"0 5 7 IFE SYNC 11 SYNC 22 SYNC", {4, 22}},
      {"1 5 IFG 11 SYNC 22 SYNC", {22}},
      {"0 5 IFG 11 SYNC 22 SYNC", {11}},
      {"-3 5 IFG 11 SYNC 22 SYNC", {22}},  // any non-zero value is true
      {"1 6 8 IFEG 11 SYNC 22 SYNC 33 SYNC", {22}},
      {"0 6 8 IFEG 11 SYNC 22 SYNC 33 SYNC", {33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(stackAfter(c.program), c.expected);
  }
}

TEST(ControlFlow, TargetsOutsideTheProgramStopTheRobot) {
  struct Case {
    const char* program;
    const char* message;
  };
  const Case cases[] = {
      {"5000 JUMP", "Jump destination not in program JUMP"},
      {"-1 JUMP", "Jump destination not in program JUMP"},
      {"5000 CALL", "Jump destination not in program CALL"},
      {"1 5000 IF", "Jump destination not in program IF"},
      {"1 5000 0 IFE", "Jump destination not in program IFE"},
      {"0 0 -1 IFE", "Jump destination not in program IFE"},
      {"1 -1 IFG", "Jump destination not in program IFG"},
      {"0 0 5000 IFEG", "Jump destination not in program IFEG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(errorOf(c.program), c.message);
  }
}

// The words after the copied END are zeros; running through them pushes zeros until the
// end of the code area, where the robot stops as if it had reached END.
TEST(ControlFlow, RunningPastTheLastWord) {
  TestBattle t({robotFromTokens("4990 JUMP END")});
  t.run(1);
  EXPECT_EQ(t.stack(1), Stack(10, 0));
  ASSERT_EQ(t.observer.stops.size(), 1u);
  EXPECT_EQ(t.observer.stops[0].message, "End of code reached");
  EXPECT_EQ(t.observer.stops[0].ip, 5000);
  EXPECT_EQ(t.state().removal[1], vm::Removal::Buggy);
}

TEST(ControlFlow, EndStopsTheRobotAtItsFirstInstruction) {
  TestBattle t({robotFromTokens("END")});
  t.run(1);
  ASSERT_EQ(t.observer.stops.size(), 1u);
  EXPECT_EQ(t.observer.stops[0].message, "End of code reached");
  EXPECT_EQ(t.observer.stops[0].ip, 0);
  EXPECT_EQ(t.observer.stops[0].position, 1);
}

TEST(ControlFlow, WordsThatAreNoInstruction) {
  for (vm::InstructionWord w : {20158, 20008, 20200, 20367, -20000, -20001, -32768}) {
    SCOPED_TRACE(w);
    vm::RobotEntry entry = robotFromTokens("");
    entry.code = {w};
    TestBattle t({entry});
    t.run(1);
    ASSERT_EQ(t.observer.stops.size(), 1u);
    EXPECT_EQ(t.observer.stops[0].errorNumber, vm::kUnknownInstruction);
    EXPECT_EQ(t.observer.stops[0].message, "Unknown or illegal instruction ????");
  }
}

TEST(ControlFlow, RegisterCodesArePushed) {
  vm::RobotEntry entry = robotFromTokens("");
  entry.code = {20300, 20342, 20351, 20366, lang::op::Sync};
  TestBattle t({entry});
  t.run(1);
  EXPECT_EQ(t.stack(1), (Stack{20300, 20342, 20351, 20366}));
}

}  // namespace
}  // namespace brakmor::test
