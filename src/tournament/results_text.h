#pragma once
// The texts of the results window and results files of tournaments and test runs, the
// results window's size, and the file writer. Lines are separated by a single CR and
// columns by TAB; only the file gets a CR LF, once, at its very end.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brakmor::tournament {

// A name in a results text: longer than 24 characters it is cut to 20, otherwise padded
// with spaces to 25.
std::string padResultName(const std::string& name);
// A name in the log: longer than 24 characters it is cut to 23 plus two spaces, otherwise
// padded with spaces to 25.
std::string padLogName(const std::string& name);

// Minutes in the shortest decimal form with at most one decimal: "3.5", "12".
std::string formatMinutes(float minutes);

// What the end of every results file says about the run.
struct RunFooter {
  std::string dateAndTime;  // Clock::dateAndTime()
  float minutes = 0;        // minutesBetween()
  std::int32_t duels = 0;   // D; the "Rounds" of team texts
  std::int32_t groups = 0;  // G; not shown in team texts
};

// Solo tournament.
struct SoloLine {
  std::string name;
  std::int32_t duel = 0;
  std::int32_t group = 0;
  std::int32_t total = 0;
  bool inWinnersCircle = false;  // only these lines carry the three columns below
  std::int32_t wcSolo = 0;
  std::int32_t wcGroup = 0;
  std::int32_t final = 0;
};
// Lines in the order they are shown: the driver ranks them.
std::string soloResultsText(const std::vector<SoloLine>& lines, bool winnersCirclePlayed);
std::string soloResultsFileText(const std::string& windowText, const RunFooter& footer);

// Team tournament: one line per team, named after its master, in ranking order.
struct TeamLine {
  std::string name;
  std::int32_t score = 0;
};
std::string teamResultsText(const std::vector<TeamLine>& lines);
std::string teamResultsFileText(const std::string& windowText, const RunFooter& footer);

// Test runs: one line per opponent (or opponent team, named after its master) in list order.
struct TestDuelLine {
  std::string opponent;
  std::int32_t opponentPoints = 0;
  std::int32_t robotPoints = 0;  // the robot (or team) under test
};
struct GroupLine {
  std::string name;
  std::int32_t score = 0;
};

// Test of one robot.
std::string testDuelText(const std::string& robotName, const std::vector<TestDuelLine>& lines,
                         std::int32_t winRecord);
std::string testGroupText(const std::vector<GroupLine>& ranking);
// The duel section holds the duel text only when footer.duels >= 1; the group section is
// there only when footer.groups > 0.
std::string testResultsFileText(const std::string& duelText, const std::string& groupText,
                                const RunFooter& footer);

// Test of one team.
std::string teamTestText(const std::string& masterName, const std::vector<TestDuelLine>& lines);
std::string teamTestFileText(const std::string& windowText, const RunFooter& footer);

// The results window's figures, in pixels. 0 for width or OK-left means the window's own
// design default.
struct ResultsWindowLayout {
  std::string caption;
  int widthPixels = 0;
  int heightPixels = 0;
  int okLeftPixels = 0;
  int okTopPixels = 0;
};

inline constexpr const char* kDefaultResultsCaption = "Tournament Results";

// Sizes kept from the window's original design in twips; the screen is taken as 15 twips
// per pixel (96 dots per inch), rounded to the nearest pixel.
int twipsToPixels(int twips);

// The window for a text, with the caller's caption (empty: the default), width and OK
// position (0: the defaults). A first line ending with "Final" widens the window and moves
// OK; a width or OK position the caller gives still wins, as it is set after the window has
// loaded the text.
ResultsWindowLayout resultsWindowLayout(const std::string& text, const std::string& caption = {},
                                        int widthPixels = 0, int okLeftPixels = 0);

// The windows each run shows.
ResultsWindowLayout soloResultsWindow(const std::string& text);
ResultsWindowLayout teamResultsWindow(const std::string& text);
ResultsWindowLayout testDuelWindow(const std::string& text, const std::string& robotName);
ResultsWindowLayout testGroupWindow(const std::string& text);
ResultsWindowLayout teamTestWindow(const std::string& text, const std::string& masterName);

// Writes text and CR LF in one write, replacing any file there; the bytes go out as they
// are. Throws std::runtime_error naming the path when the file cannot be written.
void writeResultsFile(const std::filesystem::path& file, const std::string& text);

}  // namespace brakmor::tournament
