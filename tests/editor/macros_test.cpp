/*
 * Tests the editor's macro menu: the pieces it generates, the questions it asks on the way, and
 * the player's own macro files. Most tests queue typed answers and button presses on a scripted
 * prompter, run a menu item on a SourceBox, then compare the box with the exact expected text and
 * look at the prompts and messages the prompter recorded. Both queues must be filled before the
 * run that uses them. Generated pieces also go through the robot compiler, and the player's macros
 * are read from a temporary folder.
 */
#include "editor/macros.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lang/compiler.h"
#include "support/scripted_prompter.h"
#include "support/temp_folder.h"

namespace brakmor::editor {
namespace {

using host::Answer;
using host::Buttons;
using host::Icon;

// Finds a menu item by kind, and by number for the history items, which share one kind. The
// default 0 matches no history item, as those are numbered from 1. Throwing keeps a missing item
// from passing as some other one.
const MacroItem& item(MacroKind kind, int historyNumber = 0) {
  for (const MacroItem& m : macroMenu()) {
    if (m.kind == kind && m.historyNumber == historyNumber) return m;
  }
  throw std::logic_error("no such menu item");
}

// Moves on one character after each match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class MacrosTest : public ::testing::Test {
 protected:
  // Types the answers in order, says Yes at "Is this ok?", and returns what was inserted
  // into an empty box.
  std::string generate(MacroKind kind, std::vector<std::optional<std::string>> answers, int historyNumber = 0) {
    // Only typed answers are queued here. Presses for message boxes, including the Yes, must
    // already be in prompter.answers when a test calls this.
    for (auto& a : answers) prompter.typed.push_back(std::move(a));
    SourceBox box;
    // The last argument is the robot's processor speed, which paces the icons of the animated aim
    // loop.
    runner.run(item(kind, historyNumber), box, 5);
    // The prompter removes each answer it hands out, so a leftover means the run ended before
    // asking every question the case expected.
    EXPECT_TRUE(prompter.typed.empty()) << "not every answer was asked for";
    return box.text;
  }

