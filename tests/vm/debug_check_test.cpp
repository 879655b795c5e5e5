// The debug and sanitizer builds stop at a broken invariant instead of reading past a table;
// the optimised build compiles the checks out.

#include <gtest/gtest.h>

#include "support/robot_test.h"
#include "vm/registers.h"

namespace brakmor::test {
namespace {

#if defined(BRAKMOR_DEBUG_CHECKS)

TEST(DebugChecksDeathTest, StopAtABrokenInvariant) {
  TestBattle t({robotFromTokens(kIdle)});
  EXPECT_DEATH(static_cast<void>(t.state().robot(vm::kMaxRobots + 1)), "assertion failed: k >= 0");
  EXPECT_DEATH(static_cast<void>(t.state().robot(-1)), "assertion failed: k >= 0");
  // The processor checks for the two items before it stores; a store without them is a fault
  // in the engine, not in the robot.
  t.robot(1).sp = 1;
  auto ctx = t.context();
  EXPECT_DEATH(static_cast<void>(vm::store(ctx, 1, 0)), "assertion failed: r_.sp >= 2");
}

#else

TEST(DebugChecksDeathTest, StopAtABrokenInvariant) { GTEST_SKIP() << "checked in the debug and sanitizer builds"; }

#endif

}  // namespace
}  // namespace brakmor::test
