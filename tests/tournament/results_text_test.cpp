/*
 * Pins the texts of the result windows and result files, and the window sizes worked out from
 * them. Result lines first become a window text; that text then goes both to a file-text function,
 * which adds the closing block with date, minutes, counts and version, and to a layout function,
 * which measures it. Lines are separated by a lone CR and the window text has none at its end, so
 * the number of CRs gives the height. writeResultsFile finally puts a text on disk and closes it
 * with CR LF.
 */
#include "tournament/results_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "host/version.h"
#include "support/temp_folder.h"
#include "tournament/clock.h"

namespace brakmor::tournament {
namespace {

using test::fileBytes;
using test::TempFolder;

// Names padded to 25 characters, written out so the columns can be counted.
const std::string kTank = "Tank                     ";
const std::string kRover = "Rover                    ";
const std::string kDart = "Dart                     ";
const std::string kHunter = "Hunter                   ";
const std::string kAlpha = "Alpha                    ";
const std::string kBeta = "Beta                     ";

// The date is handed over as finished text, so the expected files do not depend on the clock.
const std::string kDate = "01/06/2024, 14:30:05";

// The version line of every file.
std::string versionLine() {
  std::string line = "Brakmor Version ";
  // Taken from the program's constant, so a new version number does not break the expected texts.
  line += host::kVersion;
  return line;
}

TEST(NamePadding, ShortNamesArePaddedLongNamesCut) {
  struct Case {
    std::string name;
    std::string result;
    std::string log;
  };
  // Up to 24 characters a name is padded to 25. From 25 on it is cut, although 25 would still fit:
  // result names to 20 characters without padding, log names to 23 plus two spaces. The result
  // column is therefore narrower for long names.
  const Case cases[] = {
      {"", std::string(25, ' '), std::string(25, ' ')},
      {"Tank", kTank, kTank},
      {"ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRSTUVWX ", "ABCDEFGHIJKLMNOPQRSTUVWX "},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTUVW  "},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTUVW  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(padResultName(c.name), c.result);
    EXPECT_EQ(padLogName(c.name), c.log);
  }
}

TEST(FormatMinutes, ShortestFormWithOneDecimalAtMost) {
  struct Case {
    float minutes;
    const char* text;
  };
  // minutesBetween takes seconds of the day: 7 seconds are 0.117 minutes and show as 0.1, and 210
  // seconds are 3.5. From 86390 to 50 the day wraps at 86400, so 10 + 50 = 60 seconds make 1
  // minute. The sum with 1e300 lies beyond the largest float, about 3.4e38, and must come out as
  // infinity.
  const Case cases[] = {
      {3.5f, "3.5"},
      {12.0f, "12"},
      {0.0f, "0"},
      {0.5f, "0.5"},
      {59.9f, "59.9"},
      {1234.0f, "1234"},
      {minutesBetween(0, 7), "0.1"},  // 0.1 is not exact in binary
      {minutesBetween(600, 600 + 210), "3.5"},
      {minutesBetween(86390, 50), "1"},  // past midnight
      // Beyond whole tenths, as a merge of tampered parts could make them: no overflow.
      {3e38f, "3e+38"},
      {-3e38f, "-3e+38"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {addMinutes(1.0f, 1e300), "inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatMinutes(c.minutes), c.text);
  }
}

TEST(SoloResults, WorkedExampleOfThreeRobotsWithoutWinnersCircle) {
  const std::vector<SoloLine> lines = {
      {.name = "Tank", .duel = 24, .group = 0, .total = 24},
      {.name = "Rover", .duel = 24, .group = 0, .total = 24},
      {.name = "Dart", .duel = 7, .group = 0, .total = 7},
  };
  // With false the header has no Winners' Circle columns, and the text ends without a CR.
  const std::string window = soloResultsText(lines, false);
  EXPECT_EQ(window,
            "Name\t\t\tSolo\tGroup\tTotal\r" +
                kTank + "\t24\t0\t24\r" +
                kRover + "\t24\t0\t24\r" +
                kDart + "\t7\t0\t7");

  // The file text is not a plain copy of the window text: the header gets five tabs after Name
  // instead of three, while the rows stay as they are. The braces hold date, minutes, duels and
  // groups.
  const std::string file = soloResultsFileText(window, {kDate, 3.5f, 2, 0});
  EXPECT_EQ(file,
            "Name\t\t\t\t\tSolo\tGroup\tTotal\r" +
                kTank + "\t24\t0\t24\r" +
                kRover + "\t24\t0\t24\r" +
                kDart + "\t7\t0\t7\r"
                "\r"
                "\r"
                "********\r"
                "\r"
                "Tournament completed 01/06/2024, 14:30:05\r"
                "Completed in 3.5 minutes \r"
                "Duels 2 - Groups 0\r" +
                versionLine());

  const ResultsWindowLayout layout = soloResultsWindow(window);
  EXPECT_EQ(layout.caption, "Tournament Results");
  EXPECT_EQ(layout.widthPixels, 0);
  EXPECT_EQ(layout.okLeftPixels, 0);
  // Three CRs follow the first line, so 3 * 13 + 93 = 132, with the OK button 60 pixels above that
  // at 72.
  EXPECT_EQ(layout.heightPixels, 3 * 13 + 93);
  EXPECT_EQ(layout.okTopPixels, 3 * 13 + 33);
}

// Winners' Circle places carry three more columns; the places after them do not.
TEST(SoloResults, WinnersCircleLinesAndWiderWindow) {
  // The values after the name are duel, group and total, then the Winners' Circle flag and its
  // duel, group and final points: 30 + 12 = 42 and 42 + 9 + 14 = 65. The flag is set per line, so
  // Rover stops after three columns under the same wide header.
  const std::vector<SoloLine> lines = {
      {"Tank", 30, 12, 42, true, 9, 14, 65},
      {"Rover", 1, 2, 3, false, 0, 0, 0},
  };
  const std::string window = soloResultsText(lines, true);
  EXPECT_EQ(window,
            "Name\t\t\tSolo\tGroup\tTotal\tWC Solo\tWC Group\tFinal\r" +
                kTank + "\t30\t12\t42\t9\t\t14\t\t65\r" +
                kRover + "\t1\t2\t3");
  EXPECT_EQ(soloResultsFileText(window, {kDate, 12, 10, 6}),
            "Name\t\t\t\t\tSolo\tGroup\tTotal\tWC Solo\tWC Group\tFinal\r" +
                kTank + "\t30\t12\t42\t9\t\t14\t\t65\r" +
                kRover + "\t1\t2\t3\r\r\r********\r\r"
                "Tournament completed 01/06/2024, 14:30:05\r"
                "Completed in 12 minutes \r"
                "Duels 10 - Groups 6\r" +
                versionLine());

  const ResultsWindowLayout layout = soloResultsWindow(window);
  // A twip is a fifteenth of a pixel at 96 dpi, so 6660 / 15 = 444. The width is chosen because
  // the first line ends with "Final".
  EXPECT_EQ(layout.widthPixels, 444);  // 6660 twips
  EXPECT_EQ(layout.okLeftPixels, 352);
}

TEST(TeamResults, WindowAndFileTexts) {
  const std::string window = teamResultsText({{"Alpha", 120}, {"Beta", -4}});
  EXPECT_EQ(window, "Team\t\t\t\tScore\r" + kAlpha + "\t\t120\r" + kBeta + "\t\t-4");
  // A team run prints only the first count, as rounds; the 99 in the group place must not show up.
  // Unlike the solo file, the header is taken over unchanged.
  EXPECT_EQ(teamResultsFileText(window, {kDate, 0.1f, 4, 99}),
            window +
                "\r\r\r********\r\r"
                "Tournament completed 01/06/2024, 14:30:05\r"
                "Completed in 0.1 minutes \r"
                "Rounds 4\r" +
                versionLine());

  const ResultsWindowLayout layout = teamResultsWindow(window);
  EXPECT_EQ(layout.caption, "Team Results");
  EXPECT_EQ(layout.widthPixels, 210);
  EXPECT_EQ(layout.okLeftPixels, 120);
  EXPECT_EQ(layout.heightPixels, 2 * 13 + 93);
}

TEST(RobotTestResults, DuelAndGroupTexts) {
  // The first number of a row stands under Opponent, the second under the tested robot. The
  // percentage is printed as given and not worked out from the rows: 120 points against 40 still
  // show as 60%.
  const std::string duel = testDuelText("Hunter", {{"Tank", 30, 50}, {"Dart", 10, 70}}, 60);
  EXPECT_EQ(duel,
            "\t\t\tOpponent\tHunter\r" +
                kTank + "\t30\t\t50\r" +
                kDart + "\t10\t\t70\r"
                "\r"
                "\r"
                "60% WinRecord");
  EXPECT_EQ(testGroupText({{"Hunter", 40}, {"Tank", 35}}), kHunter + "\t40\r" + kTank + "\t35");
  // With no lines the result is an empty text, not a header.
  EXPECT_EQ(testGroupText({}), "");

  const ResultsWindowLayout duelWindow = testDuelWindow(duel, "Hunter");
  EXPECT_EQ(duelWindow.caption, "Testing Results - Duel");
  // The window grows by 6 pixels for each character of the tested robot's name, which stands in
  // the header: Hunter has 6, giving 246.
  EXPECT_EQ(duelWindow.widthPixels, 6 * 6 + 210);
  EXPECT_EQ(duelWindow.heightPixels, 5 * 13 + 93);
  const ResultsWindowLayout groupWindow = testGroupWindow(kHunter + "\t40");
  EXPECT_EQ(groupWindow.caption, "Testing Results - Group Rounds");
  // 3800 / 15 is 253.3, which comes out as 253.
  EXPECT_EQ(groupWindow.widthPixels, 253);  // 3800 twips
  EXPECT_EQ(groupWindow.heightPixels, 93);
}

// The duel section is empty without duels; the group section is there only with groups.
TEST(RobotTestResults, FileSectionsFollowTheCounts) {
  const std::string duel = testDuelText("Hunter", {{"Tank", 30, 50}}, 83);
  const std::string group = kHunter + "\t40";
  struct Case {
    std::int32_t duels;
    std::int32_t groups;
    std::string body;
  };
  // Both texts are passed in each case, so the counts alone decide what is printed. With 0 duels
  // the DUEL heading stays and its text is dropped, which leaves five CRs in a row before GROUP.
  const Case cases[] = {
      {2, 3, "\r DUEL\r\r" + duel + "\r\r\r GROUP\r\r" + group},
      {2, 0, "\r DUEL\r\r" + duel},
      {0, 3, "\r DUEL\r\r\r\r\r GROUP\r\r" + group},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "D=" << c.duels << " G=" << c.groups);
    std::string counts = "Duels ";
    counts += std::to_string(c.duels);
    counts += " - Groups ";
    counts += std::to_string(c.groups);
    EXPECT_EQ(testResultsFileText(duel, group, {kDate, 1.5f, c.duels, c.groups}),
              c.body +
                  "\r\r\r********\r\r"
                  "Test runned 01/06/2024, 14:30:05\r"
                  "Completed in 1.5 minutes \r" +
                  counts + "\r" + versionLine());
  }
}

TEST(TeamTestResults, WindowAndFileTexts) {
  const std::string window = teamTestText("Alpha", {{"Beta", 40, 60}, {"Tank", 7, 0}});
  EXPECT_EQ(window, "\t\t\tOpponent\tAlpha\r" + kBeta + "\t40\t\t60\r" + kTank + "\t7\t\t0");
  // The 5 is the first count and prints as rounds; the second count does not appear.
  EXPECT_EQ(teamTestFileText(window, {kDate, 2, 5, 0}),
            window +
                "\r\r\r********\r\r"
                "Test runned 01/06/2024, 14:30:05\r"
                "Completed in 2 minutes \r"
                "Rounds 5\r" +
                versionLine());

  const ResultsWindowLayout layout = teamTestWindow(window, "Alpha");
  EXPECT_EQ(layout.caption, "Team Results");
  // Alpha has 5 characters, so the width is 30 + 210 = 240. The OK position stays 0 here, although
  // teamResultsWindow sets 120 under the same caption.
  EXPECT_EQ(layout.widthPixels, 6 * 5 + 210);
  EXPECT_EQ(layout.okLeftPixels, 0);
}

TEST(ResultsWindowLayout, HeightGrowsWithTheLinesAfterTheFirst) {
  std::string text = "first";
  for (int i = 0; i < 10; ++i) text += "\rline";
  const ResultsWindowLayout layout = resultsWindowLayout(text);
  // Ten CRs give 10 * 13 + 93 = 223 and, for the button, 10 * 13 + 33 = 163. A single line leaves
  // the bare 93.
  EXPECT_EQ(layout.heightPixels, 223);
  EXPECT_EQ(layout.okTopPixels, 163);
  EXPECT_EQ(resultsWindowLayout("only line").heightPixels, 93);
}

TEST(ResultsWindowLayout, FinalRuleLooksAtTheFirstLineOnlyAndYieldsToTheCaller) {
  // "Final" has to be the very end of the first line: on the second line, or with a space behind
  // it, it sets no width.
  EXPECT_EQ(resultsWindowLayout("Total\rFinal").widthPixels, 0);
  EXPECT_EQ(resultsWindowLayout("Final \rx").widthPixels, 0);
  EXPECT_EQ(resultsWindowLayout("WC Group\tFinal").widthPixels, 444);
  // A tested robot whose name ends with "Final": the caller's width wins, OK moves.
  const ResultsWindowLayout duel = testDuelWindow("\t\t\tOpponent\tTheFinal\r", "TheFinal");
  EXPECT_EQ(duel.widthPixels, 6 * 8 + 210);
  EXPECT_EQ(duel.okLeftPixels, 352);
}

TEST(ResultsFile, EndsWithCrLfReplacesTheOldFileAndKeepsBytes) {
  TempFolder tmp;
  const auto file = tmp.path("Tournament Results.txt");
  // Longer than the new text, so bytes left from the old file would be noticed.
  test::writeBytes(file, std::string(500, 'x'));
  // The bytes E9 and F6 are not valid UTF-8 here and must reach the file unchanged. The literal is
  // split after \xF6 because the b of "bot" would otherwise be read as another hex digit.
  const std::string text = "Caf\xE9\tR\xF6" "bot\r\r2";
  writeResultsFile(file, text);
  EXPECT_EQ(fileBytes(file), text + "\r\n");
}

TEST(ResultsFile, FailureNamesThePath) {
  TempFolder tmp;
  // The parent folder does not exist, so the file cannot be opened, and the message has to carry
  // the full path.
  const auto file = tmp.path("missing folder") / "Results.txt";
  try {
    writeResultsFile(file, "x");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace brakmor::tournament