  test::ScriptedPrompter prompter;
  vm::Random random{7};
  // Members are initialised in the order they are declared, so the prompter and the random source
  // must stay above the runner that is built from them. The fixed seed makes the random angles
  // repeat from run to run.
  MacroRunner runner{prompter, random};
};

TEST_F(MacrosTest, GeneratorsInsertTheirWorkedTexts) {
  // An aim loop writes each angle below 180 followed by its opposite, so step 90 gives 0, 180, 90,
  // 270. Step 112.5 becomes 112, the even neighbour, and its opposite is 292; rounding halves up
  // would give 113. The look routine stops before passing its maximum: with step 10 and maximum
  // 25, 30 is too far, so 20 is the last pair. The custom loop is typed as step, From, To.
  const struct {
    const char* name;
    MacroKind kind;
    std::vector<std::optional<std::string>> typed;
    std::string inserted;
  } cases[] = {
      {"aim loop, step 90", MacroKind::AimLoop, {"90"},
       "0 aim' store\n180 aim' store\n90 aim' store\n270 aim' store\n"},
      {"aim loop, step rounded half to even", MacroKind::AimLoop, {" 112.5 "},
       "0 aim' store\n180 aim' store\n112 aim' store\n292 aim' store\n"},
      {"look routine, step 10 max 25", MacroKind::LookRoutine, {"10", "25"},
       "10 look' store\n-10 look' store\n20 look' store\n-20 look' store\n"},
      {"look routine reaching its maximum", MacroKind::LookRoutine, {"5", "10"},
       "5 look' store\n-5 look' store\n10 look' store\n-10 look' store\n"},
      {"custom aim loop, both ends included", MacroKind::CustomAimLoop, {"30", "-30", "60"},
       "-30 aim' store\n0 aim' store\n30 aim' store\n60 aim' store\n"},
      {"custom aim loop, From above To", MacroKind::CustomAimLoop, {"30", "90", "0"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Queued before the run because the question comes up inside it. This holds even for From
    // above To, where the text offered for approval is empty.
    prompter.answers.push_back(Answer::Yes);
    EXPECT_EQ(generate(c.kind, c.typed), c.inserted);
    ASSERT_FALSE(prompter.messages.empty());
    // Messages pile up over the cases, so the one belonging to this case is the last.
    const host::MessageBox& ok = prompter.messages.back();
    EXPECT_EQ(ok.title, "Is this ok?");
    EXPECT_EQ(ok.text, c.inserted);
    EXPECT_EQ(ok.buttons, Buttons::YesNoCancel);
  }
}

TEST_F(MacrosTest, FixedPiecesAndHistoryItems) {
  // These pieces have one fixed text each, so the cases carry no typed answers. The line breaks
  // are part of the contract: the look reset separates its lines with \r, the history items with
  // \n.
  const struct {
    MacroKind kind;
    int history;
    std::string inserted;
  } cases[] = {
      {MacroKind::PrintSequence, 0, "1 print drop"},
      {MacroKind::DopplerForBullets, 0, "doppler 5 * aim + aim' store"},
      {MacroKind::DopplerForStunners, 0, "doppler 3 * aim + aim' store"},
      {MacroKind::ResetLook, 0, "aim look + aim' store\r0 look' store"},
      {MacroKind::SetHistory, 1,
       "1 History' setparam\t\t# Number of battles fought\n"
       "{Note that this is the default setting and usually doesn't have to be set}\n"},
      {MacroKind::SetHistory, 2, "2 History' setparam\t\t# Kills made in previous battle\n"},
      {MacroKind::SetHistory, 7, "7 History' setparam\t\t# Teammates alive at end of last battle (excluding self)\n"},
      {MacroKind::SetHistory, 8, "8 History' setparam\t\t# Teammates alive at end of all battle\n"},
      {MacroKind::SetHistory, 11, "11 History' setparam\t\t# Chronons elapsed in all previous battles\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inserted);
    EXPECT_EQ(generate(c.kind, {}, c.history), c.inserted);
  }
  // Nothing may be asked for a fixed piece, neither a value nor a final approval. Checked once
  // after the loop, this covers all the cases.
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_TRUE(prompter.inputs.empty());
}

TEST_F(MacrosTest, HistoySubmenuCaptionsFollowTheirNumbers) {
  std::vector<std::pair<int, std::string_view>> submenu;
  for (const MacroItem& m : macroMenu()) {
    // The submenu flag and the kind must agree in both directions: no history item outside the
    // submenu and no other item inside it.
    EXPECT_EQ(m.inHistorySubmenu, m.kind == MacroKind::SetHistory) << m.caption;
    if (m.inHistorySubmenu) submenu.emplace_back(m.historyNumber, m.caption);
  }
  // Stops the test on a wrong size, since the lines below index into the list. Positions count
  // from 0 and history numbers from 1, so submenu[5] is number 6.
  ASSERT_EQ(submenu.size(), 11u);
  EXPECT_EQ(submenu.front(), std::make_pair(1, std::string_view("Set History to Battles")));
  EXPECT_EQ(submenu[5], std::make_pair(6, std::string_view("Set History to TimeOut")));
  EXPECT_EQ(submenu.back(), std::make_pair(11, std::string_view("Set History to Chronons (total)")));
  EXPECT_EQ(kHistorySubmenuCaption, "Histoy");
}

TEST_F(MacrosTest, ShortcutsAreTheMenusOwnAndNeverShared) {
  std::vector<std::string_view> keys;
  for (const MacroItem& m : macroMenu()) {
    // Items without a shortcut are left out, as their empty strings would count as duplicates of
    // each other.
    if (!m.shortcut.empty()) keys.push_back(m.shortcut);
  }
  EXPECT_EQ(item(MacroKind::AimLoop).shortcut, "Ctrl+T");
  EXPECT_EQ(item(MacroKind::DeadLoop).shortcut, "Ctrl+D");
  EXPECT_EQ(item(MacroKind::ResetLook).shortcut, "Ctrl+L");
  // Sorting puts equal shortcuts side by side, so adjacent_find reaches the end only when no two
  // items share one.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
  EXPECT_EQ(keys.size(), 6u);
}

TEST_F(MacrosTest, DeadLoopTwiceDefinesItsLabelOnce) {
  SourceBox box;
  runner.run(item(MacroKind::DeadLoop), box, 5);
  EXPECT_EQ(box.text, "loop: loop jump");
  box.text += "\r";
  // The first insertion left the caret at 15, before the added \r. Without this move the second
  // piece would land on the first line.
  box.placeCaret(box.text.size());
  runner.run(item(MacroKind::DeadLoop), box, 5);
  EXPECT_EQ(box.text, "loop: loop jump\rloop jump");
  // The label is found whatever its letter case.
  EXPECT_EQ(deadLoopText("x\rLOOP: nop"), "loop jump");
  // Using the label is not defining it: without "loop:" in the text the piece still brings the
  // definition.
  EXPECT_EQ(deadLoopText("loop jump"), "loop: loop jump");
}

TEST_F(MacrosTest, InsertionReplacesTheSelectionAndLeavesTheCaretAfterIt) {
  SourceBox box{"aim fire' store", 4, 4};  // "fire" selected
  runner.run(item(MacroKind::PrintSequence), box, 5);
  EXPECT_EQ(box.text, "aim 1 print drop' store");
  // The selection began at 4 and the piece has 12 characters, so the caret stands at 16 with
  // nothing selected.
  EXPECT_EQ(box.selectionStart, 16u);
  EXPECT_EQ(box.selectionLength, 0u);
}

TEST_F(MacrosTest, AlwaysStartAtDrivesToThePointAndRemembersIt) {
  // 49.5 is rounded to 50 before it is used. The piece also writes limits 15 to either side of the
  // point: 85 and 115 around X 100, 35 and 65 around Y 50.
  prompter.typed = {"100", "49.5"};
  SourceBox box;
  ASSERT_TRUE(runner.run(item(MacroKind::AlwaysStartAt), box, 5));
  EXPECT_EQ(box.text,
            "x 100 < dbgori ifg x 115 < dstp ifg 115 left' setparam dstp left' setint inton -10 speedx' store dlp rti\r"
            "dbgori: x 85 > dstp ifg 85 right' setparam dstp right' setint inton 10 speedx' store dlp: dlp jump\r"
            "dstp: 0 speedx' store 100 x - movex' store y 50 < dbgwd ifg y 65 < dbgd ifg 65 top' setparam dbgd "
            "top' setint inton -10 speedy' store dlp rti\r"
            "dbgwd: y 35 > dbgd ifg 35 bot' setparam dbgd bot' setint inton 10 speedy' store dlp rti\r"
            "dbgd: 0 speedy' store 50 y - movey' store -1 left' setint -1 top' setint -1 bot' setint -1 right' "
            "setint\r"
            "280 bot' setparam 20 top' setparam 280 right' setparam 20 left' setparam 97 chronon' setparam dbrgo "
            "chronon' setint dlp rti dbrgo: sync intoff dropall sync -1 chronon' setint sync");
  ASSERT_EQ(prompter.inputs.size(), 2u);
  EXPECT_EQ(prompter.inputs[0].prompt, "X-Pos to start at?");
  EXPECT_EQ(prompter.inputs[0].title, "X-pos");
  EXPECT_EQ(prompter.inputs[0].defaultValue, "0");
  EXPECT_EQ(prompter.inputs[1].prompt, "Y-Pos to start at?");
  EXPECT_EQ(prompter.inputs[1].title, "Y-pos");
  EXPECT_TRUE(prompter.messages.empty());

  // The next time the window proposes the last point.
  prompter.typed = {std::nullopt};
  // An empty optional stands for Cancel. Cancelling at X ends the run with false and leaves the
  // remembered point as it was; the remembered Y is the rounded 50, not the typed 49.5.
  EXPECT_FALSE(runner.run(item(MacroKind::AlwaysStartAt), box, 5));
  EXPECT_EQ(prompter.inputs.back().defaultValue, "100");
  EXPECT_EQ(runner.memory.startY, 50);
}

TEST_F(MacrosTest, StepPromptsAndTheirDefaults) {
  // The second answer cancels, so the run ends after both prompts have been recorded and no
  // approval needs queuing.
  prompter.typed = {"20", std::nullopt};
  SourceBox box;
  runner.run(item(MacroKind::LookRoutine), box, 5);
  ASSERT_EQ(prompter.inputs.size(), 2u);
  EXPECT_EQ(prompter.inputs[0].title, "Look routine");
  EXPECT_EQ(prompter.inputs[0].defaultValue, "3");
  EXPECT_TRUE(prompter.inputs[0].prompt.ends_with("\n\nHow many degrees between each check?"));
  EXPECT_EQ(prompter.inputs[1].prompt, "Please enter the max look value.");
  EXPECT_EQ(prompter.inputs[1].defaultValue, "160");  // 8 times the step

  // Cleared so that index 0 means the first prompt of the next run.
  prompter.inputs.clear();
  prompter.typed = {std::nullopt};
  runner.run(item(MacroKind::AimLoop), box, 5);
  EXPECT_EQ(prompter.inputs.at(0).title, "Aim Loop");
  EXPECT_EQ(prompter.inputs.at(0).defaultValue, "10");
}

TEST_F(MacrosTest, CustomAimLoopCarriesOnFromTheLastTo) {
  SourceBox box;
  // From is proposed as the remembered angle less the step just typed, which is why the step has
  // to be asked first.
  prompter.typed = {"10", ""};  // From left empty: stops
  EXPECT_FALSE(runner.run(item(MacroKind::CustomAimLoop), box, 5));
  ASSERT_EQ(prompter.inputs.size(), 2u);
  EXPECT_EQ(prompter.inputs[1].prompt, "From");
  EXPECT_EQ(prompter.inputs[1].title, "Aim Loop");
  EXPECT_EQ(prompter.inputs[1].defaultValue, "-10");  // nothing remembered yet: 0 less the step

  prompter.inputs.clear();
  prompter.typed = {"10", "0", "20"};
  prompter.answers = {Answer::Yes};
  ASSERT_TRUE(runner.run(item(MacroKind::CustomAimLoop), box, 5));
  EXPECT_EQ(prompter.inputs[2].prompt, "To");
  EXPECT_EQ(prompter.inputs[2].defaultValue, "100");
  // After a loop from 0 to 20 by 10 the remembered angle is 10, one step short of To.
  EXPECT_EQ(runner.memory.lastTo, 10);

  prompter.inputs.clear();
  prompter.typed = {"15", std::nullopt};
  runner.run(item(MacroKind::CustomAimLoop), box, 5);
  // The new step counts, not the old one: 10 less 15 is -5.
  EXPECT_EQ(prompter.inputs[1].defaultValue, "-5");

  // A loop that was not inserted leaves the remembered angle alone.
  prompter.inputs.clear();
  // The No after 300 starts a second round, so the last two answers are a new step and a Cancel at
  // From.
  prompter.typed = {"10", "0", "300", "10", std::nullopt};
  prompter.answers = {Answer::No};
  EXPECT_FALSE(runner.run(item(MacroKind::CustomAimLoop), box, 5));
  EXPECT_EQ(runner.memory.lastTo, 10);
  // Index 4 is From in the second round, after three prompts in the first and the new step. It
  // proposes 10 less 10, so the refused 300 left no trace.
  EXPECT_EQ(prompter.inputs[4].defaultValue, "0");
}

TEST_F(MacrosTest, OutOfRangeAnswersAreRefusedUntilRetryBringsAGoodOne) {
  // Retry repeats only the refused question: in the look routine case the step 10 stays accepted
  // while the maximum 400 is asked again. Each refusal takes two entries in errors, its text and
  // then its title.
  const struct {
    const char* name;
    MacroKind kind;
    std::vector<std::optional<std::string>> typed;
    std::vector<std::string> errors;  // text and title of each refusal
    std::string inserted;
  } cases[] = {
      {"aim loop step", MacroKind::AimLoop, {"0", "360", "abc", "90"},
       {"How many degrees between each check must range from 1 to 359", "Aimloop Error",
        "How many degrees between each check must range from 1 to 359", "Aimloop Error",
        "How many degrees between each check must range from 1 to 359", "Aimloop Error"},
       "0 aim' store\n180 aim' store\n90 aim' store\n270 aim' store\n"},
      {"look routine maximum", MacroKind::LookRoutine, {"-3", "10", "400", "10"},
       {"How many degrees between each check must range from 1 to 359", "Aimloop Error",
        "Max look value must range from 1 to 359", "Aimloop Error"},
       "10 look' store\n-10 look' store\n"},
      {"animated loop step and speed", MacroKind::AnimatedAimLoop, {"-10", "1e6", "90", "6", "0.4", "5"},
       {"How many degrees between each check must range from 1 to 359", "Aimloop Error",
        "How many degrees between each check must range from 1 to 359", "Aimloop Error",
        "The speed must range from 1 to 5", "Icon Error", "The speed must range from 1 to 5", "Icon Error"},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompter.messages.clear();
    // The presses are used in order: one Retry for each refusal, then the Yes for the finished
    // text.
    for (std::size_t i = 0; i < c.errors.size() / 2; ++i) prompter.answers.push_back(Answer::Retry);
    prompter.answers.push_back(Answer::Yes);
    const std::string inserted = generate(c.kind, c.typed);
    EXPECT_FALSE(inserted.empty());
    if (!c.inserted.empty()) {  // the animated loop's text is checked on its own
      EXPECT_EQ(inserted, c.inserted);
    }
    // One message for each refusal plus the final approval. More would mean a good answer was
    // refused, fewer that a bad one was let through.
    ASSERT_EQ(prompter.messages.size(), c.errors.size() / 2 + 1);
    for (std::size_t i = 0; i < c.errors.size() / 2; ++i) {
      const host::MessageBox& box = prompter.messages[i];
      EXPECT_EQ(box.text, c.errors[2 * i]);
      EXPECT_EQ(box.title, c.errors[2 * i + 1]);
      EXPECT_EQ(box.buttons, Buttons::RetryCancel);
      EXPECT_EQ(box.defaultButton, Answer::Retry);
      EXPECT_EQ(box.icon, Icon::Error);
    }
    EXPECT_EQ(prompter.messages.back().title, "Is this ok?");
  }
}

TEST_F(MacrosTest, CancelEmptyAnswersAndCancelAtTheEndInsertNothing) {
  // A case's answers stop where its run should stop. X 19990 has no Y after it, because the run
  // must end at X; the piece would also have to write X plus 15, which is 20005. The animated
  // loop's step 0 and step "x" have no button press queued, unlike the aim loop's 0 and "abc"
  // above, which are refused with a Retry.
  const struct {
    const char* name;
    MacroKind kind;
    std::vector<std::optional<std::string>> typed;
    std::vector<Answer> answers;
  } cases[] = {
      {"Cancel at the step", MacroKind::AimLoop, {std::nullopt}, {}},
      {"empty step", MacroKind::AimLoop, {""}, {}},
      {"blank maximum", MacroKind::LookRoutine, {"5", "  "}, {}},
      {"Cancel at the refusal", MacroKind::LookRoutine, {"5", "500"}, {Answer::Cancel}},
      {"Cancel at Is this ok?", MacroKind::AimLoop, {"45"}, {Answer::Cancel}},
      {"Cancel at To", MacroKind::CustomAimLoop, {"10", "0", std::nullopt}, {}},
      {"To is no number", MacroKind::CustomAimLoop, {"10", "0", "ninety"}, {}},
      {"animated step 0", MacroKind::AnimatedAimLoop, {"0"}, {}},
      {"animated step no number", MacroKind::AnimatedAimLoop, {"x"}, {}},
      {"animated speed cancelled", MacroKind::AnimatedAimLoop, {"10", std::nullopt}, {}},
      {"animated speed refused, then Cancel", MacroKind::AnimatedAimLoop, {"10", "9"}, {Answer::Cancel}},
      {"empty X", MacroKind::AlwaysStartAt, {""}, {}},
      {"Y cancelled", MacroKind::AlwaysStartAt, {"10", std::nullopt}, {}},
      {"X beyond what the piece can write", MacroKind::AlwaysStartAt, {"19990"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompter.answers.assign(c.answers.begin(), c.answers.end());
    for (const auto& t : c.typed) prompter.typed.push_back(t);
    // Starts with "ee" selected, so that even inserting an empty text would show up as a change.
    SourceBox box{"keep", 1, 2};
    EXPECT_FALSE(runner.run(item(c.kind), box, 5));
    EXPECT_EQ(box.text, "keep");
    EXPECT_EQ(box.selectionStart, 1u);
    EXPECT_EQ(box.selectionLength, 2u);
    EXPECT_TRUE(prompter.typed.empty());
    EXPECT_TRUE(prompter.answers.empty());
  }
  // One runner serves all the cases, and one of them accepted X 10 before Y was cancelled. X is
  // therefore not remembered until the whole run succeeds.
  EXPECT_EQ(runner.memory.startX, 0);
}

TEST_F(MacrosTest, NoAsksAgainFromTheFirstQuestion) {
  prompter.typed = {"10", "20", "30", "60"};
  prompter.answers = {Answer::No, Answer::Yes};
  SourceBox box;
  ASSERT_TRUE(runner.run(item(MacroKind::LookRoutine), box, 5));
  // The second round's answers make the text; the first round's 10 and 20 appear only in the
  // message that got the No.
  EXPECT_EQ(box.text, lookRoutineText(30, 60));
  ASSERT_EQ(prompter.inputs.size(), 4u);
  // The third prompt is the step question again, so No goes back to the start, where Retry goes
  // back to the refused question only.
  EXPECT_EQ(prompter.inputs[2].prompt, prompter.inputs[0].prompt);
  EXPECT_EQ(prompter.messages[0].text, lookRoutineText(10, 20));
}

TEST_F(MacrosTest, AnimatedAimLoopShowsANewIconEverySoManyInstructions) {
  // Five instructions per chronon, one chronon per icon: an icon after every fifth token.
  const std::string full = animatedAimLoopText(10, 1, 5, random);
  // Icons are not counted as tokens and may fall inside an aim setting. The first five tokens end
  // at the second aim', so icon 2 comes before its store.
  EXPECT_TRUE(full.starts_with("0 aim' store 180 aim'\r icon2\r store 10 aim' store 190\r icon3\r aim'")) << full;
  // 108 tokens: the icons run 2..9 twice and then 2..6; no random tail, as 9 was shown.
  EXPECT_EQ(count(full, "\r icon"), 21u);
  EXPECT_EQ(count(full, "\r icon9\r"), 2u);
  // Step 10 gives 36 angles of three tokens each. The 21st icon falls after token 105, the store
  // of the 35th angle, 170; the three tokens left are too few for another.
  EXPECT_TRUE(full.ends_with("170 aim' store \r icon6\r350 aim' store ")) << full.substr(full.size() - 60);

  // A loop too short to show icon 9 goes on with random angles until it has.
  const std::string shortLoop = animatedAimLoopText(90, 2, 5, random);
  // Two chronons at five instructions make ten tokens per icon. The loop itself has four angles,
  // 12 tokens, and so reaches only icon 2.
  EXPECT_TRUE(shortLoop.starts_with("0 aim' store 180 aim' store 90 aim' store 270\r icon2\r aim' store "))
      << shortLoop;
  // The closing \r in the pattern ties the match to the whole icon name.
  for (int icon = 2; icon <= 9; ++icon) EXPECT_EQ(count(shortLoop, "\r icon" + std::to_string(icon) + "\r"), 1u);
  EXPECT_TRUE(shortLoop.find("\r icon9\r") > shortLoop.find("\r icon8\r"));
  // The random tail finishes the aim setting under way when icon 9 appears, and stops.
  const std::string tail = shortLoop.substr(shortLoop.find("\r icon9\r") + 8);
  EXPECT_EQ(tail.find_first_of("0123456789"), std::string::npos) << tail;
  const lang::CompileResult compiled = lang::CompileRobot(shortLoop, lang::CompileMode::Interactive);
  ASSERT_TRUE(compiled.ok);
  // Every number in the loop is an angle.
  for (const std::string& token : compiled.tokens) {
    // Words are skipped here, which also keeps std::stoi from throwing on them.
    if (token.find_first_not_of("0123456789") != std::string::npos) continue;
    EXPECT_LT(std::stoi(token), 360);
  }
  // The loop alone has four settings, so more than four proves that random ones were added. Equal
  // counts of aim' and store show that none was left half written.
  EXPECT_GT(count(shortLoop, " aim'"), 4u);
  EXPECT_EQ(count(shortLoop, " aim'"), count(shortLoop, " store "));

  // The prompts, and the selected robot's processor speed pacing the icons.
  prompter.typed = {"90", "1"};
  prompter.answers = {Answer::Yes};
  SourceBox box;
  // Processor speed 3 and one chronon give three tokens per icon, so here the icons fall between
  // whole settings.
  ASSERT_TRUE(runner.run(item(MacroKind::AnimatedAimLoop), box, 3));
  EXPECT_TRUE(box.text.starts_with("0 aim' store \r icon2\r180 aim' store \r icon3\r")) << box.text;
  EXPECT_EQ(prompter.inputs[0].prompt,
            "This creates an aim loop that switches\nfrom icon 2 to 9.\n\nHow many degrees between each check?");
  EXPECT_EQ(prompter.inputs[0].title, "Animated Aim Loop");
  EXPECT_EQ(prompter.inputs[0].defaultValue, "10");
  EXPECT_EQ(prompter.inputs[1].title, "Aim Loop");
  EXPECT_EQ(prompter.inputs[1].defaultValue, "4");
  EXPECT_TRUE(prompter.inputs[1].prompt.starts_with("A new icon will be viewed every x chronon."));
}

TEST_F(MacrosTest, EveryGeneratedPieceCompiles) {
  vm::Random seeded(3);
  // The animated piece is the long case: 5 times 50 is 250 tokens per icon, so icon 9 waits for
  // token 2000 while the loop itself has 24. The point near a corner makes negative limits, such
  // as -3 less 15.
  const std::vector<std::pair<std::string, std::string>> pieces{
      {"aim loop", aimLoopText(7)},
      {"look routine", lookRoutineText(3, 24)},
      {"custom aim loop", customAimLoopText(-45, 45, 15)},
      {"animated aim loop", animatedAimLoopText(45, 5, 50, seeded)},
      {"dead loop", deadLoopText("")},
      {"always start at", alwaysStartAtText(150, 280)},
      {"always start at, near a corner", alwaysStartAtText(-3, 0)},
      {"history battles", setHistoryText(1)},
      {"history damage", setHistoryText(9)},
  };
  for (const auto& [name, text] : pieces) {
    SCOPED_TRACE(name);
    const lang::CompileResult r = lang::CompileRobot(text, lang::CompileMode::Interactive);
    EXPECT_TRUE(r.ok);
    // The text after << is evaluated only when the check fails, so front() is reached only with a
    // message present, and the token below only when there is one.
    EXPECT_TRUE(r.messages.empty()) << r.messages.front().text;
    EXPECT_FALSE(r.unknownToken) << r.unknownToken->token;
  }
  for (const MacroItem& m : macroMenu()) {
    // These four pieces ask nothing, so they can be run straight from the menu without queued
    // answers.
    if (m.kind == MacroKind::PrintSequence || m.kind == MacroKind::DopplerForBullets ||
        m.kind == MacroKind::DopplerForStunners || m.kind == MacroKind::ResetLook) {
      SCOPED_TRACE(m.caption);
      SourceBox box;
      runner.run(m, box, 5);
      const lang::CompileResult r = lang::CompileRobot(box.text, lang::CompileMode::Interactive);
      EXPECT_TRUE(r.ok && r.messages.empty());
    }
  }
}

// --- The player's own macros --------------------------------------------------------------

TEST(UserMacros, TheFirstSixFilesByNameGetTheFunctionKeys) {
  test::TempFolder folder;
  const host::ProgramFolder program(folder.root());
  // A folder named like a macro. If it were listed it would sort ahead of a1 and take F6.
  std::filesystem::create_directories(program.macros() / "a folder.txt");
  // By name as a file list shows them, letter case aside: not capitals first.
  for (const char* name :
       {"g7.txt", "B2.txt", "a1.txt", "D4.txt", "c3.txt", "f6.txt", "E5.txt", "abc", ".hidden.txt"}) {
    // The names are written out of order, and g7 is one too many. A listed abc would push B2 off
    // F7, so a file without an extension must be left out as well.
    test::writeBytes(program.macros() / name, name);
  }
  const std::vector<UserMacro> macros = listUserMacros(program);
  ASSERT_EQ(macros.size(), 6u);
  const char* names[] = {"a1", "B2", "c3", "D4", "E5", "f6"};
  // F10 is not among the keys: the fifth macro goes from F9 straight to F11.
  const char* keys[] = {"F6", "F7", "F8", "F9", "F11", "F12"};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(macros[i].name, names[i]);
    EXPECT_EQ(macros[i].shortcut, keys[i]);
  }
  EXPECT_TRUE(std::none_of(macros.begin(), macros.end(), [](const UserMacro& m) { return m.name == "g7"; }));
}

TEST(UserMacros, AFileTooLargeIsSkippedAndTheNextTakesItsPlace) {
  test::TempFolder folder;
  const host::ProgramFolder program(folder.root());
  std::filesystem::create_directories(program.macros());
  test::writeBytes(program.macros() / "big.txt", std::string(kMaxUserMacroBytes + 1, 'x'));
  // The limit is inclusive: a file of exactly kMaxUserMacroBytes is still listed, one byte more is
  // not.
  test::writeBytes(program.macros() / "full.txt", std::string(kMaxUserMacroBytes, 'x'));
  test::writeBytes(program.macros() / "small.mac", "1 2");
  const std::vector<UserMacro> macros = listUserMacros(program);
  ASSERT_EQ(macros.size(), 2u);
  EXPECT_EQ(macros[0].name, "full");
  EXPECT_EQ(macros[1].name, "small");
  // big sorts first but uses up no key, so full gets F6 and small F7. The .mac ending is accepted
  // beside .txt.
  EXPECT_EQ(macros[1].shortcut, "F7");
}

TEST(UserMacros, NoFolderGivesNoItems) {
  test::TempFolder folder;
  // The macros folder is never created here; listing it must give an empty list, not an exception.
  EXPECT_TRUE(listUserMacros(host::ProgramFolder(folder.root())).empty());
}

TEST(UserMacros, InsertingPutsTheWholeFileAtTheCaret) {
  test::TempFolder folder;
  const host::ProgramFolder program(folder.root());
  std::filesystem::create_directories(program.macros());
  // Holds \r\n line ends and single bytes above ASCII, so any conversion of line ends or encoding
  // on the way to the box would break the comparison.
  const std::string content = "start:\r\n\xe9t\xe9 aim' store\r\n{ note }\r\nstart jump\r\n";
  test::writeBytes(program.macros() / "Circle.txt", content);
  const std::vector<UserMacro> macros = listUserMacros(program);
  ASSERT_EQ(macros.size(), 1u);
  EXPECT_EQ(macros[0].name, "Circle");

  SourceBox box{"1 2 3", 2, 1};
  ASSERT_TRUE(insertUserMacro(macros[0], box));
  // The selected "2" is replaced and the spaces around it stay; the caret follows the content,
  // which began at 2.
  EXPECT_EQ(box.text, "1 " + content + " 3");
  EXPECT_EQ(box.caret(), 2 + content.size());

  // A macro whose file has gone since the menu was built inserts nothing.
  std::filesystem::remove(macros[0].file);
  SourceBox untouched{"1 2 3", 2, 1};
  EXPECT_FALSE(insertUserMacro(macros[0], untouched));
  EXPECT_EQ(untouched.text, "1 2 3");
  // The selection must survive as well, so the file has to be read before the box is touched.
  EXPECT_EQ(untouched.selectionLength, 1u);
}

}  // namespace
}  // namespace brakmor::editor
