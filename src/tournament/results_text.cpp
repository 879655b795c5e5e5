/*
 * Turns finished scores into text, sizes the window that shows it and writes the file. A run's
 * window text is built first and its file text wraps that same string, so both carry the same
 * figures. The layout functions read the text back: they count its CRs for the height and look at
 * the end of its first line for the Winners' Circle table, so a change to separators or headers
 * also changes window sizes. No state is kept between calls.
 */
#include "tournament/results_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "host/version.h"

namespace brakmor::tournament {
namespace {

constexpr char kCr = '\r';
constexpr char kTab = '\t';
// One more than the longest uncut name, so a padded name ends in at least one space.
constexpr std::size_t kPaddedWidth = 25;
constexpr std::size_t kLongestUncut = 24;

// A name already at or beyond the width comes back unchanged; the test also keeps the unsigned
// subtraction from wrapping.
std::string padTo(const std::string& name, std::size_t width) {
  std::string padded = name;
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

// The lines after the text, shared by every results file; `runLine` says what the run
// was and `countsLine` what it played.
std::string footerText(const char* runLine, const RunFooter& footer, const std::string& countsLine) {
  // When the text before it ends without a CR, the first of these CRs ends its last line and the
  // other two leave empty lines.
  std::string text = "\r\r\r********\r\r";
  text += runLine;
  text += footer.dateAndTime;
  text += "\rCompleted in ";
  text += formatMinutes(footer.minutes);
  text += " minutes \r";
  text += countsLine;
  text += "\rBrakmor Version ";
  text += host::kVersion;
  return text;
}

std::string duelsAndGroups(const RunFooter& footer) {
  std::string line = "Duels ";
  line += std::to_string(footer.duels);
  line += " - Groups ";
  line += std::to_string(footer.groups);
  return line;
}

std::string rounds(const RunFooter& footer) {
  std::string line = "Rounds ";
  line += std::to_string(footer.duels);
  return line;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text. This matters when `to` contains `from`, as in
  // soloResultsFileText, where "Name" with three TABs becomes "Name" with five: resuming at the
  // same place would match again without end. `from` must not be empty.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The header naming the tested robot or team, then one line per opponent.
std::string opponentTable(const std::string& testedName, const std::vector<TestDuelLine>& lines) {
  std::string text = "\t\t\tOpponent\t";
  text += testedName;
  for (const TestDuelLine& line : lines) {
    text += kCr;
    text += padResultName(line.opponent);
    text += kTab;
    text += std::to_string(line.opponentPoints);
    text += "\t\t";
    text += std::to_string(line.robotPoints);
  }
  return text;
}

// Without a CR, find gives npos and substr takes the whole text as the first line. The size test
// must come before the compare, as its start position would otherwise wrap.
bool firstLineEndsWith(const std::string& text, const std::string& ending) {
  const std::string first = text.substr(0, text.find(kCr));
  return first.size() >= ending.size() &&
         first.compare(first.size() - ending.size(), ending.size(), ending) == 0;
}

// Six pixels per char over a fixed 210: a name of 10 gives 270. An empty name still gives 210, so
// the result is not mistaken for the 0 that asks for the default width.
int nameWidthPixels(const std::string& name) { return 6 * static_cast<int>(name.size()) + 210; }

}  // namespace

std::string padResultName(const std::string& name) {
  // The cut name gets no padding: 25 characters come back as 20, while 24 come back as 25.
  if (name.size() > kLongestUncut) return name.substr(0, 20);
  return padTo(name, kPaddedWidth);
}

std::string padLogName(const std::string& name) {
  // 23 characters and two spaces make 25, the padded width, so cut and uncut names take the same
  // room in the log.
  if (name.size() > kLongestUncut) return name.substr(0, 23) + "  ";
  return padTo(name, kPaddedWidth);
}

std::string formatMinutes(float minutes) {
  // Beyond what a whole number of tenths can hold (a run does not last 10^17 minutes) the
  // minutes are written as the float they are, rather than rounded through an overflow.
  const double scaled = std::round(static_cast<double>(minutes) * 10.0);
  // Written as a negated "less than" so that NaN, which fails every such comparison, takes this
  // branch together with infinity and never reaches the cast to long long.
  if (!(std::fabs(scaled) < 1e17)) {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    const auto written = std::to_chars(text, text + sizeof text, minutes);
    return std::string(text, written.ptr);
  }
  // Working in whole tenths avoids a trailing ".0": 3.46 becomes 35 tenths and "3.5", 12.04
  // becomes 120 and "12". The sign is written separately because -5 / 10 is 0 and would lose it; a
  // value that rounds to zero gets no sign.
  const auto tenths = static_cast<long long>(scaled);
  std::string text = tenths < 0 ? "-" : "";
  const long long magnitude = std::llabs(tenths);
  text += std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) {
    text += '.';
    text += static_cast<char>('0' + magnitude % 10);
  }
  return text;
}

std::string soloResultsText(const std::vector<SoloLine>& lines, bool winnersCirclePlayed) {
  std::string text = "Name\t\t\tSolo\tGroup\tTotal";
  // The header depends on the run, the extra columns below on each line's own flag, so a robot
  // outside the circle ends after its total. resultsWindowLayout recognises this table by the
  // closing "Final".
  if (winnersCirclePlayed) text += "\tWC Solo\tWC Group\tFinal";
  for (const SoloLine& line : lines) {
    text += kCr;
    text += padResultName(line.name);
    for (std::int32_t score : {line.duel, line.group, line.total}) {
      text += kTab;
      text += std::to_string(score);
    }
    if (line.inWinnersCircle) {
      text += kTab;
      text += std::to_string(line.wcSolo);
      text += "\t\t";
      text += std::to_string(line.wcGroup);
      text += "\t\t";
      text += std::to_string(line.final);
    }
  }
  return text;
}

std::string soloResultsFileText(const std::string& windowText, const RunFooter& footer) {
  // Text editors' tab stops are narrower than the window's: two more TABs keep the header
  // over its columns.
  std::string text = windowText;
  replaceAll(text, "Name\t\t\t", "Name\t\t\t\t\t");
  text += footerText("Tournament completed ", footer, duelsAndGroups(footer));
  return text;
}

std::string teamResultsText(const std::vector<TeamLine>& lines) {
  std::string text = "Team\t\t\t\tScore";
  for (const TeamLine& line : lines) {
    text += kCr;
    text += padResultName(line.name);
    text += "\t\t";
    text += std::to_string(line.score);
  }
  return text;
}

std::string teamResultsFileText(const std::string& windowText, const RunFooter& footer) {
  return windowText + footerText("Tournament completed ", footer, rounds(footer));
}

std::string testDuelText(const std::string& robotName, const std::vector<TestDuelLine>& lines,
                         std::int32_t winRecord) {
  // The table's last line is ended too, so two empty lines stand before the win record.
  std::string text = opponentTable(robotName, lines);
  text += "\r\r\r";
  text += std::to_string(winRecord);
  text += "% WinRecord";
  return text;
}

std::string testGroupText(const std::vector<GroupLine>& ranking) {
  std::string text;
  for (const GroupLine& line : ranking) {
    // The CR goes before each line but the first, so the text neither starts nor ends with one,
    // and an empty ranking gives an empty text.
    if (!text.empty()) text += kCr;
    text += padResultName(line.name);
    text += kTab;
    text += std::to_string(line.score);
  }
  return text;
}

std::string testResultsFileText(const std::string& duelText, const std::string& groupText,
                                const RunFooter& footer) {
  std::string text = "\r DUEL\r\r";
  if (footer.duels >= 1) text += duelText;
  if (footer.groups > 0) {
    text += "\r\r\r GROUP\r\r";
    text += groupText;
  }
  text += footerText("Test runned ", footer, duelsAndGroups(footer));
  return text;
}

std::string teamTestText(const std::string& masterName, const std::vector<TestDuelLine>& lines) {
  return opponentTable(masterName, lines);
}

std::string teamTestFileText(const std::string& windowText, const RunFooter& footer) {
  return windowText + footerText("Test runned ", footer, rounds(footer));
}

// Adding 7 before the integer division rounds to the nearest pixel for twips of zero or more: 3800
// gives 3807 / 15 = 253, and 6660 gives 444.
int twipsToPixels(int twips) {
  constexpr int kTwipsPerPixel = 15;
  return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

ResultsWindowLayout resultsWindowLayout(const std::string& text, const std::string& caption,
                                        int widthPixels, int okLeftPixels) {
  // One line height per line after the first, below a fixed margin.
  const int linesAfterFirst = static_cast<int>(std::count(text.begin(), text.end(), kCr));
  ResultsWindowLayout layout;
  layout.caption = caption.empty() ? kDefaultResultsCaption : caption;
  // Each further line adds 13 pixels to both figures, which keeps OK 60 pixels above the window's
  // height: five CRs give a height of 158 and an OK top of 98.
  layout.heightPixels = linesAfterFirst * 13 + 93;
  layout.okTopPixels = linesAfterFirst * 13 + 33;
  // A Winners' Circle table has three more columns.
  if (firstLineEndsWith(text, "Final")) {
    layout.widthPixels = twipsToPixels(6660);
    layout.okLeftPixels = 352;
  }
  if (widthPixels != 0) layout.widthPixels = widthPixels;
  if (okLeftPixels != 0) layout.okLeftPixels = okLeftPixels;
  return layout;
}

ResultsWindowLayout soloResultsWindow(const std::string& text) { return resultsWindowLayout(text); }

ResultsWindowLayout teamResultsWindow(const std::string& text) {
  return resultsWindowLayout(text, "Team Results", 210, 120);
}

ResultsWindowLayout testDuelWindow(const std::string& text, const std::string& robotName) {
  return resultsWindowLayout(text, "Testing Results - Duel", nameWidthPixels(robotName));
}

ResultsWindowLayout testGroupWindow(const std::string& text) {
  return resultsWindowLayout(text, "Testing Results - Group Rounds", twipsToPixels(3800));
}

ResultsWindowLayout teamTestWindow(const std::string& text, const std::string& masterName) {
  return resultsWindowLayout(text, "Team Results", nameWidthPixels(masterName));
}

void writeResultsFile(const std::filesystem::path& file, const std::string& text) {
  std::string bytes = text;
  bytes += "\r\n";
  // Binary mode keeps the single CRs and the closing CR LF from being translated on Windows.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, and a failure there sets the stream's fail state.
  // Closing before the last test therefore lets an error such as a full disk be reported, which
  // the destructor would swallow.
  if (out) out.close();
  if (!out) {
    std::string message = "Cannot write the results file ";
    message += file.string();
    throw std::runtime_error(message);
  }
}

}  // namespace brakmor::tournament
