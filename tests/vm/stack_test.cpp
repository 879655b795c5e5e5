// The stack: its limits, its operators, the memory cells, and the stack effect declared
// for every instruction.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/robot_test.h"

namespace brakmor::test {
namespace {

using Stack = std::vector<std::int32_t>;

std::string pushes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "7 ";
  return s;
}

TEST(Stack, Operators) {
  struct Case {
    const char* program;
    Stack expected;
  };
  const Case cases[] = {
      {"1 2 DROP", {1}},
      {"1 2 DUP", {1, 2, 2}},
      {"1 2 SWAP", {2, 1}},
      {"1 2 3 DROPALL", {}},
      {"DROPALL", {}},
      {"1 2 3 4 2 ROLL", {1, 4, 2, 3}},
      {"1 2 3 4 3 ROLL", {4, 1, 2, 3}},
      {"1 2 3 4 1 ROLL", {1, 2, 4, 3}},
      {"1 2 0 ROLL", {1, 2}},
      {"5 0 ROLL", {5}},
      {"1 2 -3 ROLL", {1, 2}},
      {"-3 ROLL", {}},
      {"5 100 VSTORE 100 VRECALL", {5}},
      {"9 0 VSTORE 0 VRECALL", {9}},
      {"5 101 VSTORE 101 VRECALL", {0}},
      {"5 -1 VSTORE -1 VRECALL", {0}},
      {"4 PRINT", {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(stackAfter(std::string(c.program) + " SYNC"), c.expected);
  }
}

TEST(Stack, UnderflowAndOverflow) {
  struct Case {
    std::string program;
    const char* message;
  };
  const Case cases[] = {
      {"DROP", "Stack underflow DROP"},
      {"DUP", "Stack underflow DUP"},
      {"1 SWAP", "Stack underflow SWAP"},
      {"1 +", "Stack underflow +"},
      {"1 2 IFE", "Stack underflow IFE"},
      {"1 2 IFEG", "Stack underflow IFEG"},
      {"ROLL", "Stack underflow ROLL"},
      {"0 ROLL", "Stack underflow ROLL"},
      {"1 2 2 ROLL", "Stack underflow ROLL"},
      {"JUMP", "Stack underflow JUMP"},
      {"PRINT", "Stack underflow PRINT"},
      {"VRECALL", "Stack underflow VRECALL"},
      {"1 VSTORE", "Stack underflow VSTORE"},
      {"SQRT", "Stack underflow SQRT"},
      {pushes(100) + "DUP", "Stack overflow DUP"},
      {pushes(101), "Stack overflow 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.substr(0, 40));
    EXPECT_EQ(errorOf(c.program + " SYNC", 3), c.message);
  }
  EXPECT_EQ(stackAfter(pushes(100) + "SYNC", 3), Stack(100, 7));
}

// The stack effect declared in the instruction table is what the processor does. Every
// operand is 5, which is valid for every instruction and, as a jump target, lands on the
// SYNC that follows the instruction; instructions that name a register get one on top.
TEST(Stack, DeclaredStackEffectsMatchTheProcessor) {
  using lang::TimeCost;
  namespace op = lang::op;
  namespace reg = lang::reg;
  const std::map<lang::InstructionWord, lang::InstructionWord> registerOperand = {
      {op::Store, reg::A}, {op::Recall, reg::A}, {op::Setint, reg::Shield},
      {op::Setparam, reg::Shield}};
  int checked = 0;
  for (const lang::OperatorInfo& o : lang::kOperators) {
    if (o.pops == lang::kVariable || o.time == TimeCost::NotExecutable) continue;
    SCOPED_TRACE(o.token);
    vm::RobotEntry entry = robotFromTokens("5 5 5 5");
    if (const auto it = registerOperand.find(o.code); it != registerOperand.end())
      entry.code.back() = it->second;
    entry.code.push_back(o.code);
    entry.code.push_back(lang::op::Sync);
    TestBattle t({entry});
    t.run(1);
    EXPECT_TRUE(t.observer.stops.empty());
    EXPECT_EQ(t.robot(1).sp, 4 - o.pops + o.pushes);
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(lang::kOperators.size()) - 5);  // ROLL IF RTI DROPALL END
}

}  // namespace
}  // namespace brakmor::test
