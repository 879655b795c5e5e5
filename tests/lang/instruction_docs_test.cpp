/*
 * Holds the hover texts for instructions and registers to two sources: the instruction tables and
 * the manual page Help.htm. The table tests look up a text for each entry and then compare sizes,
 * so neither side can have extras. Stack effects are compared with the tables by counting items
 * around the arrow, and with the manual as whole strings after plainStack has brought both to one
 * notation.
 */
#include "lang/instruction_docs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lang/instruction_set.h"

namespace brakmor::lang {
namespace {

// Items on one side of a stack effect.
int itemsIn(std::string_view side) {
  // Items are separated by white space, so "a b" counts as 2, "a+b" as 1 and a blank side as 0. A
  // result written with spaces inside it would be counted as several.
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
    // A variable effect has no fixed count to compare, so only the presence of the text is
    // checked.
    if (op.pops == kVariable || op.pushes == kVariable) continue;
    const std::size_t arrow = doc->stack.find("->");
    // A missing arrow is accepted only with an empty stack text, for an instruction that neither
    // pops nor pushes.
    if (arrow == std::string_view::npos) {
      EXPECT_TRUE(doc->stack.empty());
      EXPECT_EQ(op.pops + op.pushes, 0);
      continue;
    }
    EXPECT_EQ(itemsIn(doc->stack.substr(0, arrow)), op.pops);
    EXPECT_EQ(itemsIn(doc->stack.substr(arrow + 2)), op.pushes);
  }
  // The loop shows that no text is missing; equal sizes then rule out left-over texts, as long as
  // no token is listed twice.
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
  // This searches the whole hover text, so even a word that merely contains "read" would fail it.
  EXPECT_EQ(laser.find("read"), std::string::npos);
  EXPECT_NE(laser.find("Needs hardware: lasers"), std::string::npos);
  const std::string sync = describeToken("SYNC");
  EXPECT_NE(sync.find("ends the turn"), std::string::npos);
  EXPECT_NE(describeToken("+").find("`a b -> a+b`"), std::string::npos);
  EXPECT_EQ(describeToken("aim'"), "");  // the table's spelling only
  EXPECT_EQ(describeToken("FRIE"), "");
}

// The manual's notation in the doc table's: ASCII arrows and dots, single spaces.
std::string plainStack(std::string text) {
  // &amp; comes last so that the & it produces can't form a new entity for an earlier swap.
  const std::pair<std::string_view, std::string_view> swaps[] = {{"\u2192", "->"}, {"\u2026", ".."}, {"\u2212", "-"},
                                                                 {"\u00d7", "*"},  {"\u00f7", "/"},  {"&lt;", "<"},
                                                                 {"&gt;", ">"},    {"&amp;", "&"}};
  for (const auto& [from, to] : swaps)
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  // Splitting and joining again turns line breaks and runs of spaces into single spaces.
  std::istringstream words(text);
  std::string out;
  for (std::string w; words >> w;) out += (out.empty() ? "" : " ") + w;
  return out;
}

// The manual (Help.htm) lists each instruction with its stack effect; the hover texts must
// say the same.
TEST(InstructionDocs, AgreeWithTheManualsStackEffects) {
  std::ifstream in(std::filesystem::path(BRAKMOR_HELP_PAGES) / "Help.htm", std::ios::binary);
  ASSERT_TRUE(in);
  std::ostringstream page;
  page << in.rdbuf();
  const std::string html = page.str();
  int compared = 0;
  for (std::size_t row = html.find("<tr><td><code>"); row != std::string::npos;
       row = html.find("<tr><td><code>", row + 1)) {
    const std::size_t codesEnd = html.find("</td><td>", row);
    const std::size_t stackEnd = html.find("</td>", codesEnd + 9);
    // A failed first search is caught only here; the second search has then run from a wrapped
    // position, and its result is not used.
    if (codesEnd == std::string::npos || stackEnd == std::string::npos) break;
    // The 9 is the length of "</td><td>", which separates the codes from their stack effect.
    const std::string stack = plainStack(html.substr(codesEnd + 9, stackEnd - codesEnd - 9));
    const std::string codes = html.substr(row, codesEnd - row);
    // One row may list several instructions in its first cell; each is compared with the row's
    // single stack effect.
    for (std::size_t c = codes.find("<code>"); c != std::string::npos; c = codes.find("<code>", c + 1)) {
      const std::size_t end = codes.find("</code>", c);
      const std::string token = plainStack(codes.substr(c + 6, end - c - 6));
      const OperatorDoc* doc = findOperatorDoc(token);
      if (!doc) continue;
      SCOPED_TRACE(token);
      EXPECT_EQ(plainStack(std::string(doc->stack)), stack);
      ++compared;
    }
  }
  // Codes without an operator text are skipped silently, so this floor makes the test fail if the
  // page's markup changes and few or no rows match.
  EXPECT_GE(compared, 60);
}

}  // namespace
}  // namespace brakmor::lang
