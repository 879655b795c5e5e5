#include "lang/instruction_docs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "lang/instruction_set.h"

namespace brakmor::lang {
namespace {

// Items on one side of a stack effect.
int itemsIn(std::string_view side) {
  std::istringstream words{std::string(side)};
  int n = 0;
  for (std::string w; words >> w;) ++n;
  return n;
}

TEST(InstructionDocs, EveryInstructionHasOneMatchingItsStackEffect) {
  for (const OperatorInfo& op : kOperators) {
    SCOPED_TRACE(std::string(op.token));
    const OperatorDoc* doc = findOperatorDoc(op.token);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->text.empty());
    if (op.pops == kVariable || op.pushes == kVariable) continue;
    const std::size_t arrow = doc->stack.find("->");
    if (arrow == std::string_view::npos) {
      EXPECT_TRUE(doc->stack.empty());
      EXPECT_EQ(op.pops + op.pushes, 0);
      continue;
    }
    EXPECT_EQ(itemsIn(doc->stack.substr(0, arrow)), op.pops);
    EXPECT_EQ(itemsIn(doc->stack.substr(arrow + 2)), op.pushes);
  }
  EXPECT_EQ(operatorDocs().size(), kOperators.size());
}

TEST(InstructionDocs, EveryRegisterHasOneWithItsValues) {
  for (const RegisterInfo& reg : kRegisters) {
    SCOPED_TRACE(std::string(reg.token));
    const RegisterDoc* doc = findRegisterDoc(reg.token);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->values.empty());
    EXPECT_FALSE(doc->text.empty());
  }
  EXPECT_EQ(registerDocs().size(), kRegisters.size());
}

TEST(InstructionDocs, HoverTextsComeFromBothTables) {
  const std::string laser = describeToken("LASER'");
  EXPECT_NE(laser.find("write"), std::string::npos);
  EXPECT_EQ(laser.find("read"), std::string::npos);
  EXPECT_NE(laser.find("Needs hardware: lasers"), std::string::npos);
  const std::string sync = describeToken("SYNC");
  EXPECT_NE(sync.find("ends the turn"), std::string::npos);
  EXPECT_NE(describeToken("+").find("`a b -> a+b`"), std::string::npos);
  EXPECT_EQ(describeToken("aim'"), "");  // the table's spelling only
  EXPECT_EQ(describeToken("FRIE"), "");
}

}  // namespace
}  // namespace brakmor::lang
