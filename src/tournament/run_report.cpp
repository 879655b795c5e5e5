/*
 * Loads a run's robots, has the solo, team or test driver play them, and turns the driver's result
 * into one RunReport. Both play functions go the same way: timed() runs the driver and fills the
 * footer, a stopped run returns nothing, and then texts, windows, log and standings are put
 * together. The footer must be complete before the file text is made from it. Teams are known by
 * position, three entries in a row, so loading has to keep the order and the repeats of the list.
 */
#include "tournament/run_report.h"

#include <map>
#include <stdexcept>

#include "host/robot_entry.h"
#include "tournament/robot_folder.h"
#include "tournament/solo_tournament.h"
#include "tournament/team_tag.h"
#include "tournament/team_tournament.h"
#include "tournament/test_run.h"

namespace brakmor::tournament {

namespace fs = std::filesystem;

// The map caches robots by name, so the list A, B, A gives three entries from two reads. A repeat
// still gets an entry of its own; dropping it would shift the teams of three behind it.
std::vector<vm::RobotEntry> loadListed(const fs::path& folder, const std::vector<std::string>& names) {
  std::map<std::string, vm::RobotEntry> loaded;
  std::vector<vm::RobotEntry> entries;
  for (const std::string& name : names) {
    auto found = loaded.find(name);
    if (found == loaded.end()) {
      const auto file = findRobotFile(folder, name);
      if (!file) throw std::runtime_error("no robot file " + name + ".BKR in " + folder.string());
      vm::RobotEntry entry = host::robotEntryFromFile(*file);
      // The list's spelling replaces the name set on loading, because points are matched to robots
      // by this name.
      entry.name = name;
      found = loaded.emplace(name, std::move(entry)).first;
    }
    entries.push_back(found->second);
  }
  return entries;
}

std::optional<TestRoster> loadTestRoster(const TestSetup& setup, host::Prompter& prompter) {
  TestRoster roster;
  const std::string name = robotfile::robotNameOf(setup.robotUnderTest);
  vm::RobotEntry tested = host::robotEntryFromFile(setup.robotUnderTest);
  tested.name = name;
  roster.tested.push_back(std::move(tested));
  if (setup.teams) {
    // The servants are the robots the master's tag names in the master's own folder.
    const TeamTag tag = readTeamTag(setup.robotUnderTest);
    // A tag with one servant name fields that robot twice: with X alone the team is master, X, X.
    const std::string second = tag.namesSecondServant() ? tag.secondServant() : tag.firstServant();
    // Checked before the servants are loaded, so a bad tag ends in the help text and not in an
    // exception about a missing file.
    if (!canBeServantName(tag.firstServant()) || !canBeServantName(second)) {
      prompter.message({tagHelpText(name), kTeamTagTitle, host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
      return std::nullopt;
    }
    for (vm::RobotEntry& servant : loadListed(setup.robotUnderTest.parent_path(), {tag.firstServant(), second}))
      roster.tested.push_back(std::move(servant));
  }
  roster.opponents = loadListed(setup.folder, setup.opponents);
  return roster;
}

std::int64_t testRunBattleCount(const TestSetup& setup, std::int64_t opponentEntries) {
  // Every three entries are one opposing team, and a team test counts no group rounds: 20 duels
  // against 9 entries make 20 * 3 = 60 battles. The division drops an incomplete last team.
  if (setup.teams) return static_cast<std::int64_t>(setup.duels) * (opponentEntries / 3);
  return testBattleCount(opponentEntries, setup.duels, setup.groups);
}

namespace {

// Plays `run` and notes the minutes it took and when it ended in `footer`.
template <class Run>
auto timed(Clock& clock, RunFooter& footer, Run run) {
  // The footer is filled in for a stopped run too, and the caller then discards it. An exception
  // from the run leaves it untouched.
  const double start = clock.secondsSinceMidnight();
  auto result = run();
  footer.minutes = minutesBetween(start, clock.secondsSinceMidnight());
  footer.dateAndTime = clock.dateAndTime();
  return result;
}

template <class Line>
std::vector<Standing> standingsOf(const std::vector<Line>& lines) {
  std::vector<Standing> standings;
  for (const Line& line : lines) standings.push_back({line.name, line.score});
  return standings;
}

}  // namespace

std::optional<RunReport> playTournamentRun(const TournamentSetup& setup, std::span<const vm::RobotEntry> robots,
                                           const vm::BattleSettings& settings, const RunOptions& options,
                                           RunControl& control, Clock& clock, double earlierMinutes) {
  RunReport report;
  report.resultsPath = setup.resultsPath;
  report.writeLog = setup.log;
  // Date and minutes stay blank until timed() sets them.
  RunFooter footer{{}, 0, setup.duels, setup.groups};

  if (setup.teamLayout) {
    const auto result = timed(clock, footer, [&] { return runTeamTournament(setup, robots, settings, options, control); });
    if (!result.completed) return std::nullopt;
    report.minutes = footer.minutes;
    // The comma stores the outcomes first and then yields the report to return. A shard leaves
    // here before any text is made and with its own minutes alone; a merge passes the shards'
    // minutes in as earlierMinutes.
    if (options.shard) return report.shardOutcomes = result.shardOutcomes, report;
    // Footer and report get the same sum, and get it before the file text is made, so both give
    // the playing time of the whole tournament and not just of the merge.
    footer.minutes = report.minutes = addMinutes(footer.minutes, earlierMinutes);
    const std::string text = teamResultsText(result.ranking);
    // With 0 duels no window is shown, but the file text is still made.
    if (setup.duels > 0) report.windows.push_back({text, teamResultsWindow(text)});
    report.fileText = teamResultsFileText(text, footer);
    report.log = result.log;
    report.standings = standingsOf(result.ranking);
    return report;
  }
  const auto result = timed(clock, footer, [&] { return runSoloTournament(setup, robots, settings, options, control); });
  // Stopped in the Winners' Circle the run has results of a sort, but a file that says
  // "completed" must come from a whole run only.
  if (!result.completed || control.stop) return std::nullopt;
  report.minutes = footer.minutes;
  if (options.shard) return report.shardOutcomes = result.shardOutcomes, report;
  footer.minutes = report.minutes = addMinutes(footer.minutes, earlierMinutes);
  const std::string text = soloResultsText(result.lines, result.winnersCirclePlayed);
  report.windows.push_back({text, soloResultsWindow(text)});
  report.resultsBeforeArena = true;
  report.fileText = soloResultsFileText(text, footer);
  report.log = result.log;
  // A robot in the Winners' Circle is charted by its final score, the others by their total.
  for (const SoloLine& line : result.lines)
    report.standings.push_back({line.name, line.inWinnersCircle ? line.final : line.total});
  return report;
}

std::optional<RunReport> playTestRun(const TestSetup& setup, const TestRoster& roster,
                                     const vm::BattleSettings& settings, const RunOptions& options,
                                     RunControl& control, Clock& clock) {
  RunReport report;
  report.resultsPath = setup.resultsPath;
  report.writeLog = setup.log;
  RunFooter footer{{}, 0, setup.duels, setup.groups};
  // Needs a roster with at least one tested robot; loadTestRoster puts the master, or the single
  // robot, in front.
  const std::string& name = roster.tested.front().name;

  // Both drivers give the same result type, so the code below serves both kinds. A team test takes
  // the whole tested team, a solo test its first entry.
  const auto result = timed(clock, footer, [&] {
    return setup.teams ? runTeamTest(setup, roster.tested, roster.opponents, settings, options, control)
                       : runTest(setup, roster.tested.front(), roster.opponents, settings, options, control);
  });
  if (!result.completed) return std::nullopt;
  report.minutes = footer.minutes;
  report.log = result.log;

  // The robot under test has points in each duel line, so its score is their sum: 12, 8 and 15
  // against three opponents make 35.
  std::int32_t testedPoints = 0;
  for (const TestDuelLine& line : result.duels) {
    report.standings.push_back({line.opponent, line.opponentPoints});
    testedPoints += line.robotPoints;
  }
  report.standings.insert(report.standings.begin(), {name, testedPoints});

  if (setup.teams) {
    const std::string text = teamTestText(name, result.duels);
    report.windows.push_back({text, teamTestWindow(text, name)});
    report.fileText = teamTestFileText(text, footer);
    return report;
  }
  // A part that was not played leaves its text empty, and the file text is made from both. The win
  // record is read only with 1 duel or more, so the driver must set it in that case.
  std::string duelText, groupText;
  if (setup.duels >= 1) {
    duelText = testDuelText(name, result.duels, *result.winRecord);
    report.windows.push_back({duelText, testDuelWindow(duelText, name)});
  }
  if (setup.groups > 0) {
    groupText = testGroupText(result.groupRanking);
    report.windows.push_back({groupText, testGroupWindow(groupText)});
    // With group rounds the group ranking replaces the duel standings collected above, even when
    // duels were played too.
    report.standings = standingsOf(result.groupRanking);
  }
  report.fileText = testResultsFileText(duelText, groupText, footer);
  return report;
}

}  // namespace brakmor::tournament
