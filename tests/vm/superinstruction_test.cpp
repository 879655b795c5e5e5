// Superinstructions and the dispatch paths: every interpreter plays the same chronons. The
// cases put each common sequence across the end of the turn, under runtime errors, under
// interrupt handlers entered inside it and under the debugger.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "vm/battle_fingerprint.h"
#include "support/robot_test.h"
#include "vm/runtime_error.h"

namespace brakmor::test {
namespace {

using vm::Interpreter;

struct Trace {
  std::vector<std::uint64_t> chronons;                                  // the battle's fingerprint after each
  std::vector<std::tuple<int, std::int32_t, std::int32_t, int>> stops;  // error, ip, chronon, position
  std::vector<std::tuple<std::int32_t, std::int32_t, int>> debugStops;  // chronon, ip, position
  friend bool operator==(const Trace&, const Trace&) = default;
};

Trace play(Interpreter interpreter, const std::string& program, int speed, int chronons) {
  vm::BattleSettings settings = attendedSettings();
  settings.interpreter = interpreter;
  hardware::HardwareSpec hw;
  hw.proSpeed = speed;
  TestBattle t({robotFromTokens(program, hw)}, settings);
  Trace trace;
  for (int c = 0; c < chronons; ++c) {
    t.run(1);
    trace.chronons.push_back(vm::fingerprintOf(t.state()));
  }
  for (const auto& s : t.observer.stops) trace.stops.emplace_back(s.errorNumber, s.ip, s.chronon, s.position);
  for (const auto& d : t.observer.debugStops) trace.debugStops.emplace_back(d.chronon, d.ip, d.position);
  return trace;
}

// "1 DUP DUP ..." leaving n items on the stack.
std::string stackOf(int n) {
  std::string s = "1";
  for (int i = 1; i < n; ++i) s.append(" DUP");
  return s;
}

TEST(Superinstructions, EveryInterpreterPlaysTheSameChronons) {
  struct Case {
    std::string program;
    int error;  // the runtime error the program must meet, 0 none, kAny whatever it is
  };
  constexpr int kAny = 1;
  const std::string fill99 = stackOf(99), fill100 = stackOf(100);
  const Case cases[] = {
      // Arithmetic, comparisons, memory cells, registers and branches, in loops.
      {"5 3 + 2 - 4 * 9 / 7 MOD 1 > 0 < 3 = 2 ! DROP 0 JUMP", 0},
      {"7 A' STORE A' RECALL 4 VSTORE 4 VRECALL 8 Z' STORE 200 VRECALL -3 VSTORE 1 0 JUMP", 0},
      {"1 5 IFG NOP NOP 0 6 IFG 0 JUMP", 0},
      {"-7 3 / -7 3 MOD 7 -3 MOD 6 -1 / 6 -1 MOD DROPALL 0 JUMP", 0},
      // A jump into the middle of a sequence.
      {"3 JUMP 5 A' STORE 2 JUMP", vm::kStackUnderflow},
      // Errors on the sequence's second word.
      {"19999 1 +", vm::kNumberOutOfBounds},
      {"-19999 1 -", vm::kNumberOutOfBounds},
      {"-19999 2 *", vm::kNumberOutOfBounds},
      {"3 +", vm::kStackUnderflow},
      {"4 VSTORE", vm::kStackUnderflow},
      {"A' STORE", vm::kStackUnderflow},
      {"9 IFG", vm::kStackUnderflow},
      {"7 0 MOD", vm::kDivisionByZero},
      // The stack fills on the sequence's first or second word.
      {fill99 + " 5 A' STORE", vm::kStackOverflow},
      {fill99 + " A' RECALL A' RECALL", vm::kStackOverflow},
      {fill100 + " 3 +", vm::kStackOverflow},
      {fill100 + " 4 VRECALL", vm::kStackOverflow},
      {fill100 + " 0 JUMP", vm::kStackOverflow},
      {fill99 + " 1 2", vm::kStackOverflow},
      {fill100 + " 1 2", vm::kStackOverflow},
      // Words the interpreter without calls leaves to the general one, between its own.
      {"400 7 SIN 361 7 COS -1 7 SIN 90 7 SIN 3 4 ARCTAN 45 9 TAN 2 1 ARCSIN DROPALL 0 JUMP", 0},
      {"1 2 3 9 ROLL", vm::kStackUnderflow},
      {"1 6000 JUMP", vm::kJumpOutOfProgram},
      {"0 7000 IFG 0 JUMP", 0},
      {"1 7000 IFG", vm::kJumpOutOfProgram},
      {"-5 SQRT", vm::kRuntimeFault},
      {"1 2 DROP DROP DROP", vm::kStackUnderflow},
      {"1 2 + PROBE' RECALL", vm::kProbesNotEnabled},
      {"1 2 + 5 9999 STORE", vm::kIllegalStore},
      {"3 A' STORE 1 2 + 10 AIM' STORE AIM' RECALL A' RECALL + DROP 3 JUMP", 0},
      {"1 2 3 4 5 6 2 ROLL + + + A' B' DROP DROP DROPALL 9 8 A' STORE 7 6 + 5 4 VSTORE 0 JUMP", 0},
      // The chronon interrupt's handler starts on each word of "6 A' STORE" and of
      // "A' RECALL", in a loop of sequences; entered inside one it may well fail.
      {"INTON 9 CHRONON' SETINT 1 2 + DROP 4 JUMP 6 A' STORE A' RECALL DROP RTI", kAny},
      {"INTON 10 CHRONON' SETINT 1 2 + DROP 4 JUMP 6 A' STORE A' RECALL DROP RTI", kAny},
      {"INTON 11 CHRONON' SETINT 1 2 + DROP 4 JUMP 6 A' STORE A' RECALL DROP RTI", kAny},
      {"INTON 12 CHRONON' SETINT 1 2 + DROP 4 JUMP 6 A' STORE A' RECALL DROP RTI", kAny},
  };
  for (const Case& c : cases) {
    // Budgets of one to seven words put every sequence across the end of a turn at each of
    // its inner positions in some chronon.
    for (int speed = 1; speed <= 7; ++speed) {
      SCOPED_TRACE(testing::Message() << c.program.substr(c.program.size() > 60 ? c.program.size() - 60 : 0)
                                      << " speed " << speed);
      const int chronons = c.program.size() > 100 ? 130 / speed + 2 : 12;
      const Trace plain = play(Interpreter::Plain, c.program, speed, chronons);
      EXPECT_EQ(play(Interpreter::Switch, c.program, speed, chronons), plain);
      EXPECT_EQ(play(Interpreter::Fast, c.program, speed, chronons), plain);
      if (c.error == kAny) continue;
      if (c.error != 0) {
        ASSERT_EQ(plain.stops.size(), 1u);
        EXPECT_EQ(std::get<0>(plain.stops[0]), c.error);
      } else {
        EXPECT_TRUE(plain.stops.empty());
      }
    }
  }
}

TEST(Superinstructions, TheDebuggerStopsBeforeEachWordOfASequence) {
  const std::string program = "DEBUG 5 3 + 4 VSTORE 7 A' STORE SYNC";
  for (Interpreter interpreter : {Interpreter::Plain, Interpreter::Switch, Interpreter::Fast}) {
    const Trace t = play(interpreter, program, 50, 1);
    std::vector<std::tuple<std::int32_t, std::int32_t, int>> expected;
    for (int ip = 1; ip <= 9; ++ip) expected.emplace_back(0, ip, ip);
    EXPECT_EQ(t.debugStops, expected);
  }
}

}  // namespace
}  // namespace brakmor::test
