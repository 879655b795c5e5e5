// Find, Count Instructions, what Print proposes, the font file and the colouring rules of the code editor.

#include <gtest/gtest.h>

#include <fstream>

#include "editor/editor_font.h"
#include "editor/syntax_colouring.h"
#include "editor/text_services.h"
#include "host/temp_program_folder.h"
#include "support/scripted_prompter.h"

namespace brakmor::test {
namespace {

using editor::defaultPrintRange;
using editor::PrintRange;
using editor::SourceBox;

// The positions come from this one string: "loop" stands at 0 and "Loop" at 25, and no other match
// exists. The finder keeps the search text between calls, while the box holds the selection that
// each search starts from, so the order of the steps matters.
TEST(Find, SearchesFromAfterTheSelectionAndWrapsIgnoringLetterCase) {
  SourceBox box{"loop: aim 5 + AIM' store Loop jump"};
  ScriptedPrompter prompter;
  editor::Finder finder;
  box.select(0, 4);                    // "loop" selected: proposed, trimmed
  prompter.typed = {std::string("LOOP")};
  finder.find(prompter, box);
  EXPECT_EQ(prompter.inputs[0].defaultValue, "loop");
  EXPECT_EQ(prompter.inputs[0].title, "Find");
  EXPECT_EQ(prompter.inputs[0].prompt, "Search for");
  // The search begins behind the selected four characters, so it passes the match at 0 and reaches
  // the one at 25.
  EXPECT_EQ(box.selectionStart, 25u);  // the next one, whatever its case
  finder.findNext(box);
  EXPECT_EQ(box.selectionStart, 0u);  // wrapped
  EXPECT_EQ(box.selectionLength, 4u);
  box.placeCaret(0);
  finder.findNext(box);
  EXPECT_EQ(box.selectionStart, 25u);  // one character after the caret: the match at 0 is passed

  // This search starts from the match at 25 left by the previous step, which is why 25 is expected
  // again.
  prompter.typed = {std::string("absent")};
  finder.find(prompter, box);
  EXPECT_EQ(box.selectionStart, 25u);  // nothing found: the selection stays
  prompter.typed = {std::nullopt};
  finder.find(prompter, box);
  // The failed search had already replaced "LOOP" as the remembered text, and an empty reply does
  // not undo that.
  EXPECT_EQ(finder.searchText(), "absent");  // Cancel keeps the last search
}

TEST(Print, ProposesTheSelectionWhenThereIsOne) {
  const struct {
    SourceBox box;
    PrintRange range;
  } cases[] = {
      {{"1 2 +\rnop", 2, 3}, PrintRange::Selection},
      {{"1 2 +\rnop", 4, 0}, PrintRange::All},
      {{"", 0, 0}, PrintRange::All},
      {{"abc", 3, 5}, PrintRange::All},  // a selection past the end selects nothing
  };
  for (const auto& c : cases) EXPECT_EQ(defaultPrintRange(c.box), c.range) << c.box.text << " " << c.box.selectionStart;
}

// The first row adds up as 2 for aim, 1 for 5 and 1 for +. In the second, the brace comment and
// the rest of the line after # drop out, leaving 1, 2, + and 7. In the third, x', y' and the two
// recalls make 4, so snd3 and debugger add nothing. An unclosed brace swallows everything up to
// the end, and teammates counts 2 as a single word.
TEST(CountInstructions, CountsWhatTakesTime) {
  const struct {
    const char* text;
    int count;
  } cases[] = {
      {"aim 5 + icon2 beep lbl:", 4},  // AIM counts twice; ICON2, BEEP and the label nothing
      {"1 2 + { 3 4 } # 5 6\n7", 4},
      {"x' recall; y' recall,snd3\tdebugger", 4},
      {"1 { never closed 2 3", 1},
      {"", 0},
      {"teammates", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(editor::countInstructions(c.text), c.count);
  }
  ScriptedPrompter prompter;
  SourceBox box{"aim 5 + icon2 beep lbl: 99"};
  // The 23 characters end with the colon of "lbl:", so the 99 behind it stays out; counting the
  // whole text would give 5.
  box.select(0, 23);
  editor::countSelectedInstructions(prompter, box);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text,
            "4 instructions highlighted.\r\r(Not counting zero-time-execution instructions, like SNDx, ICONx, "
            "BEEP and DEBUG).");
  EXPECT_EQ(prompter.messages[0].title, "Count instructions");
}

TEST(EditorFont, TheFileRoundTripsAndBadFilesLeaveTheDesignedFont) {
  TempProgramFolder program;
  std::filesystem::create_directories(program.folder().miscdata());
  const auto path = program.folder().preferences("DraftPrefs.cfg");
  EXPECT_FALSE(editor::readEditorFont(program.folder()));  // missing
  const editor::EditorFont chosen{"DejaVu Sans Mono", 11, true, false, false, true};
  ASSERT_TRUE(editor::writeEditorFont(program.folder(), chosen));
  // Fields are separated by CR and the record ends with CRLF. The four flags follow the name and
  // size, with true stored as -1 and false as 0.
  EXPECT_EQ(fileBytes(path), "DejaVu Sans Mono\r11\r-1\r0\r0\r-1\r\n");
  EXPECT_EQ(editor::readEditorFont(program.folder()), chosen);

  // In order: an empty file, one flag too few, a size that is no number, an empty name, and one
  // field too many. Each must be refused as a whole.
  for (const char* bad : {"", "Arial\r8\r0\r0\r0\r\n", "Arial\rbig\r0\r0\r0\r0\r\n", "\r8\r0\r0\r0\r0\r\n",
                          "Arial\r8\r0\r0\r0\r0\r0\r\n"}) {
    SCOPED_TRACE(bad);
    writeBytes(path, bad);
    EXPECT_FALSE(editor::readEditorFont(program.folder()));
  }

  ScriptedPrompter prompter;
  prompter.answers = {host::Answer::Cancel, host::Answer::Ok};
  EXPECT_FALSE(editor::resetEditorFont(prompter, program.folder()));
  // These are the bytes of the last bad file from the loop above, so finding them intact shows
  // that the cancelled reset wrote nothing.
  EXPECT_EQ(fileBytes(path), "Arial\r8\r0\r0\r0\r0\r0\r\n");  // Cancel changes nothing
  EXPECT_EQ(prompter.messages[0].title, "Reset To Default Font");
  EXPECT_EQ(prompter.messages[0].defaultButton, host::Answer::Cancel);
  EXPECT_EQ(editor::resetEditorFont(prompter, program.folder()), editor::defaultEditorFont());
  EXPECT_EQ(fileBytes(path), "MS Sans Serif\r8\r0\r0\r0\r0\r\n");
}

TEST(SyntaxColouring, LabelsCommentsAndBraceCommentsAcrossLines) {
  using editor::ColourSpan;
  using C = editor::SourceColour;
  const struct {
    const char* line;
    int depthBefore;
    std::vector<ColourSpan> spans;
    int depthAfter;
  } cases[] = {
      {"loop: aim 5 + # turn", 0, {{0, 5, C::Label}, {14, 6, C::Comment}}, 0},
      {"1 { note } 2", 0, {{2, 8, C::Comment}}, 0},
      {"start { runs on", 0, {{6, 9, C::Comment}}, 1},
      {"still: inside", 1, {{0, 13, C::Comment}}, 1},  // no label inside a comment
      {"ends } jump", 1, {{0, 6, C::Comment}}, 0},
      {"plain code", 0, {}, 0},
      {"aim 7 + # note: prose", 0, {{8, 13, C::Comment}}, 0},
  };
  // The depth is passed in and updated by the call, which is how a brace comment carries over from
  // one line to the next. Spans are start, length and colour: in "start { runs on" the comment
  // starts at 6, covers 9 characters and leaves the depth at 1 for the following line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    int depth = c.depthBefore;
    EXPECT_EQ(editor::colourLine(c.line, depth), c.spans);
    EXPECT_EQ(depth, c.depthAfter);
  }
  EXPECT_EQ(editor::rgbOf(C::Label), 0x001996u);
  EXPECT_EQ(editor::rgbOf(C::Comment), 0x008C46u);
  // CRLF shrinks to one CR, a lone CR and the byte 0x8A stay, and a closing CR is added when the
  // text lacks one.
  EXPECT_EQ(editor::normaliseForColouring("a\r\nb\rc\x8a"), "a\rb\rc\x8a\r");
  EXPECT_EQ(editor::normaliseForColouring("a\r"), "a\r");  // opening and closing keep the length
}

TEST(SyntaxColouring, TheMenuItemFlipsThePreferenceAndSaysWhenItTakesEffect) {
  TempProgramFolder program;
  host::Preferences preferences(program.folder());
  ScriptedPrompter prompter;
  // Expectations are relative to the starting value, so the test holds whichever default the
  // preference has.
  const bool before = preferences.syntaxColoring();
  EXPECT_EQ(editor::toggleSyntaxColoring(prompter, preferences), !before);
  // A second Preferences object reads the file afresh, so this sees the stored value and not the
  // one in memory.
  EXPECT_EQ(host::Preferences(program.folder()).syntaxColoring(), !before);  // written at once
  editor::toggleSyntaxColoring(prompter, preferences);
  // Switching on adds the beta notice.
  ASSERT_EQ(prompter.messages.size(), 3u);
  EXPECT_EQ(prompter.messages[0].title, "Syntax Coloring");
  // Each of the two toggles gives one message and switching on gives a second. Starting from on,
  // the order is off, on, beta, so the notice is at index 2; starting from off it is on, beta,
  // off, so index 1.
  EXPECT_EQ(prompter.texts()[before ? 2 : 1], "Syntax Coloring is currently in beta stage.");
}

}  // namespace
}  // namespace brakmor::test
