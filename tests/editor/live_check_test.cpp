/*
 * Exercises the check run on source text while typing: correct text and text over the limit report
 * nothing, a fault reports its range and message.
 */
#include "editor/live_check.h"

#include <gtest/gtest.h>

namespace brakmor::editor {
namespace {

TEST(LiveCheck, TheFirstProblemIsFoundWhereItIs) {
  EXPECT_FALSE(firstProblem("loop: aim 5 + aim' store sync loop jump"));
  const auto unknown = firstProblem("loop: 20 FRIE' STORE loop JUMP");
  ASSERT_TRUE(unknown);
  // The range counts from 0 and the message from 1, so offset 9 is column 10.
  EXPECT_EQ(unknown->range.start, 9u);
  EXPECT_EQ(unknown->range.length, 5u);
  EXPECT_EQ(unknown->message, "Bug Alert!: Unknown token. FRIE' (line 1, column 10)");
  const auto braces = firstProblem("1 { never closed");
  ASSERT_TRUE(braces);
  EXPECT_FALSE(braces->message.empty());
  EXPECT_FALSE(firstProblem(std::string(kLiveCheckLimit + 1, 'x')));  // too long to check while typing
}

}  // namespace
}  // namespace brakmor::editor
