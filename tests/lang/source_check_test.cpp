/*
 * Checks the list of problems found in a source, and that the source map agrees with the
 * preprocessor and LocateInstruction. The table test turns each problem into its code and the text
 * it points at, so kind and place are compared together; the limits and the order of the list have
 * tests of their own. The last test walks the directory named by BRAKMOR_SAMPLE_SOURCES, which
 * must exist when the test runs.
 */
#include "lang/source_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lang/compiler.h"
#include "lang/source_map.h"

namespace brakmor::lang {
namespace {

// The problems of a source as "code@text" with the text each one points at.
std::vector<std::string> problemsOf(std::string_view source) {
  std::vector<std::string> out;
  // substr throws when the start lies past the end, so the start is clamped to the size; a length
  // that runs over is cut by substr itself.
  for (const SourceProblem& p : findSourceProblems(source))
    out.push_back(p.code + "@" + std::string(source.substr(std::min(p.range.start, source.size()), p.range.length)));
  return out;
}

using Strings = std::vector<std::string>;

TEST(SourceProblems, EachProblemAtItsOwnPlace) {
  struct Case {
    const char* name;
    std::string source;
    Strings problems;
  };
  // Ranges refer to the original source, not to the preprocessed text: where a line comment joins
  // two lines into one token, the text pointed at includes the comment and the line break.
  // Duplicates are compared without case, so X1: repeats x1:, and the first definition is not
  // reported.
  const Case cases[] = {
      {"clean", "loop: aim 5 + AIM' STORE loop JUMP", {}},
      {"every unknown token, not only the first",
       "frie 1 DRUP fire' store 2",
       {"unknown-token@frie", "unknown-token@DRUP"}},
      {"a number beyond 16 bits", "40000 1", {"unknown-token@40000"}},
      {"every duplicate label at its own occurrence",
       "x1: 1 x1: 2 X1: 3 x1 JUMP",
       {"duplicate-label@x1:", "duplicate-label@X1:"}},
      {"stray closing brace", "1 } 2", {"comment-braces@}"}},
      {"unclosed comment", "1 { 2", {"comment-braces@{"}},
      {"a brace comment hides tokens", "1 { frie } 2", {}},
      {"a line comment hides tokens", "1 # frie\n2", {}},
      {"text before a # joins the next line", "5 fire'# shoot\nstore", {"unknown-token@fire'# shoot\nstore"}},
      {"label named like an instruction", "drop: 1 2 drop", {"label-shadows@drop:"}},
      {"label named like a bare register", "aim: 1 aim", {"label-shadows@aim:"}},
      {"label named like a number", "10: 10 JUMP", {"label-shadows@10:"}},
      {"unused label", "start: 1 SYNC", {"unused-label@start:"}},
      {"code after JUMP that no label reaches", "top: 1 top JUMP 2 3\nnext: next JUMP", {"unreachable@2 3"}},
      {"RETURN ends a subroutine too", "go: sub CALL go JUMP sub: RETURN DROP", {"unreachable@DROP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(problemsOf(c.source), c.problems);
  }
}

TEST(SourceProblems, LimitsOfTheCompiler) {
  std::string labels;
  // The loop includes kMaxLabels, which makes one label more than allowed; l400 is the first over
  // the limit. Each label is also used once, so none of them counts as unused.
  for (int i = 0; i <= kMaxLabels; ++i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'l');
    labels.append(name).append(": ").append(name).append("\n");
  }
  const Strings tooMany = problemsOf(labels);
  EXPECT_NE(std::find(tooMany.begin(), tooMany.end(), "too-many-labels@l400:"), tooMany.end());

  std::string longCode;
  for (int i = 0; i < kCodeSize + 10; ++i) longCode += "NOP ";
  const std::vector<SourceProblem> cut = findSourceProblems(longCode);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].code, "code-too-long");
  EXPECT_EQ(cut[0].severity, ProblemSeverity::Warning);
  // "NOP " is four bytes, so instruction n starts at byte 4 * n. END needs the last place, which
  // leaves kCodeSize - 1 for the source's own instructions.
  EXPECT_EQ(cut[0].range.start, 4u * (kCodeSize - 1));  // from the instruction that becomes END

  // One byte over the limit gives the size problem alone; the long unknown token is not reported
  // as well.
  const std::vector<SourceProblem> huge = findSourceProblems(std::string(kMaxSourceSize + 1, 'x'));
  ASSERT_EQ(huge.size(), 1u);
  EXPECT_EQ(huge[0].code, "source-too-long");
  EXPECT_NE(huge[0].message.find("1048577 bytes"), std::string::npos);
}

TEST(SourceProblems, UnknownTokensAreListedUpToALimit) {
  std::string garbage;
  for (int i = 0; i < kMaxUnknownTokensListed + 50; ++i) garbage += "zz ";
  const std::vector<SourceProblem> problems = findSourceProblems(garbage);
  // The extra entry is the closing summary, which counts the 50 tokens left out.
  ASSERT_EQ(problems.size(), static_cast<std::size_t>(kMaxUnknownTokensListed) + 1);
  EXPECT_EQ(problems.back().message, "50 more unknown tokens are not listed.");
}

TEST(SourceProblems, CheckSourceAllStartsWithWhatTheCompileReports) {
  // The first and last sources hold both a duplicate label and a stray brace, so the order of the
  // list matters.
  const std::string sources[] = {"a: b: a: }", "} {{", "x: 1 x: 2 }"};
  for (const std::string& s : sources) {
    SCOPED_TRACE(s);
    const CheckResult first = CheckSource(s);
    const std::vector<CheckResult> all = CheckSourceAll(s);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().message, first.message);
    EXPECT_EQ(all.front().selection, first.selection);
  }
}

std::string readFile(const std::filesystem::path& path) {
  // Binary mode keeps the line ends as stored, because positions count bytes of the source. A file
  // that cannot be opened reads as empty text.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The map must count instructions as the preprocessor does and place them where the
// compiler's own LocateInstruction does, on every sample robot.
TEST(SourceMap, AgreesWithTheCompilerOnTheSamples) {
  int samples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(BRAKMOR_SAMPLE_SOURCES)) {
    if (entry.path().filename() == "CMakeLists.txt") continue;
    ++samples;
    SCOPED_TRACE(entry.path().string());
    const std::string source = readFile(entry.path());
    const SourceMap map = mapSource(source);
    const PreprocessResult pre = PreprocessSource(source);
    // The preprocessor appends END to its tokens, and the map does not count it.
    ASSERT_EQ(static_cast<std::size_t>(map.instructionCount) + 1, pre.tokens.size());
    for (const SourcePiece& p : map.pieces) {
      // A piece that covers no instruction has no start to compare.
      if (p.covers == 0) continue;
      EXPECT_EQ(LocateInstruction(source, p.instruction).start, p.range.start) << p.text;
    }
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(findSourceProblems(source).empty()) << problemsOf(source).front();
  }
  // Guards against an empty or wrong directory, where the loop would pass without comparing
  // anything.
  EXPECT_GE(samples, 5);
}

}  // namespace
}  // namespace brakmor::lang
