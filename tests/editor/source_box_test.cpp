/*
 * Checks that turning CRLF and LF into CR moves the selection start from 6 to 5, so replacing it
 * still hits "cc".
 */
#include "editor/source_box.h"

#include <gtest/gtest.h>

namespace brakmor::editor {
namespace {

TEST(SourceBox, LineBreaksBecomeOneCrAndTheSelectionStaysOnItsText) {
  SourceBox box{"a\r\nbb\ncc\rdd"};
  box.select(6, 2);  // "cc"
  box.normaliseLineBreaks();
  EXPECT_EQ(box.text, "a\rbb\rcc\rdd");
  EXPECT_EQ(box.selected(), "cc");
  box.replaceSelection("X");
  EXPECT_EQ(box.text, "a\rbb\rX\rdd");
  EXPECT_EQ(box.caret(), 6u);
}

}  // namespace
}  // namespace brakmor::editor
