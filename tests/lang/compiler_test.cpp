/*
 * Checks the way from a robot's source text to 16-bit instruction words, and back from an
 * instruction number to its place in the text. Tokens are first tested alone, as numbers and as
 * words, then in whole programs compiled in two modes. Interactive mode refuses unknown tokens and
 * unclosed comments with a message and a selection, while Silent mode compiles the same text
 * without either. The limits on source size and instruction count hold in both modes.
 */
#include "lang/compiler.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace brakmor::lang {

// GoogleTest finds this through the namespace of SourceRange, so it has to stay outside the
// unnamed namespace below; otherwise a failed comparison prints raw bytes.
void PrintTo(const SourceRange& r, std::ostream* os) {
  *os << "{" << r.start << ", " << r.length << "}";
}

namespace {

using Words = std::vector<std::int16_t>;
// The word that closes a compiled program. The plain number 20110 in a source encodes to the same
// word.
constexpr std::int16_t kEnd = 20110;
// The lowest 16-bit value, which is also what the number -32768 encodes to, so the word alone
// can't tell the two apart.
constexpr std::int16_t kUnknown = -32768;

// A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4. The exponent is applied before
// rounding: 0.25E1 is 2.5 and gives 2, where rounding first would give 0.
TEST(NumericTokens, ValuesRoundHalfToEven) {
  struct Case {
    const char* token;
    // Empty when the token is no number at all, such as a lone sign, an exponent without digits,
    // or &O8, whose digit is not octal. &HFFFF does have a value here, 65535; the 16-bit range is
    // enforced by EncodeToken.
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {
      {"-7", -7},     {"+7", 7},        {"007", 7},       {"2.5", 2},      {"3.5", 4},
      {"-0.5", 0},    {"-1.5", -2},     {"-2.5", -2},     {"2.500001", 3}, {"2.4999", 2},
      {"1.", 1},      {".5", 0},        {".51", 1},       {"1E3", 1000},   {"1e3", 1000},
      {"1.5E1", 15},  {"25E-1", 2},     {"35E-1", 4},     {"0.25E1", 2},   {"1E-400", 0},
      {"&H10", 16},   {"&H1F", 31},     {"&h1f", 31},     {"&O17", 15},    {"&HFFFF", 65535},
      {"-", {}},      {"+", {}},        {".", {}},        {"E3", {}},      {"1E", {}},
      {"1E+", {}},    {"&H", {}},       {"&HG", {}},      {"&O8", {}},     {"1.2.3", {}},
      {"--1", {}},    {"5JUMP", {}},    {"&X1", {}},      {"-&H1", {}},    {"1 2", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(numericTokenValue(c.token), c.value);
  }
  // Huge values saturate far outside 16 bits instead of overflowing.
  EXPECT_GT(*numericTokenValue("99999999999999999999999999"), 32767);
  EXPECT_LT(*numericTokenValue("-1E999999999999"), -32768);
}

// Spelling must match exactly: AIM' gives 20330, but aim' and AIM give the unknown word.
// Upper-casing and the shorthand without the apostrophe are therefore handled in CompileRobot
// before encoding.
TEST(EncodeToken, NumbersSpellingsAndUnknownTokens) {
  struct Case {
    const char* token;
    InstructionWord word;
  };
  const Case cases[] = {
      {"STORE", 20100},  {"AIM'", 20330},     {"+", 20000},      {"-", 20001},
      {"ICON9", 20134},  {"KILLS'", 20366},   {"20110", 20110},  {"19999", 19999},
      {"32767", 32767},  {"-32768", -32768},  {"aim'", kUnknown}, {"AIM", kUnknown},
      {"FOO", kUnknown}, {"ROBOT'", kUnknown},
      // Outside 16 bits: refused, never wrapped (70000 would wrap to 4464, &HFFFF to -1).
      {"32768", kUnknown}, {"-32769", kUnknown}, {"70000", kUnknown}, {"&HFFFF", kUnknown},
      {"1E5", kUnknown},   {"1E400", kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(EncodeToken(c.token), c.word);
  }
}

TEST(CompileRobot, EncodesInBothModes) {
  struct Case {
    const char* source;
    Words words;
  };
  // A bare register such as x becomes two words, the register and 20109, while aim' with its
  // apostrophe is one. The label top: adds no word and stands for instruction 0, the number its
  // use compiles to. A typed 20110 does not replace the closing END, so that word appears twice.
  const Case cases[] = {
      {"2.5 3.5 -0.5", {2, 4, 0, kEnd}},
      {"&H10 &o10", {16, 8, kEnd}},
      {"20110", {kEnd, kEnd}},
      {"x 5 aim' store", {20323, 20109, 5, 20330, 20100, kEnd}},
      {"top: 1 top jump", {1, 0, 20104, kEnd}},
      {"", {kEnd}},
  };
  for (const Case& c : cases) {
    for (CompileMode mode : {CompileMode::Interactive, CompileMode::Silent}) {
      SCOPED_TRACE(std::string(c.source) + (mode == CompileMode::Silent ? " silent" : ""));
      const CompileResult r = CompileRobot(c.source, mode);
      EXPECT_TRUE(r.ok);
      EXPECT_TRUE(r.messages.empty());
      EXPECT_EQ(r.words, c.words);
      EXPECT_EQ(r.instructionCount, c.words.size());
    }
  }
}

TEST(CompileRobot, UnknownTokenRefusesInteractiveCompileOnly) {
  // Aliases are applied before encoding, so the message names the rewritten token.
  const std::string source = "aim\r\n  cosinex 5";
  const CompileResult refused = CompileRobot(source, CompileMode::Interactive);
  EXPECT_FALSE(refused.ok);
  ASSERT_EQ(refused.messages.size(), 1u);
  EXPECT_EQ(refused.messages[0], (Message{"Unknown token. COSX", "Bug Alert!"}));
  EXPECT_TRUE(refused.words.empty());
  ASSERT_TRUE(refused.unknownToken.has_value());
  EXPECT_EQ(refused.unknownToken->token, "COSX");
  // Instructions count from 0, and aim takes numbers 0 and 1 because it is a shorthand register.
  EXPECT_EQ(refused.unknownToken->instruction, 2);
  // A token too long for a message box is cut there, and only there.
  const std::string blob(100000, 'Q');
  const CompileResult cut = CompileRobot(blob, CompileMode::Interactive);
  ASSERT_EQ(cut.messages.size(), 1u);
  EXPECT_EQ(cut.messages[0].text, "Unknown token. " + blob.substr(0, 60) + "...");
  EXPECT_EQ(cut.unknownToken->token, blob);
  // The text aim, its CR and LF, and two spaces fill positions 0 to 6, so the token starts at 7.
  // The length 8 is the seven letters of cosinex, as written in the source, plus the line's next
  // space. Lines and columns count from 1.
  EXPECT_EQ(refused.unknownToken->range, (SourceRange{7, 8}));
  EXPECT_EQ(refused.selection, refused.unknownToken->range);
  EXPECT_EQ(refused.unknownToken->line, 2);
  EXPECT_EQ(refused.unknownToken->column, 3);

  const CompileResult stored = CompileRobot(source, CompileMode::Silent);
  EXPECT_TRUE(stored.ok);
  EXPECT_TRUE(stored.messages.empty());
  // The unknown token keeps its place as a word of its own, so the instructions after it keep
  // their numbers.
  EXPECT_EQ(stored.words, (Words{20330, 20109, kUnknown, 5, kEnd}));

  // The number -32768 is the unknown-token word itself, so it is refused as well.
  const CompileResult marker = CompileRobot("1 -32768", CompileMode::Interactive);
  EXPECT_FALSE(marker.ok);
  EXPECT_EQ(marker.messages.at(0).text, "Unknown token. -32768");
  EXPECT_EQ(marker.selection, (SourceRange{2, 6}));
}

TEST(CompileRobot, CheckPassRunsOnlyInteractively) {
  const CompileResult refused = CompileRobot("1 { 2", CompileMode::Interactive);
  EXPECT_FALSE(refused.ok);
  ASSERT_EQ(refused.messages.size(), 1u);
  EXPECT_EQ(refused.messages[0], (Message{"Comment not closed.", "Bug Alert!"}));
  // Only the opening brace is selected, not the text it swallows.
  EXPECT_EQ(refused.selection, (SourceRange{2, 1}));
  EXPECT_TRUE(refused.words.empty());

  const CompileResult silent = CompileRobot("1 { 2", CompileMode::Silent);
  EXPECT_TRUE(silent.ok);
  // Without the check pass the open comment runs to the end of the text, so the 2 is lost.
  EXPECT_EQ(silent.words, (Words{1, kEnd}));
}

// Each word ends in a space, so another token can be appended directly.
std::string nops(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "nop ";
  return s;
}

TEST(CompileRobot, FiveThousandInstructionsAtMost) {
  // With the END added this makes exactly 5000, the longest program that gives no message.
  const CompileResult full = CompileRobot(nops(4999), CompileMode::Interactive);
  EXPECT_TRUE(full.messages.empty());
  EXPECT_EQ(full.words.size(), 5000u);
  EXPECT_EQ(full.words.back(), kEnd);

  // An unknown token after the cut is never encoded, so it does not refuse the program.
  for (CompileMode mode : {CompileMode::Interactive, CompileMode::Silent}) {
    SCOPED_TRACE(mode == CompileMode::Silent ? "silent" : "interactive");
    const CompileResult cut = CompileRobot(nops(5000) + "foo", mode);
    EXPECT_TRUE(cut.ok);
    ASSERT_EQ(cut.messages.size(), 1u);
    EXPECT_EQ(cut.messages[0].text,
              "A Robot's code can not be longer than 5000 instructions, including ICONx, "
              "SNDx, RECALLs and the END instruction.\rInstructions after 5000 will not be "
              "loaded.");
    EXPECT_EQ(cut.messages[0].title, "Code too long.");
    EXPECT_EQ(cut.messages[0].icon, MessageIcon::Exclamation);
    // 5000 NOPs, foo and END make 5002, the count before the cut. The words stop at 5000 and the
    // last of them becomes END, which leaves 4999 NOPs. The token list keeps its full length, but
    // its entry 4999 is replaced by END too.
    EXPECT_EQ(cut.instructionCount, 5002u);
    ASSERT_EQ(cut.words.size(), 5000u);
    EXPECT_EQ(cut.words[4998], 20111);
    EXPECT_EQ(cut.words[4999], kEnd);
    EXPECT_EQ(cut.tokens.size(), 5002u);
    EXPECT_EQ(cut.tokens[4999], "END");
  }
}

TEST(CompileRobot, SourceLongerThanTheLimitIsRefusedInBothModes) {
  // Spaces plus the three letters of END reach the limit exactly, so one more space is one byte
  // too many. The limit counts bytes of text, however few instructions they hold.
  std::string source(kMaxSourceSize - 3, ' ');
  source += "END";
  for (CompileMode mode : {CompileMode::Interactive, CompileMode::Silent}) {
    SCOPED_TRACE(mode == CompileMode::Silent ? "silent" : "interactive");
    EXPECT_TRUE(CompileRobot(source, mode).ok);
    const CompileResult tooLong = CompileRobot(source + " ", mode);
    EXPECT_FALSE(tooLong.ok);
    EXPECT_TRUE(tooLong.words.empty());
    ASSERT_EQ(tooLong.messages.size(), 1u);
    EXPECT_EQ(tooLong.messages[0].text,
              "Your robot's code is 1048577 bytes long; a robot's code can not be longer than 1048576 bytes.");
  }
}

TEST(CompileRobot, LabelLimitCompilesToEndAlone) {
  std::string source;
  // Makes 401 labels, l0 to l400, one more than is accepted.
  for (int i = 0; i < 401; ++i) (source += 'l') += std::to_string(i) + ": 1 ";
  const CompileResult r = CompileRobot(source, CompileMode::Interactive);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].title, "Compiling Error");
  EXPECT_EQ(r.words, Words{kEnd});
  // The result still counts as ok, so this flag is what tells that the program was reduced to its
  // END.
  EXPECT_TRUE(r.programIsEndAlone);
  // Starting at l1: drops the first label and leaves 400, which compile normally.
  EXPECT_FALSE(CompileRobot(source.substr(source.find("l1:")), CompileMode::Interactive).programIsEndAlone);
}

TEST(CompileRobot, WhatIsHandedToTheStore) {
  struct Case {
    const char* source;
    const char* stored;
    bool namesDrone;
  };
  // One trailing CR is dropped, and only one; a trailing LF stays. Comments are stored with the
  // rest, but a drone' inside one does not count as naming it.
  const Case cases[] = {
      {"1 2\r", "1 2", false},
      {"1 2\r\r", "1 2\r", false},
      {"1 2\n", "1 2\n", false},
      {"5 drone' store", "5 drone' store", true},
      {"{ drone' } 5", "{ drone' } 5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const CompileResult r = CompileRobot(c.source, CompileMode::Silent);
    EXPECT_EQ(r.sourceToStore, c.stored);
    EXPECT_EQ(r.namesDrone, c.namesDrone);
  }
}

TEST(LocateInstruction, SelectsTheTokenAndItsSeparator) {
  struct Case {
    const char* source;
    int instruction;
    SourceRange range;
  };
  // Positions count from 0, and a range takes in the one separator after the token. In "loop: 1
  // loop jump" the 1 is instruction 0, so instruction 1 is the second loop, at 8, with four
  // letters and a space. Comments nest: in "{ a { b } c } d" the first closing brace ends only the
  // inner one.
  const Case cases[] = {
      {"1 2 +", 2, {4, 1}},               // the last token runs to the end of the text
      {"aim 5 store", 0, {0, 4}},         // a shorthand register covers two instructions
      {"aim 5 store", 1, {0, 4}},
      {"aim 5 store", 2, {4, 2}},
      {"loop: 1 loop jump", 1, {8, 5}},   // labels cover nothing
      {"1\r\n2 3", 2, {5, 1}},            // CR and LF each count one position
      {"1;2,3\t4", 3, {6, 1}},
      {"{ c } 7", 0, {6, 1}},
      {"{ a { b } c } d", 1, {14, 1}},    // D' RECALL
      {"{x}}5 6", 1, {6, 1}},             // "}}" moves nothing
      {"# note\n5", 0, {7, 1}},
      {"5 # note\n6", 1, {9, 1}},
      {"1 2", 5, {3, 0}},                 // no such instruction: caret at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " #" << c.instruction);
    EXPECT_EQ(LocateInstruction(c.source, c.instruction), c.range);
  }
}

TEST(LineColumn, CountsLinesOfEveryBreakStyle) {
  EXPECT_EQ(lineColumnAt("abc", 2), (LineColumn{1, 3}));
  EXPECT_EQ(lineColumnAt("a\r\nb", 3), (LineColumn{2, 1}));
  EXPECT_EQ(lineColumnAt("a\rb\nc", 4), (LineColumn{3, 1}));
  EXPECT_EQ(lineColumnAt("a\n\nbc", 4), (LineColumn{3, 2}));
}

// The numbers start at 0, as instruction numbers do, and a CR stands between entries but not after
// the last.
TEST(MachineCodeListing, LineNumbersChangeOnlyTheListing) {
  const std::vector<std::string> tokens{"1", "END"};
  EXPECT_EQ(machineCodeListing(tokens, false), "1\rEND");
  EXPECT_EQ(machineCodeListing(tokens, true), "0:   1\r1:   END");
}

}  // namespace
}  // namespace brakmor::lang
