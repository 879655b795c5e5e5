/*
 * Runs the beginners menu items against a SourceBox, the text and selection an item edits, and a
 * scripted prompter that records messages instead of showing them. Most tests set text and caret,
 * call runBeginnersItem and compare the result byte for byte, so a changed tab, CR or comment in
 * an inserted piece fails here. A true result goes with changed text, and a false one with text
 * and caret left alone. One test chains the items that edit text and compiles the outcome, which
 * ties the pieces to the robot language.
 */
#include "editor/beginners.h"

#include <gtest/gtest.h>

#include <string>

#include "lang/compiler.h"
#include "support/scripted_prompter.h"

namespace brakmor::editor {
namespace {

using Kind = BeginnersKind;

// The leading CR puts the label on its own line even when the caret stands behind other text. The
// piece has no closing CR, so the caret ends right behind the comment.
const std::string kMainLoop = "\rMainLoop:\r\rmainloop jump\t\t# Jumps back to the \"MainLoop\" label";

// Each routine opens with two CRs, which end the program's last line and leave a blank one. Since
// the last routine has no closing CR, these strings must stay at the very end of an expected text.
const std::string kWallRoutines =
    "\r\rGoLeft:\r-4 speedx' store\t\t# Set speed in x direction to -4\rReturn\t\t\t# Return to where we came from"
    "\r\rGoRight:\r4 speedx' store\t\t# Set speed in x direction to 4\rReturn\t\t\t# Return to where we came from"
    "\r\rGoUp:\r-4 speedy' store\t\t# Set speed in y direction to -4\rReturn\t\t\t# Return to where we came from"
    "\r\rGoDown:\r4 speedy' store\t\t# Set speed in y direction to 4\rReturn\t\t\t# Return to where we came from";

// Every line ends in CR, so whatever followed the label keeps its own line after the insertion.
const std::string kWallLines =
    "x 275 > GoLeft if\t\t# If x > 275 then jump to \"GoLeft\"\r"
    "x 25 < GoRight if\t\t# If x < 25 then jump to \"GoRight\"\r"
    "y 275 > GoUp if\t\t# If y > 275 then jump to \"GoUp\"\r"
    "y 25 < GoDown if\t\t# If y < 25 then jump to \"GoDown\"\r";

// Matching is case-sensitive, unlike the label search of the menu, and RoutinesAreAppendedOnlyOnce
// relies on that difference. The search resumes one character after each hit, so overlapping
// matches would count too.
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Beginners, EachItemInsertsItsPieceAndPutsTheCaretAfterIt) {
  // "1 2", CR, "MainLoop:" and CR take 4 + 10 characters, so pieces for the loop go in at offset
  // 14.
  const std::string program = "1 2\rMainLoop:\rnop\r";  // caret at 0 throughout
  const struct {
    Kind kind;
    std::string before;
    std::string after;
    // The caret lands after the inserted lines, not after routines appended at the end. The slow
    // turret line is 62 characters with its CR, giving 14 + 62 = 76, and the fast one has a digit
    // more in two places, giving 78. Start Moving goes ahead of the label with an extra CR: 4 + 1
    // + 98 = 103. In the last row the first of two labels gets the piece, 10 + 18 = 28, and no
    // routine is appended because all three labels exist.
    std::size_t caret;
  } cases[] = {
      {Kind::InsertMainLoop, "aim", "aim" + kMainLoop, 3 + kMainLoop.size()},
      {Kind::StartMoving, "",
       "3 speedx' store\t\t# Set speed in x direction to 3\r3 speedy' store\t\t# Set speed in y direction to 3\r", 98},
      {Kind::StartMoving, program,
       "1 2\r\r3 speedx' store\t\t# Set speed in x direction to 3\r3 speedy' store\t\t# Set speed in y direction to 3\r"
       "MainLoop:\rnop\r",
       103},
      {Kind::RotateTurret, program,
       "1 2\rMainLoop:\raim 9 + aim' store\t\t# Adds 9 degrees to the present aim angle\rnop\r", 76},
      {Kind::RotateTurretFast, program,
       "1 2\rMainLoop:\raim 45 + aim' store\t\t# Adds 45 degrees to the present aim angle\rnop\r", 78},
      {Kind::CheckForOpponents, program,
       "1 2\rMainLoop:\rrange 0 > shoot if\t\t# If Range is above zero then go to \"Shoot\"\rnop\r"
       "\r\rShoot:\renergy fire' store\t\t# Use all energy to shoot\rReturn\t\t\t# Return to where we came from",
       78},
      {Kind::TurnNearWalls, program, "1 2\rMainLoop:\r" + kWallLines + "nop\r" + kWallRoutines, 14 + kWallLines.size()},
      {Kind::CollisionChecking, program,
       "1 2\rMainLoop:\rcollision kill if\rnop\r"
       "\r\rKill:\raim 45 + aim' store\rrange strongshot if\rcollision not goback if\rkill jump"
       "\r\rGoBack:\rdrop\rreturn"
       "\r\rStrongShot:\r100 fire' store\r50 fire' store\rreturn",
       32},
      // Straight after Insert Main Loop: the piece goes in just after "MainLoop:", on a line
      // of its own so that the label keeps its name.
      {Kind::RotateTurret, kMainLoop,
       "\rMainLoop:\raim 9 + aim' store\t\t# Adds 9 degrees to the present aim angle\r\rmainloop jump\t\t"
       "# Jumps back to the \"MainLoop\" label",
       73},
      // The label is found whatever its case, and a CR LF after it ends the piece.
      {Kind::RotateTurret, "mainLOOP:\r\nnop",
       "mainLOOP:\raim 9 + aim' store\t\t# Adds 9 degrees to the present aim angle\r\nnop", 73},
      // Code on the label's own line comes after the piece: the piece runs first in the loop.
      {Kind::RotateTurret, "MainLoop: nop\r",
       "MainLoop:\raim 9 + aim' store\t\t# Adds 9 degrees to the present aim angle\r nop\r", 72},
      // A label ending the text gets a line of its own for the piece.
      {Kind::CollisionChecking, "MainLoop:\rKill:\rGoBack:\rStrongShot:\rMainLoop:",
       "MainLoop:\rcollision kill if\rKill:\rGoBack:\rStrongShot:\rMainLoop:", 28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    test::ScriptedPrompter prompter;
    SourceBox box{c.before, 0, 0};
    // Insert Main Loop works at the caret, so its row needs the caret at the end; the other items
    // find their own place from caret 0.
    if (c.kind == Kind::InsertMainLoop) box.placeCaret(c.before.size());
    EXPECT_TRUE(runBeginnersItem(c.kind, box, prompter));
    EXPECT_EQ(box.text, c.after);
    EXPECT_EQ(box.selectionStart, c.caret);
    EXPECT_EQ(box.selectionLength, 0u);
    EXPECT_TRUE(prompter.messages.empty());
  }
}

TEST(Beginners, AboutPutsItsCommentAheadOfTheTextAndKeepsTheCaretInPlace) {
  test::ScriptedPrompter prompter;
  SourceBox box{"1 2 +", 2, 1};
  ASSERT_TRUE(runBeginnersItem(Kind::AboutThisMenu, box, prompter));
  const std::string about =
      "# A B O U T   T H E   B E G I N N E R S   M E N U\r"
      "# In beginners menu you can select different things that\r"
      "# your robot shall do. With help of the commands\r"
      "# in the beginners menu, you can create your own robot very fast.\r"
      "# Then you can go back to the manual and find ways to improve the bot.\r"
      "\r";
  EXPECT_EQ(box.text, about + "1 2 +");
  // The offsets must move by the length of the comment for the same character to stay selected.
  EXPECT_EQ(box.selected(), "2");
}

TEST(Beginners, PiecesThatNeedMainLoopDoNothingWithoutIt) {
  // Help and Tutorial belong here because they open pages and never edit the text, so they return
  // false as well.
  for (Kind kind : {Kind::TurnNearWalls, Kind::RotateTurret, Kind::RotateTurretFast, Kind::CheckForOpponents,
                    Kind::CollisionChecking, Kind::Help, Kind::Tutorial}) {
    test::ScriptedPrompter prompter;
    // "mainloop" without its colon is a reference, not the label.
    SourceBox box{"mainloop jump", 4, 0};
    EXPECT_FALSE(runBeginnersItem(kind, box, prompter));
    EXPECT_EQ(box.text, "mainloop jump");
    EXPECT_EQ(box.selectionStart, 4u);
  }
}

TEST(Beginners, ASecondMainLoopIsExplainedNotInserted) {
  test::ScriptedPrompter prompter;
  // The label is recognised in capitals too, so a second loop is refused whatever the case of the
  // first.
  SourceBox box{"MAINLOOP:\rmainloop jump", 3, 0};
  EXPECT_FALSE(runBeginnersItem(Kind::InsertMainLoop, box, prompter));
  EXPECT_EQ(box.text, "MAINLOOP:\rmainloop jump");
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text,
            "You already have a mainloop.\rIf you would like to create a new loop, Then type in:\r\rMyLoopsName:\r"
            "#Put the things you want you loop to do here\rMyLoopsName Jump\r\rat the bottom of the code.");
  EXPECT_EQ(prompter.messages[0].buttons, host::Buttons::Ok);
}

TEST(Beginners, RoutinesAreAppendedOnlyOnce) {
  test::ScriptedPrompter prompter;
  SourceBox box{"MainLoop:\r\rmainloop jump\r\rgoup: goup jump", 0, 0};
  // Each run inserts the four checks again, but a routine is appended only if its label is missing
  // in any case. After two runs the checks occur twice and GoLeft once, while GoUp is never added.
  runBeginnersItem(Kind::TurnNearWalls, box, prompter);
  runBeginnersItem(Kind::TurnNearWalls, box, prompter);
  EXPECT_EQ(count(box.text, kWallLines), 2u);
  EXPECT_EQ(count(box.text, "GoLeft:"), 1u);
  EXPECT_EQ(count(box.text, "GoUp:"), 0u);  // the player's own "goup:" stands for it
  runBeginnersItem(Kind::CheckForOpponents, box, prompter);
  runBeginnersItem(Kind::CheckForOpponents, box, prompter);
  EXPECT_EQ(count(box.text, "Shoot:"), 1u);
}

TEST(Beginners, TheWholeMenuBuildsARobotThatCompiles) {
  test::ScriptedPrompter prompter;
  SourceBox box;
  // The order matters for the check below: each loop piece goes in directly under the label and
  // pushes the earlier ones down, so Collision Checking, run last, ends up on top.
  for (Kind kind : {Kind::InsertMainLoop, Kind::AboutThisMenu, Kind::StartMoving, Kind::TurnNearWalls,
                    Kind::RotateTurret, Kind::RotateTurretFast, Kind::CheckForOpponents, Kind::CollisionChecking}) {
    runBeginnersItem(kind, box, prompter);
  }
  const lang::CompileResult r = lang::CompileRobot(box.text, lang::CompileMode::Interactive);
  EXPECT_TRUE(r.ok) << box.text;
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(r.messages.empty()) << r.messages.front().text;
  // The loop jumps back to the first line after its label.
  EXPECT_NE(box.text.find("MainLoop:\rcollision kill if\r"), std::string::npos) << box.text;
  EXPECT_TRUE(prompter.messages.empty());
}

TEST(Beginners, HelpAndTutorialOpenTheirPages) {
  const host::ProgramFolder folder("/games/brakmor");
  EXPECT_EQ(beginnersHelpPage(Kind::Help, folder), std::filesystem::path("/games/brakmor/Help.htm"));
  EXPECT_EQ(beginnersHelpPage(Kind::Tutorial, folder), std::filesystem::path("/games/brakmor/Tutorial.htm"));
  // An item without a page gives an empty result rather than a path.
  EXPECT_FALSE(beginnersHelpPage(Kind::RotateTurret, folder));
  EXPECT_EQ(beginnersMenu().size(), 10u);
  EXPECT_EQ(beginnersMenu()[1].caption, "Insert Main Loop (start with this)");
}

}  // namespace
}  // namespace brakmor::editor
