/*
 * Drives a DraftingBoard against real files in temporary folders and compares the robot file byte
 * for byte after each action. robotImage builds both the starting file and the expected one, so a
 * test also notices header fields that should not have moved. The usual path is open(), a change
 * to board.source(), then compile(), cancel() or close(), followed by a look at the file, the
 * displays and the recorded messages. Preferences and prompter are shared by all boards of a test,
 * so loops over cases clear or set them before acting. The last tests cover window heights and the
 * maximised preference.
 */
#include "editor/drafting_board.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "host/temp_program_folder.h"
#include "lang/compiler.h"
#include "robotfile/robot_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_folder.h"

namespace brakmor::editor {
namespace {

namespace fs = std::filesystem;
using host::Answer;
using test::bytesAt;
using test::fileBytes;
using test::ScriptedPrompter;

// The word that closes every compiled program in these tests. The compiler appends it itself, even
// if the source already ends with the number 20110.
constexpr std::int16_t kEnd = 20110;

// Writes the low byte first. Negative values come out in two's complement because the shift keeps
// the sign: -7 in four bytes is F9 FF FF FF, and -32768 in two is 00 80.
void putLe(std::string& b, std::int64_t value, int size) {
  for (int i = 0; i < size; ++i) b += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A robot file written out byte by byte: Energy 100, Damage 100, Shield 25, ProSpeed 10,
// line turret, normal bullets, no icons or sounds (every table entry 142), then the words
// and the source with CR LF. `drones` is the header byte at offset 15.
std::string robotImage(const std::vector<std::int16_t>& words, const std::string& source, std::int32_t cursor = 0,
                       bool locked = false, std::uint8_t drones = 0) {
  // The explicit length is needed because the literal contains NUL bytes, at which a plain C
  // string would end.
  std::string b("\x64\x00\x64\x00\x19\x00\x0a\x00\x01\x01", 10);
  b += std::string(17, '\0');
  b[15] = static_cast<char>(drones);
  putLe(b, cursor, 4);
  // Positions in the file count from 1. The header is 10 + 17 + 4 + 84 + 4 + 20 + 2 = 141 bytes,
  // so the first word stands at 142, and a table entry of 142 means nothing lies before it.
  for (int i = 0; i < 21; ++i) putLe(b, 142, 4);
  // SourceStart follows from the number of words, two bytes each: four words give 142 + 8 = 150.
  // An expected image with other words therefore gets the matching SourceStart by itself.
  putLe(b, 142 + 2 * static_cast<std::int64_t>(words.size()), 4);
  b += std::string(20, '\0');
  putLe(b, locked ? 1 : 0, 2);
  for (const std::int16_t w : words) putLe(b, w, 2);
  return b + source + "\r\n";
}

// "1 aim' store" as compiled: the worked example of the file format.
const std::vector<std::int16_t> kAimStoreWords = {1, 20330, 20100, kEnd};
const std::string kAimStore = "1 aim' store";

// Gives each test its own program folder, preferences, robot folder and prompter, so nothing
// carries over between tests. Within a test, boards opened one after another see the same
// preferences and files.
class DraftingBoardTest : public ::testing::Test {
 protected:
  fs::path robot(const std::string& image, const std::string& name = "Robbie.BKR") {
    return robots_.file(name, image);
  }
  DraftingBoard open(const fs::path& file, int gotoInstNr = 0) {
    return DraftingBoard(prompter_, prefs_, file, gotoInstNr);
  }
  // Files beside the robot other than the robot: a temporary file left behind.
  std::size_t strayFiles() const {
    // Adds a bool per entry, so each file with another extension counts as one.
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(robots_.root())) n += e.path().extension() != ".BKR";
    return n;
  }

  // Must stay ahead of prefs_, which is initialised from this folder; members are constructed in
  // the order of declaration.
  test::TempProgramFolder program_;
  host::Preferences prefs_{program_.folder()};
  test::TempFolder robots_;
  ScriptedPrompter prompter_;
};

TEST_F(DraftingBoardTest, OpeningShowsTheTextCountsAndCaret) {
  // The source has 12 characters and the board adds a CR, so the largest caret is 13. An empty
  // source still shows one CR, which is why a stored caret of 3 becomes 1 there.
  const struct {
    const char* name;
    std::string source;
    std::int32_t cursor;
    std::size_t caret;
  } cases[] = {
      {"caret restored", kAimStore, 6, 6},
      {"caret past the text is clamped", kAimStore, 999, 13},
      {"negative caret starts the text", kAimStore, -7, 0},
      {"empty source", "", 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = robot(robotImage(kAimStoreWords, c.source, c.cursor));
    DraftingBoard board = open(file);
    ASSERT_TRUE(board.opened());
    EXPECT_EQ(board.source().text, c.source + "\r");
    EXPECT_EQ(board.source().selectionStart, c.caret);
    EXPECT_EQ(board.source().selectionLength, 0u);
    EXPECT_EQ(board.displays().bytes, std::to_string(c.source.size() + 1) + " Bytes");
    EXPECT_EQ(board.displays().instructions, "4 Instructions");
    EXPECT_FALSE(board.displays().noErrors);
    EXPECT_FALSE(board.recompileLock());
    EXPECT_EQ(board.machineCodeStart(), 142);
    // Depends on the four words alone, so it is 150 in the row with an empty source too.
    EXPECT_EQ(board.sourceStart(), 150);
  }
  EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(DraftingBoardTest, GotoInstNrSelectsThatInstructionsToken) {
  // The argument counts from 1, leaving 0 free for "none asked": 3 means instruction 2, the number
  // 5. A token's selection runs through the separator behind it, so "aim " is 4 characters long
  // and "5" with its CR is 2.
  const struct {
    int gotoInstNr;
    std::size_t start, length;
  } cases[] = {
      {1, 0, 4},   // AIM is instructions 0 and 1
      {2, 0, 4},
      {3, 4, 2},   // "5" up to and including its CR
      {9, 6, 0},   // no such instruction: the end of the text
      {0, 2, 0},   // none asked: the stored caret
  };
  const fs::path file = robot(robotImage({20330, 20109, 5, kEnd}, "aim 5", 2));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gotoInstNr);
    DraftingBoard board = open(file, c.gotoInstNr);
    EXPECT_EQ(board.source().selectionStart, c.start);
    EXPECT_EQ(board.source().selectionLength, c.length);
  }
}

TEST_F(DraftingBoardTest, SyntaxColouringNormalisesTheLoadedText) {
  prefs_.setSyntaxColoring(true);
  const fs::path file = robot(robotImage({kEnd}, "a:\r\nb"));
  {
    DraftingBoard board = open(file);
    // The image ends in CR LF, and with colouring on both CR LF pairs are reduced to a CR.
    EXPECT_EQ(board.source().text, "a:\rb\r");  // the file's own CR ends it; none is added
    board.close();
  }
  DraftingBoard again = open(file);
  EXPECT_EQ(again.source().text, "a:\rb\r");  // opening and closing do not lengthen the source
}

TEST_F(DraftingBoardTest, AnUnreadableRobotFileIsNamedAndTheBoardStaysClosed) {
  // The cut file keeps the 141 header bytes and 5 bytes of words, while its SourceStart still says
  // 150, beyond the 146 bytes that are left.
  const struct {
    const char* name;
    const char* file;
    std::string bytes;  // empty: no file at all
  } cases[] = {
      {"missing", "Gone.BKR", ""},
      {"old tagged text", "Old.BKR", "<Code>\r1 aim' store\r</Code>\r<Hardware>\r100\r</Hardware>\r"},
      {"source start past the end", "Cut.BKR", robotImage(kAimStoreWords, kAimStore).substr(0, 146)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = c.bytes.empty() ? robots_.path(c.file) : robot(c.bytes, c.file);
    // Messages pile up in the shared prompter, so each case starts with an empty list to make the
    // count of one hold.
    prompter_.messages.clear();
    DraftingBoard board = open(file);
    EXPECT_FALSE(board.opened());
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_EQ(prompter_.messages[0].title, "Can't open robot");
    EXPECT_NE(prompter_.messages[0].text.find(file.string()), std::string::npos) << prompter_.messages[0].text;
    if (!c.bytes.empty()) {
      // A file that could not be read must not be rewritten by the attempt to open it.
      EXPECT_EQ(fileBytes(file), c.bytes);
    }
  }
}

// An interactive compile stores the words, the source without its trailing CR, the caret
// and the new SourceStart; the displays show the result.
TEST_F(DraftingBoardTest, CompileStoresCodeAndSource) {
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0. The listing
  // keeps the tokens as typed, so the rounding shows only in the words. A bare "aim" becomes two
  // words, the register and RECALL, which is why "aim 5" has four words with END.
  const struct {
    const char* text;
    std::vector<std::int16_t> words;
    bool lineNumbers;
    const char* listing;  // the token list as the preprocessor left it
  } cases[] = {
      {"2.5 3.5 -0.5\r", {2, 4, 0, kEnd}, false, "2.5\r3.5\r-0.5\rEND"},
      {"&H10", {16, kEnd}, true, "0:   &H10\r1:   END"},
      {"20110", {kEnd, kEnd}, false, "20110\rEND"},
      {"aim 5\r", {20330, 20109, 5, kEnd}, false, "AIM'\rRECALL\r5\rEND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    prefs_.setPrintLineNumbers(c.lineNumbers);
    const fs::path file = robot(robotImage(kAimStoreWords, kAimStore));
    DraftingBoard board = open(file);
    board.source().text = c.text;
    // The one selected character is not stored; the file keeps the offset 2 only.
    board.source().select(2, 1);  // the stored caret is where the selection starts
    board.textChanged();

    EXPECT_EQ(board.compile(), CompileOutcome::Stored);
    std::string stored = c.text;
    // The CR that the editor shows at the end is not part of the stored source. Without this step
    // the expected image would hold one CR too many, as robotImage adds its own CR LF.
    if (stored.back() == '\r') stored.pop_back();
    EXPECT_EQ(fileBytes(file), robotImage(c.words, stored, 2));
    EXPECT_EQ(board.displays().bytes, std::to_string(stored.size() + 1) + " Bytes");
    EXPECT_EQ(board.displays().instructions, std::to_string(c.words.size()) + " Instructions");
    EXPECT_EQ(board.displays().machineCode, c.listing);
    EXPECT_TRUE(board.displays().noErrors);
    EXPECT_TRUE(prompter_.messages.empty());
    // An edit makes the "no errors" display stale, so it has to go out even though the file still
    // matches the last compile.
    board.textChanged();
    EXPECT_FALSE(board.displays().noErrors);
  }
}

TEST_F(DraftingBoardTest, UnknownTokenStoresNothingAndSelectsIt) {
  // Caret 4 and a drones byte of 1 differ from the defaults, so a partial write of the header
  // would show up in the comparison.
  const std::string image = robotImage(kAimStoreWords, kAimStore, 4, false, 1);
  const fs::path file = robot(image);
  DraftingBoard board = open(file);
  board.source().text = "1 aim' frob store\r";

  EXPECT_EQ(board.compile(), CompileOutcome::Refused);
  EXPECT_EQ(fileBytes(file), image);
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, "Unknown token. FROB");
  EXPECT_EQ(prompter_.messages[0].title, "Bug Alert!");
  // The selection includes the space after the token, as with Goto.
  EXPECT_EQ(board.source().selected(), "frob ");
  EXPECT_FALSE(board.displays().noErrors);
  // The count still describes the stored program, not the refused text.
  EXPECT_EQ(board.displays().instructions, "4 Instructions");
}

TEST_F(DraftingBoardTest, CheckPassFailureStoresNothing) {
  const std::string image = robotImage(kAimStoreWords, kAimStore);
  const fs::path file = robot(image);
  DraftingBoard board = open(file);
  // The unclosed brace makes the source fail as a whole, and exactly one message is shown for it.
  board.source().text = "{ open comment\r";
  EXPECT_EQ(board.compile(), CompileOutcome::Refused);
  EXPECT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(fileBytes(file), image);
}

// Closing by any route: silently compiled with Auto Compile and no Recompile Lock, else the
// source alone (machine code and SourceStart as they were).
TEST_F(DraftingBoardTest, CloseStoresCompiledOrSourceOnly) {
  // The same text ends in three different files. A compile writes -32768 in place of the unknown
  // token and turns the drones byte from 1 into 2; storing the source alone leaves words and byte
  // as they were. The lock outweighs Auto Compile, so the third row keeps its words although the
  // preference is on.
  const struct {
    const char* name;
    bool autoCompile;
    bool locked;
    std::string expected;
  } cases[] = {
      {"auto compile stores the unknown token as is", true, false,
       robotImage({1, -32768, kEnd}, "1 frob", 3, false, 2)},
      {"no auto compile keeps the old code", false, false, robotImage(kAimStoreWords, "1 frob", 3, false, 1)},
      {"a locked robot keeps its code", true, true, robotImage(kAimStoreWords, "1 frob", 3, true, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs_.setAutoCompile(c.autoCompile);
    const fs::path file = robot(robotImage(kAimStoreWords, kAimStore, 0, c.locked, 1));
    DraftingBoard board = open(file);
    board.source().text = "1 frob\r";
    board.source().placeCaret(3);
    EXPECT_EQ(board.close(), CloseAction::Close);
    EXPECT_EQ(fileBytes(file), c.expected);
    // A second close event writes nothing more.
    board.source().text = "changed";
    EXPECT_EQ(board.close(), CloseAction::Close);
    EXPECT_EQ(fileBytes(file), c.expected);
  }
  EXPECT_TRUE(prompter_.messages.empty());
  EXPECT_EQ(strayFiles(), 0u);
}

TEST_F(DraftingBoardTest, SilentCompileShowsOnlyTheCodeTooLongWarning) {
  prefs_.setAutoCompile(true);
  const fs::path file = robot(robotImage(kAimStoreWords, kAimStore));
  DraftingBoard board = open(file);
  std::string text;
  // 5000 unknown tokens plus END make 5001 words, one more than a program may hold.
  for (int i = 0; i < 5000; ++i) text += "frob ";
  board.source().text = text;

  EXPECT_EQ(board.close(), CloseAction::Close);
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].title, "Code too long.");
  EXPECT_EQ(prompter_.messages[0].icon, host::Icon::Warning);
  const robotfile::RobotFile stored = robotfile::readRobotFile(file);
  // The file reports 5001 places, yet reading it back gives 5000 words with END as the last one,
  // so the shortened program is still terminated.
  EXPECT_EQ(stored.wordPlaces(), 5001);
  ASSERT_EQ(stored.machineCode.size(), 5000u);
  EXPECT_EQ(stored.machineCode[0], -32768);
  EXPECT_EQ(stored.machineCode[4999], kEnd);
}

// A source over the limit is refused, named, and never replaces the robot's program and
// source with nothing.
TEST_F(DraftingBoardTest, SourceTooLongIsRefusedByCompileAndClose) {
  prefs_.setAutoCompile(true);
  const std::string image = robotImage(kAimStoreWords, kAimStore);
  const fs::path file = robot(image);
  DraftingBoard board = open(file);
  board.source().text = std::string(lang::kMaxSourceSize + 1, ' ');
  // This call shows the first of the three messages counted below. The answers are set after it,
  // so they are there for the two that close() shows.
  EXPECT_EQ(board.compile(), CompileOutcome::Refused);
  // OK to the refusal, then No to "Close the Drafting Board anyway?".
  prompter_.answers = {host::Answer::Ok, host::Answer::No};
  EXPECT_EQ(board.close(), CloseAction::StayOpen);
  // close() fails its silent compile, which reports the length again, and then asks about closing.
  // Answering No keeps the board open with the text still in it.
  ASSERT_EQ(prompter_.messages.size(), 3u);
  EXPECT_EQ(prompter_.messages[0].title, "Compiling Error");
  EXPECT_EQ(prompter_.messages[1].title, "Compiling Error");
  EXPECT_EQ(prompter_.messages[2].title, "Can't save robot");
  EXPECT_EQ(fileBytes(file), image);
}

TEST_F(DraftingBoardTest, RecompileLockIsWrittenAtOnceAndRefusesCompiling) {
  const std::string image = robotImage(kAimStoreWords, kAimStore);
  const fs::path file = robot(image);
  DraftingBoard board = open(file);
  // The edit comes before the lock is toggled, to show that toggling writes the lock alone and not
  // the changed source.
  board.source().text = "2 aim' store\r";

  EXPECT_TRUE(board.toggleRecompileLock());
  EXPECT_EQ(fileBytes(file), robotImage(kAimStoreWords, kAimStore, 0, true));
  EXPECT_EQ(board.compile(), CompileOutcome::Locked);
  EXPECT_EQ(prompter_.texts(), std::vector<std::string>{"This robot is recompile locked"});
  EXPECT_EQ(prompter_.messages[0].title, "Can't compile");
  EXPECT_EQ(fileBytes(file), robotImage(kAimStoreWords, kAimStore, 0, true));

  // The toggle returns the new state. Unlocking restores the original bytes exactly, which proves
  // that the refused compile left nothing behind.
  EXPECT_FALSE(board.toggleRecompileLock());
  EXPECT_EQ(fileBytes(file), image);
  EXPECT_EQ(board.compile(), CompileOutcome::Stored);
  EXPECT_EQ(fileBytes(file), robotImage({2, 20330, 20100, kEnd}, "2 aim' store"));

  DraftingBoard locked = open(robot(robotImage(kAimStoreWords, kAimStore, 0, true), "Locked.BKR"));
  EXPECT_TRUE(locked.recompileLock());
}

TEST_F(DraftingBoardTest, CancelAsksAndEachAnswerDoesItsPart) {
  // The question is phrased in the negative, so Yes discards the changes and No saves them.
  const struct {
    Answer answer;
    CloseAction action;
    bool written;
  } cases[] = {
      {Answer::Yes, CloseAction::Close, false},
      {Answer::No, CloseAction::Close, true},
      {Answer::Cancel, CloseAction::StayOpen, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    const std::string image = robotImage(kAimStoreWords, kAimStore, 5);
    const fs::path file = robot(image);
    DraftingBoard board = open(file);
    board.source().text = "3 aim' store\r";
    // The stored caret is 5, so moving it to 0 makes a write visible in the header as well as in
    // the source.
    board.source().placeCaret(0);
    prompter_.messages.clear();
    prompter_.answers = {c.answer};

    EXPECT_EQ(board.cancel(), c.action);
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_EQ(prompter_.messages[0].text, "Are you sure you don't want to save your changes?");
    EXPECT_EQ(prompter_.messages[0].title, "Don't save changes?");
    EXPECT_EQ(prompter_.messages[0].buttons, host::Buttons::YesNoCancel);
    EXPECT_EQ(fileBytes(file), image);  // the window's close event does the writing

    if (c.action == CloseAction::Close) {
      EXPECT_EQ(board.close(), CloseAction::Close);
      // Auto Compile is off here, so No stores the new source and caret beside the old words: the
      // file says "3 aim' store" but its first word is still 1.
      EXPECT_EQ(fileBytes(file), c.written ? robotImage(kAimStoreWords, "3 aim' store", 0) : image);
    }
  }
}

TEST_F(DraftingBoardTest, ResetCursorPositionStoresZeroAndReopensAtTheStart) {
  prefs_.setResetCursorPosition(true);
  const fs::path file = robot(robotImage(kAimStoreWords, kAimStore, 5));
  {
    DraftingBoard board = open(file);
    // With the caret at 9, a stored 0 can only come from the preference. The second block repeats
    // this for close(), which stores by another route than compile().
    board.source().placeCaret(9);
    ASSERT_EQ(board.compile(), CompileOutcome::Stored);
    EXPECT_EQ(fileBytes(file), robotImage(kAimStoreWords, kAimStore, 0));
  }
  {
    DraftingBoard board = open(file);
    board.source().placeCaret(9);
    ASSERT_EQ(board.close(), CloseAction::Close);
    EXPECT_EQ(fileBytes(file), robotImage(kAimStoreWords, kAimStore, 0));
  }
  EXPECT_EQ(open(file).source().caret(), 0u);
}

// Each menu preference flips its check mark and is written to the preference file at once.
TEST_F(DraftingBoardTest, PreferenceTogglesAreWrittenAtOnce) {
  const struct {
    const char* name;
    int position;
    // Pointers to members let one loop press each toggle and read its check mark.
    bool (DraftingBoard::*toggle)();
    bool (DraftingBoard::*checked)() const;
  } cases[] = {
      {"Auto Compile", 8000, &DraftingBoard::toggleAutoCompile, &DraftingBoard::autoCompile},
      {"Print Line Numbers", 10000, &DraftingBoard::togglePrintLineNumbers, &DraftingBoard::printLineNumbers},
      {"Reset Cursor Position", 5500, &DraftingBoard::toggleResetCursorPosition,
       &DraftingBoard::resetCursorPosition},
  };
  DraftingBoard board = open(robot(robotImage({kEnd}, "")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE((board.*c.checked)());
    EXPECT_TRUE((board.*c.toggle)());
    // True is stored as two FF bytes and false as two zero bytes. The extra parentheses are
    // required, because the preprocessor would take the comma inside the braces as the start of
    // another macro argument.
    EXPECT_EQ(bytesAt(program_.prefsBytes(), c.position, 2), (std::vector<unsigned char>{0xFF, 0xFF}));
    EXPECT_TRUE((board.*c.checked)());
    EXPECT_FALSE((board.*c.toggle)());
    EXPECT_EQ(bytesAt(program_.prefsBytes(), c.position, 2), (std::vector<unsigned char>{0, 0}));
  }
}

TEST_F(DraftingBoardTest, FindInstructionAsksUntilANumberOrCancel) {
  const std::string retryText = std::string("The instruction number you specified (") + "x" +
                                ") doesn't seem to exist.\rInstruction numbers ranges from 0 to 4999 at most.\r\rRetry?";
  // Typed numbers count from 0, unlike the gotoInstNr argument of open(): 2 finds the "5" at
  // offset 4. "1.5" rounds to 2 and lands on the same token. 32767 is accepted and leads to the
  // end of the text, whereas 32768 and -1 get the retry question. An empty answer ends the search
  // just as cancelling does.
  const struct {
    const char* name;
    std::vector<std::optional<std::string>> typed;
    std::vector<Answer> answers;
    bool found;
    std::size_t start, length;
    std::vector<std::string> messages;
  } cases[] = {
      {"a number", {"2"}, {}, true, 4, 2, {}},
      {"spaces around a number", {" 0 "}, {}, true, 0, 4, {}},
      {"a fraction is rounded", {"1.5"}, {}, true, 4, 2, {}},
      {"beyond the program: the end", {"32767"}, {}, true, 6, 0, {}},
      {"empty answer cancels", {""}, {}, false, 1, 0, {}},
      {"cancel", {std::nullopt}, {}, false, 1, 0, {}},
      {"retry after a word", {"x", "3"}, {Answer::Retry}, true, 6, 0, {retryText}},
      {"cancel after a word", {"x"}, {Answer::Cancel}, false, 1, 0, {retryText}},
      {"negative", {"-1"}, {Answer::Cancel}, false, 1, 0, {}},
      {"too large", {"32768"}, {Answer::Cancel}, false, 1, 0, {}},
  };
  // The stored caret of 1 matches no search result, so the rows that give up can show that the
  // selection did not move.
  const fs::path file = robot(robotImage({20330, 20109, 5, kEnd}, "aim 5", 1));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DraftingBoard board = open(file);
    prompter_.messages.clear();
    prompter_.inputs.clear();
    prompter_.typed.assign(c.typed.begin(), c.typed.end());
    prompter_.answers.assign(c.answers.begin(), c.answers.end());

    EXPECT_EQ(board.findInstruction(), c.found);
    EXPECT_EQ(board.source().selectionStart, c.start);
    EXPECT_EQ(board.source().selectionLength, c.length);
    // Each attempt asks once: "x" followed by Retry and "3" makes two inputs. Every row types at
    // least one answer, so inputs[0] below exists.
    EXPECT_EQ(prompter_.inputs.size(), c.typed.size());
    EXPECT_EQ(prompter_.inputs[0].prompt, "Please enter the instruction number to search for (0 to 4999):");
    EXPECT_EQ(prompter_.messages.size(), c.answers.size());
    for (const auto& m : prompter_.messages) {
      EXPECT_EQ(m.title, "Can't find instruction");
      EXPECT_EQ(m.buttons, host::Buttons::RetryCancel);
    }
    // The rows for -1 and 32768 list no text; for them only the number, title and buttons of the
    // messages are checked.
    if (!c.messages.empty()) {
      EXPECT_EQ(prompter_.texts(), c.messages);
    }
    EXPECT_TRUE(prompter_.typed.empty());
  }
}

// A robot that cannot be rewritten: the failure names the file, the file stays byte for
// byte as it was, no temporary file is left, and the player may keep the board open.
TEST_F(DraftingBoardTest, UnwritableRobotIsReportedAndLeftAsItWas) {
  // The three ways a rewrite can be stopped. On POSIX systems, replacing a file by renaming
  // another over it depends on the permissions of the folder and not of the file, so a read-only
  // file needs its own case.
  enum class Block { ReadOnlyFile, ReadOnlyFolder, NoRoomForTemporaryName };
  const struct {
    const char* name;
    Block block;
  } cases[] = {
      {"read-only file", Block::ReadOnlyFile},
      {"read-only folder", Block::ReadOnlyFolder},
      // The writer's own failure: the temporary name beside the robot is longer than a
      // file name may be.
      {"no temporary file", Block::NoRoomForTemporaryName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image = robotImage(kAimStoreWords, kAimStore, 2);
    const std::string name =
        c.block == Block::NoRoomForTemporaryName ? std::string(240, 'r') + ".BKR" : std::string("Stuck.BKR");
    const fs::path file = robot(image, name);
    if (c.block == Block::ReadOnlyFile) fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    // The execute bit stays so that the robot can still be opened by its path; without write
    // permission no new file can be created in the folder. Permission bits do not hold back a
    // superuser, so the test needs an ordinary account.
    if (c.block == Block::ReadOnlyFolder)
      fs::permissions(robots_.root(), fs::perms::owner_read | fs::perms::owner_exec);

    prefs_.setAutoCompile(true);
    DraftingBoard board = open(file);
    ASSERT_TRUE(board.opened());
    board.source().text = "2 aim' store\r";
    prompter_.messages.clear();

    EXPECT_EQ(board.compile(), CompileOutcome::StoreFailed);
    // False although the toggle was pressed: when the lock cannot be written, the board must not
    // show one the file lacks.
    EXPECT_EQ(board.toggleRecompileLock(), false);
    // Two answers for each close: OK to the failure, then the decision. No keeps the board open,
    // and Yes at the second attempt lets it go without saving.
    prompter_.answers = {Answer::Ok, Answer::No, Answer::Ok, Answer::Yes};
    EXPECT_EQ(board.close(), CloseAction::StayOpen);
    EXPECT_EQ(board.close(), CloseAction::Close);

    const std::vector<std::string> texts = prompter_.texts();
    ASSERT_EQ(texts.size(), 6u);  // compile, lock, close twice with its question
    // Messages 0 and 1 come from the compile and the lock, 2 and 4 from the two closes. Numbers 3
    // and 5 are the questions that follow those closes.
    for (const std::size_t i : {0u, 1u, 2u, 4u}) {
      EXPECT_EQ(prompter_.messages[i].title, "Can't save robot");
      EXPECT_NE(texts[i].find(file.string()), std::string::npos) << texts[i];
    }
    EXPECT_EQ(texts[3], "Close the Drafting Board anyway and lose your changes?");
    EXPECT_EQ(prompter_.messages[3].buttons, host::Buttons::YesNo);

    // Has to come before the removal below, which needs write permission on the folder.
    fs::permissions(robots_.root(), fs::perms::owner_all);
    EXPECT_EQ(fileBytes(file), image);
    EXPECT_EQ(strayFiles(), 0u);
    // The first two cases share the name Stuck.BKR, so a read-only file left here would be in the
    // way of the next case.
    fs::remove(file);
  }
}

// Source text is whatever bytes a shared robot holds: opening, compiling and closing never
// fail on them, and what is stored reads back.
TEST_F(DraftingBoardTest, AnyBytesAsSourceAreStoredAndReadBack) {
  // The standard fixes the output of mt19937 for a given seed, so the noise is the same on every
  // platform and a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(lang::kMaxSourceSize - 1, '\0');  // the longest source, with the editor's CR
  for (char& ch : noise) ch = static_cast<char>(random() & 0xFF);
  std::string high;
  // The counter is an int because an 8-bit one could never exceed 0xFF and the loop would not end.
  for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
  // The row with NUL bytes passes its length, 15, since the literal would otherwise be cut at its
  // first NUL.
  const struct {
    const char* name;
    std::string source;
  } cases[] = {
      {"NUL bytes", std::string("1 \0 aim' \0store", 15)},
      {"bytes 0x80 to 0xFF", high + " " + high},
      {"unbalanced braces and labels", "}} { x: x: }{ # {\r\n:"},
      {"1 MiB of noise", noise},
  };
  prefs_.setAutoCompile(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A caret of 1 << 30 lies far beyond every source here, so opening also has to clamp it.
    const fs::path file = robot(robotImage(kAimStoreWords, c.source, 1 << 30));
    DraftingBoard board = open(file);
    ASSERT_TRUE(board.opened());
    EXPECT_EQ(board.source().text, c.source + "\r");
    prompter_.answers.clear();
    board.compile();  // refused or stored: either way the file stays a robot
    EXPECT_EQ(board.close(), CloseAction::Close);
    const robotfile::RobotFile stored = robotfile::readRobotFile(file);
    // Holds whether compile() stored or refused, because close() writes the source in either case.
    EXPECT_EQ(stored.editorText(), c.source + "\r");
    EXPECT_FALSE(stored.machineCode.empty());
    EXPECT_EQ(stored.machineCode.back(), kEnd);
  }
}

TEST(DraftingBoardGeometry, HeightsFollowTheScreen) {
  const ScreenFacts screen{768, 60, false};
  const ScreenFacts switched{480, 60, true};
  // On the 768 screen a maximised source is 768 - 130 = 638 high; a normal window is 768 - 30 =
  // 738 and its source 768 - 145 = 623. The switched mode hides the machine code and gives the
  // source 480 - 130 = 350. With a height of 50 the window gets 20, and the source would be -95,
  // so it is held at 0.
  const struct {
    const char* name;
    BoardGeometry got;
    bool apply;
    int window, source, machineCode;
    bool machineCodeVisible;
  } cases[] = {
      {"opens maximised", openingGeometry(true, screen), true, 0, 638, 638, true},
      {"opens normal", openingGeometry(false, screen), true, 738, 623, 623, true},
      {"resized to normal", resizedGeometry(WindowState::Normal, screen), true, 738, 623, 623, true},
      {"maximised", resizedGeometry(WindowState::Maximised, screen), true, 0, 638, 638, true},
      {"minimised changes nothing", resizedGeometry(WindowState::Minimised, screen), false, 0, 0, 0, true},
      {"switched mode opens small", openingGeometry(true, switched), true, 0, 350, 0, false},
      {"switched mode ignores resizing", resizedGeometry(WindowState::Normal, switched), false, 0, 0, 0, true},
      {"a tiny screen gives no negative height", resizedGeometry(WindowState::Normal, {50, 60, false}), true, 20,
       0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got.apply, c.apply);
    // When nothing is to be applied the other numbers have no meaning, so the zeros in those rows
    // are not compared.
    if (!c.apply) continue;
    EXPECT_EQ(c.got.windowHeight, c.window);
    EXPECT_EQ(c.got.sourceHeight, c.source);
    EXPECT_EQ(c.got.machineCodeHeight, c.machineCode);
    EXPECT_EQ(c.got.machineCodeVisible, c.machineCodeVisible);
  }
}

TEST_F(DraftingBoardTest, ResizingWritesTheMaximisedPreference) {
  DraftingBoard board = open(robot(robotImage({kEnd}, "")));
  const ScreenFacts screen{768, 60, false};
  board.windowResized(WindowState::Maximised, screen);
  EXPECT_EQ(bytesAt(program_.prefsBytes(), 4000, 2), (std::vector<unsigned char>{0xFF, 0xFF}));
  board.windowResized(WindowState::Minimised, screen);
  // Neither minimising nor a resize in switched mode may touch the preference. Both come while it
  // is true, so a wrong write would turn it to false and fail the next check.
  board.windowResized(WindowState::Normal, {768, 60, true});
  EXPECT_TRUE(prefs_.editorMaximised());
  board.windowResized(WindowState::Normal, screen);
  EXPECT_EQ(bytesAt(program_.prefsBytes(), 4000, 2), (std::vector<unsigned char>{0, 0}));
}

}  // namespace
}  // namespace brakmor::editor
