#include "lang/preprocess.h"

#include <gtest/gtest.h>

#include <string>

namespace brakmor::lang {
namespace {

// The token list with spaces for readability; tokens never hold spaces.
std::string tokensOf(std::string_view source) {
  PreprocessResult r = PreprocessSource(source);
  EXPECT_FALSE(r.message.has_value()) << r.message->text;
  std::string out;
  for (const std::string& t : r.tokens) out += (out.empty() ? "" : " ") + t;
  return out;
}

TEST(PreprocessSource, TokenLists) {
  struct Case {
    const char* source;
    const char* tokens;
  };
  const Case cases[] = {
      {"", "END"},
      {"{ only a comment } # and a note\r\nlabel:", "END"},
      {"aim 5 + Aim' store", "AIM' RECALL 5 + AIM' STORE END"},
      {"A A A", "A' RECALL A' RECALL A' RECALL END"},
      {"AIMS aim' sto sto' x", "AIMS AIM' STORE STO' X' RECALL END"},
      {"1,2;3\t4\r5\n6\r\n7   8", "1 2 3 4 5 6 7 8 END"},
      // Labels: numbers count instructions, references go either way, case is folded.
      {"loop: 1 2 + loop jump", "1 2 + 0 JUMP END"},
      {"first: second: 7 first second", "7 0 0 END"},
      {"go GO go: NOP", "2 2 NOP END"},
      {"start: AIM start jump", "AIM' RECALL 0 JUMP END"},
      {"aim range here: here", "AIM' RECALL RANGE' RECALL 4 END"},
      {"a:b 1 ab", "1 0 END"},  // a colon anywhere makes a definition
      {"5 :: 6", "5 6 END"},    // a name of colons only is dropped
      {"aim: aim", "AIM' RECALL END"},
      {"jump: 1 jump", "1 0 END"},
      {"end: 1 end", "1 0 END"},
      // A later label also replaces the numbers written for an earlier one.
      {"1 2 3 4 5 6 7 8 9 10 11 12 go: 0 0 0 0 0 0 0 0 12: go 12",
       "1 2 3 4 5 6 7 8 9 10 11 20 0 0 0 0 0 0 0 0 20 20 END"},
      // Brace comments and their skip counter.
      {"{ a { b } c } d", "D' RECALL END"},
      {"{ a { b } { c } d } e", "D' RECALL E' RECALL END"},
      {"{ a { b } c { d } e } f", "E' RECALL F' RECALL END"},
      {"1{x}}}2", "1 2 END"},
      {"1 { 2 3", "1 END"},
      {"1 # note {", "1 END"},  // the open brace also ate the final line break
      // Line comments join the text before them to the next line.
      {"5 #x\nJUMP", "5 JUMP END"},
      {"5#x\nJUMP", "5JUMP END"},
      {"5#x\rJUMP", "5JUMP END"},
      {"5#x\r\nJUMP", "5 JUMP END"},  // the LF becomes a second CR
      {"arcsine cosine tangent eor return debugger bottom' hell'",
       "ARCSIN COS TAN XOR JUMP DEBUG BOT' HELLBORE' END"},
      {"xreturnx", "XJUMPX END"},
      // Windows-1252 letters fold too, also in label names.
      {"l\xe9: 1 L\xc9 \xff\x9a", "1 0 \x9f\x8a END"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(tokensOf(c.source), c.tokens);
  }
}

TEST(PreprocessSource, TokenListTextIsSeparatedByCr) {
  EXPECT_EQ(joinTokenList(PreprocessSource("x 1").tokens), "X'\rRECALL\r1\rEND");
}

std::string labelledSource(int labels) {
  std::string source;
  for (int i = 0; i < labels; ++i) (source += 'l') += std::to_string(i) + ": nop ";
  return source + "l399 jump";
}

TEST(PreprocessSource, FourHundredLabelsAtMost) {
  const PreprocessResult ok = PreprocessSource(labelledSource(400));
  EXPECT_FALSE(ok.message.has_value());
  ASSERT_EQ(ok.tokens.size(), 403u);
  EXPECT_EQ(ok.tokens[400], "399");

  const PreprocessResult tooMany = PreprocessSource(labelledSource(401));
  ASSERT_TRUE(tooMany.message.has_value());
  EXPECT_EQ(tooMany.message->text,
            "Your robot's code exceedes 400 labels. Please reduce the number of labels.");
  EXPECT_EQ(tooMany.message->title, "Compiling Error");
  EXPECT_EQ(tooMany.tokens, std::vector<std::string>{"END"});
}

// The sources of the label refusals that used to take seconds: a duplicate after 100,000
// distinct labels, and 100,000 distinct labels (compiled to END alone at label 401).
TEST(CheckSource, ManyLabelsAreCheckedOneByOne) {
  std::string source;
  for (int i = 0; i < 100'000; ++i) ((source += 'l') += std::to_string(i)) += ": ";
  EXPECT_TRUE(CheckSource(source).passed);
  const CheckResult duplicate = CheckSource(source + "L5:");
  EXPECT_FALSE(duplicate.passed);
  EXPECT_EQ(duplicate.message.text, "Duplic label.");
  const PreprocessResult tooMany = PreprocessSource(source);
  ASSERT_TRUE(tooMany.message);
  EXPECT_EQ(tooMany.message->title, "Compiling Error");
  EXPECT_EQ(tooMany.tokens, std::vector<std::string>{"END"});
}

TEST(CheckSource, BracesAndDuplicateLabels) {
  struct Case {
    const char* source;
    const char* message;  // "" when it passes
    std::optional<SourceRange> selection;
  };
  const Case cases[] = {
      {"a: b: a:", "Duplic label.", SourceRange{6, 2}},
      {"a:b: a:", "Duplic label.", SourceRange{5, 2}},
      {"A: 1 a:", "Duplic label.", SourceRange{5, 2}},
      {"ab: a:", "", std::nullopt},
      // An earlier label that merely starts with this one counts as a duplicate.
      {"loop:x loop:", "Duplic label.", SourceRange{7, 5}},
      {"a:c a:b a:", "Duplic label.", SourceRange{4, 2}},
      {"loop: loop:x", "", std::nullopt},
      {"b: ba: bb:", "", std::nullopt},
      {"{ a: } a: { a: }", "", std::nullopt},  // labels inside comments do not count
      // The line comment joins "a:" to "b:"; the editor's search then finds nothing.
      {"a:#x\nb: a:b:", "Duplic label.", std::nullopt},
      {"# note }", "You have too many }.", SourceRange{7, 1}},
      {"{ a } } x }", "You have too many }.", SourceRange{10, 1}},
      {"{ x", "Comment not closed.", SourceRange{0, 1}},
      {"x # { y {\r\nz", "Comment not closed.", SourceRange{8, 1}},
      {"} {", "", std::nullopt},
      {"} a: { a:", "", std::nullopt},  // the first a: is at depth -1
      {"{ a { b } { c } d } e", "", std::nullopt},
      {"{{x}}", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const CheckResult r = CheckSource(c.source);
    EXPECT_EQ(r.passed, *c.message == '\0');
    if (!r.passed) {
      EXPECT_EQ(r.message.text, c.message);
      EXPECT_EQ(r.message.title, "Bug Alert!");
    }
    EXPECT_EQ(r.selection, c.selection);
  }
}

}  // namespace
}  // namespace brakmor::lang
