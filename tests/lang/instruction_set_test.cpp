/*
 * Checks how instruction words are classified, printed as token text and read back. Tables of
 * single words fix the class boundaries and the text of each kind, and a pass over kOperators and
 * kRegisters ties the two directions together. The tests share no state, and a table case runs
 * under a SCOPED_TRACE that shows its input when it fails.
 */
#include "lang/instruction_set.h"

#include <gtest/gtest.h>

#include <set>

namespace brakmor::lang {
namespace {

TEST(InstructionSet, WordClassesAreDecidedInOrder) {
  struct Case {
    InstructionWord word;
    WordClass expected;
  };
  // The cases sit on both sides of the boundaries: 19999 is the last literal and 20000 the first
  // operator, 20007 ends one run of operators and 20100 starts the next. END (20110) has a token
  // but is not classed as an instruction.
  const Case cases[] = {
      {19999, WordClass::Literal},           {-19999, WordClass::Literal},
      {0, WordClass::Literal},               {20000, WordClass::Operator},
      {-20000, WordClass::NotAnInstruction}, {20007, WordClass::Operator},
      {20008, WordClass::NotAnInstruction},  {20099, WordClass::NotAnInstruction},
      {20100, WordClass::Operator},          {20110, WordClass::NotAnInstruction},  // END
      {20157, WordClass::Operator},          {20158, WordClass::NotAnInstruction},
      {20164, WordClass::Operator},          {20165, WordClass::NotAnInstruction},
      {20299, WordClass::NotAnInstruction},  {20300, WordClass::Register},
      {20342, WordClass::Register},          {20351, WordClass::Register},
      {20366, WordClass::Register},          {20367, WordClass::NotAnInstruction},
      {-20001, WordClass::NotAnInstruction}, {-32768, WordClass::NotAnInstruction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(classify(c.word), c.expected);
  }
}

TEST(InstructionSet, CodeToText) {
  struct Case {
    InstructionWord word;
    const char* text;
  };
  const Case cases[] = {
      {-5, "-5"},          {19999, "19999"},   {20000, "+"},        {20007, "!"},
      {20110, "END"},      {20125, "ICON0"},   {20152, "SND9"},     {20164, "ARCSIN"},
      {20330, "AIM'"},     {20300, "A'"},      {20366, "KILLS'"},   {20158, "????"},
      {20342, "????"},     {20351, "????"},    {20200, "????"},     {-20001, "????"},
      {-32768, "????"},    {20367, "????"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(codeToText(c.word), c.text);
  }
}

TEST(InstructionSet, TextToCodeIsExactAndCaseSensitive) {
  struct Case {
    const char* token;
    InstructionWord code;
  };
  // -20001 is the answer for text that is no token. Digits give only -19999 to 19999, so "20000"
  // is refused although 20000 is the code of +.
  const Case cases[] = {
      {"19999", 19999},   {"-19999", -19999}, {"0", 0},           {"+7", 7},
      {"20000", -20001},  {"-20000", -20001}, {"AIM'", 20330},    {"aim'", -20001},
      {"+", 20000},       {"-", 20001},       {"STORE", 20100},   {"ICON1", 20126},
      {"RETURN", -20001}, {"1.5", -20001},    {"", -20001},       {"99999999999999999999", -20001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(textToCode(c.token), c.code);
  }
}

// Every code with a token reads back as itself, so the two directions cannot drift apart.
TEST(InstructionSet, EveryTokenRoundTrips) {
  std::set<std::string_view> tokens;
  for (const auto& o : kOperators) {
    EXPECT_EQ(textToCode(codeToText(o.code)), o.code) << o.token;
    tokens.insert(o.token);
  }
  for (const auto& r : kRegisters) {
    EXPECT_EQ(textToCode(codeToText(r.code)), r.code) << r.token;
    EXPECT_EQ(r.token.back(), '\'') << r.token;
    tokens.insert(r.token);
  }
  // The sizes match only if no token occurs twice, within one table or across both.
  EXPECT_EQ(tokens.size(), kOperators.size() + kRegisters.size());
}

TEST(InstructionSet, RegisterUses) {
  EXPECT_EQ(registerUses(reg::X), kRead);
  EXPECT_EQ(registerUses(reg::Fire), kWrite);
  EXPECT_EQ(registerUses(reg::Top), kInterrupt | kParameter);
  EXPECT_EQ(registerUses(reg::Shield), kRead | kWrite | kInterrupt | kParameter | kProbeSelector);
  // Zero means no uses at all: the register-class words without a token get it, and so does an
  // operator.
  EXPECT_EQ(registerUses(20342), 0);
  EXPECT_EQ(registerUses(20351), 0);
  EXPECT_EQ(registerUses(op::Add), 0);
}

TEST(InstructionSet, CodeFromTokenTextSplitsOnWhiteSpace) {
  // Runs of mixed white space, also at both ends, must not produce empty tokens.
  EXPECT_EQ(codeFromTokenText(" 1\t2\r\n+  END "),
            (std::vector<InstructionWord>{1, 2, op::Add, op::End}));
  EXPECT_TRUE(codeFromTokenText("").empty());
}

}  // namespace
}  // namespace brakmor::lang
