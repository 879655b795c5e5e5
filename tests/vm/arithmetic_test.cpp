// Arithmetic, logic and trigonometry as robot programs see them.

#include <gtest/gtest.h>

#include "support/robot_test.h"

namespace brakmor::test {
namespace {

using Stack = std::vector<std::int32_t>;

// One program and the whole stack it must leave, bottom item first: "3 9 MAX 3 9 MIN" leaves 9 and
// then 3.
struct ValueCase {
  const char* program;
  Stack expected;
};

// SYNC is appended here so that a case lists only the words under test. All cases share one EXPECT
// line, so the trace is what names the failing program.
void expectStacks(std::initializer_list<ValueCase> cases) {
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(stackAfter(std::string(c.program) + " SYNC"), c.expected);
  }
}

// The message is the complete text, ending in the word that raised the fault.
struct ErrorCase {
  const char* program;
  const char* message;
};

void expectErrors(std::initializer_list<ErrorCase> cases) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(errorOf(std::string(c.program) + " SYNC"), c.message);
  }
}

// Division truncates toward zero and MOD takes the sign of the dividend: -7 / 2 is -3, not -4,
// which leaves -7 - (-3 * 2) = -1.
TEST(Arithmetic, ResultsWithinBounds) {
  expectStacks({
      {"19999 0 +", {19999}},
      {"-19999 0 +", {-19999}},
      {"19998 1 +", {19999}},
      {"5 7 -", {-2}},
      {"-19999 0 -", {-19999}},
      {"141 141 *", {19881}},
      {"-100 199 *", {-19900}},
      {"7 2 /", {3}},
      {"-7 2 /", {-3}},
      {"7 -2 /", {-3}},
      {"7 2 MOD", {1}},
      {"7 -2 MOD", {1}},
      {"-7 2 MOD", {-1}},
      {"-7 -2 MOD", {-1}},
      {"5 CHS", {-5}},
      {"-5 ABS", {5}},
      {"3 9 MAX 3 9 MIN", {9, 3}},
  });
}

// 19999 + 1 and 200 * 100 both make 20000, the first value outside the range.
TEST(Arithmetic, BoundsAndDivisionErrors) {
  expectErrors({
      {"19999 1 +", "Number out of bounds +"},
      {"-19999 1 -", "Number out of bounds -"},
      {"200 100 *", "Number out of bounds *"},
      {"5 0 /", "Division by zero /"},
      {"5 0 MOD", "Division by zero MOD"},
  });
}

// Values beyond the literal range reach the stack through unbounded operations; the
// bounded ones still check them, and nothing may overflow a robot value silently.
TEST(Arithmetic, LargeIntermediateValues) {
  // DIST gives 19999 * sqrt(2) = 28282.8, truncated to 28282, and neither / nor CHS rejects a
  // value of that size.
  expectStacks({
      {"19999 19999 DIST", {28282}},
      {"19999 19999 DIST 1 /", {28282}},
      {"19999 19999 DIST CHS", {-28282}},
      {"19999 19999 DIST 10000 -", {18282}},  // the bound is checked on the result only
  });
  expectErrors({
      {"19999 19999 DIST 1 +", "Number out of bounds +"},
      {"19999 19999 DIST 19999 19999 DIST *", "Number out of bounds *"},
  });
}

// A true result is 1 and not an operand, and a negative operand counts as true, as in 5 -3 AND.
TEST(Logic, ComparisonsAndTruthValues) {
  expectStacks({
      {"3 2 > 2 3 > 2 2 >", {1, 0, 0}},
      {"2 3 < 3 2 < 2 2 <", {1, 0, 0}},
      {"2 2 = 2 3 =", {1, 0}},
      {"2 3 ! 2 2 !", {1, 0}},
      {"5 -3 AND 5 0 AND 0 0 AND", {1, 0, 0}},
      {"0 -1 OR 0 0 OR", {1, 0}},
      {"7 0 XOR 7 7 XOR 0 0 XOR", {1, 0, 0}},
      {"0 NOT 9 NOT -9 NOT", {1, 0, 0}},
  });
}

// Angles run clockwise from straight up with y growing downward, so ARCTAN of 0 -10 is 0 and of 10
// 0 is 90. ARCSIN and ARCCOS take the divisor first: 100 50 means 50 / 100. COS of 60 shows the
// truncation, with a product just under 50 giving 49.
TEST(Trigonometry, ValuesFollowTheAngleConstantAndTruncation) {
  expectStacks({
      {"90 100 SIN", {100}},
      {"0 100 COS", {100}},
      {"60 100 COS", {49}},
      {"30 100 SIN", {50}},
      {"-30 100 SIN", {-50}},
      {"45 100 TAN", {100}},
      {"0 100 TAN", {-19999}},
      {"180 100 TAN", {19999}},
      {"0 10 ARCTAN", {180}},
      {"0 -10 ARCTAN", {0}},
      {"0 0 ARCTAN", {0}},
      {"10 0 ARCTAN", {90}},
      {"-10 0 ARCTAN", {270}},
      {"10 10 ARCTAN", {135}},
      {"-10 -10 ARCTAN", {315}},
      {"10 -10 ARCTAN", {45}},
      {"100 50 ARCSIN", {30}},
      {"100 50 ARCCOS", {60}},
      {"7 7 ARCSIN 7 7 ARCCOS", {90, 0}},
      {"0 0 ARCSIN 0 0 ARCCOS", {0, 0}},
      {"5 -5 ARCSIN 5 -5 ARCCOS", {-90, 180}},
      {"100 0 ARCCOS", {90}},
      {"99 SQRT 0 SQRT", {9, 0}},
      {"3 4 DIST -3 -4 DIST", {5, 5}},
  });
}

// The ratio 2 / 1 lies outside -1 to 1, and 0 2 has a zero divisor; only the pair 0 0 is accepted,
// with result 0.
TEST(Trigonometry, DomainFaultsStopTheRobot) {
  expectErrors({
      {"-1 SQRT", "Bug in the game. Please report this bug.SQRT"},
      {"1 2 ARCSIN", "Bug in the game. Please report this bug.ARCSIN"},
      {"0 2 ARCCOS", "Bug in the game. Please report this bug.ARCCOS"},
  });
}

}  // namespace
}  // namespace brakmor::test
