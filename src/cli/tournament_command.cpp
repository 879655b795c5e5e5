#include "cli/tournament_command.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <ostream>
#include <stdexcept>

#include "app/program_folder.h"
#include "app/robot_entry.h"
#include "cli/run_output.h"
#include "cli/rule_class_names.h"
#include "cli/run_progress.h"
#include "cli/shard_command.h"
#include "cli/terminal_prompter.h"
#include "tournament/admission.h"
#include "tournament/battle_rules.h"
#include "tournament/clock.h"
#include "tournament/robot_folder.h"
#include "tournament/run_checks.h"
#include "tournament/solo_tournament.h"
#include "tournament/team_tag.h"
#include "tournament/team_tournament.h"
#include "tournament/test_run.h"

namespace brakmor::cli {
namespace {

using namespace tournament;
namespace fs = std::filesystem;

constexpr int kStopped = 130;

// The folder all the given robot files come from: a tournament reads its robots from one.
fs::path commonFolder(const std::vector<std::string>& files) {
  fs::path folder;
  for (const std::string& file : files) {
    const fs::path parent = fs::absolute(file).parent_path();
    if (folder.empty())
      folder = parent;
    else if (parent != folder)
      throw std::invalid_argument("the robots of one run must come from one folder (or use --folder)");
  }
  return folder;
}

// The list's robots read from their folder, named as the list names them; each file once.
std::vector<vm::RobotEntry> loadListed(const fs::path& folder, const std::vector<std::string>& names) {
  std::map<std::string, vm::RobotEntry> loaded;
  std::vector<vm::RobotEntry> entries;
  for (const std::string& name : names) {
    auto found = loaded.find(name);
    if (found == loaded.end()) {
      const auto file = findRobotFile(folder, name);
      if (!file) throw std::runtime_error("no robot file " + name + ".BKR in " + folder.string());
      vm::RobotEntry entry = app::robotEntryFromFile(*file);
      entry.name = name;
      found = loaded.emplace(name, std::move(entry)).first;
    }
    entries.push_back(found->second);
  }
  return entries;
}

RunOptions runOptions(std::optional<std::uint64_t> seed, int jobs, bool logging, std::ostream& messages) {
  RunOptions options;
  options.seed = seed ? *seed
                      : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  options.jobs = std::min(jobs > 0 ? jobs : defaultJobs(), kMaxJobs);
  options.logging = logging;
  messages << "Seed " << options.seed << " (--seed repeats this run), " << options.jobs
           << (options.jobs == 1 ? " job\n" : " jobs\n");
  return options;
}

vm::BattleSettings headless() {
  vm::BattleSettings settings;
  settings.display = false;
  settings.soundsOn = false;
  return settings;
}

// Runs `play` with the progress line; the footer gets the minutes it took and the time it ended.
template <class Play>
auto playWithProgress(RunControl& control, std::int64_t battles, std::ostream& messages, RunFooter& footer, Play play) {
  Clock& clock = systemClock();
  const double start = clock.secondsSinceMidnight();
  auto result = [&] {
    RunProgress progress(control, battles, messages);
    return play();
  }();
  footer.minutes = minutesBetween(start, clock.secondsSinceMidnight());
  footer.dateAndTime = clock.dateAndTime();
  return result;
}

void setUpRules(TournamentSetup& setup, const TournamentCommand& c) {
  chooseRuleClass(setup, ruleClassNamed(c.ruleClass));
  if (c.legacyScoring) setCustomOption(setup, CustomOption::LegacyScoring, true);
  if (c.allowMoveAndShoot) setCustomOption(setup, CustomOption::MoveAndShoot, true);
  if (c.allowOverload) setCustomOption(setup, CustomOption::Overloading, true);
  if (c.noLasers) setCustomOption(setup, CustomOption::Lasers, false);
  if (c.allowDrones) setCustomOption(setup, CustomOption::Drones, true);
  if (c.noHardwareLimit) setCustomOption(setup, CustomOption::NoHardwareLimit, true);
  if (c.points) setPointsLimit(setup, PointsLimit::Robots, *c.points);
  if (c.servantPoints) setPointsLimit(setup, PointsLimit::Servants, *c.servantPoints);
  if (c.winnersCircle) setup.winnersCircle = *c.winnersCircle;
  setup.duels = c.duels;
  setup.groups = c.groups;
  setup.log = c.log;
  // The terminal names the file it writes; there is nobody to ask before replacing it.
  setup.askBeforeOverwriting = false;
}

}  // namespace

int runTournamentCommand(const TournamentCommand& c, std::ostream& out, std::ostream& messages) {
  TerminalPrompter prompter(messages, c.admitAnyway);
  TournamentSetup setup;
  setUpRules(setup, c);

  if (!c.folder.empty()) {
    chooseFolder(setup, c.folder);
    addDirectory(setup, prompter);
  } else {
    if (setup.teamLayout) throw std::invalid_argument("a team tournament takes its teams from --folder DIR");
    chooseFolder(setup, commonFolder(c.robotFiles));
    for (const std::string& file : c.robotFiles) admitRobot(setup, file, PointsLimit::Robots, prompter);
  }
  setup.resultsPath = resultsPath(c.results, "Tournament Results.txt");
  if (!checkTournamentRun(setup, false, prompter)) return 1;

  const std::vector<vm::RobotEntry> robots = loadListed(setup.folder, setup.robots);
  RunOptions options = runOptions(c.seed, c.jobs, setup.log, messages);
  options.shard = c.shard;
  return playTournament(setup, robots, options, {c.part, 0}, out, messages);
}

int playTournament(const TournamentSetup& setup, const std::vector<vm::RobotEntry>& robots, const RunOptions& options,
                   const TournamentPlay& play, std::ostream& out, std::ostream& messages) {
  const vm::BattleSettings settings = tournamentBattleSettings(setup, headless());
  RunControl control;
  const std::int64_t n = static_cast<std::int64_t>(robots.size());
  RunFooter footer{{}, 0, setup.duels, setup.groups};
  const std::int64_t battles = battlesToPlay(setup, n, options);

  if (setup.teamLayout) {
    const auto result = playWithProgress(control, battles, messages, footer,
                                         [&] { return runTeamTournament(setup, robots, settings, options, control); });
    if (!result.completed) return messages << "Tournament stopped: no results.\n", kStopped;
    if (options.shard) return writePart(setup, options, footer.minutes, result.shardOutcomes, play.part, messages), 0;
    footer.minutes = addMinutes(footer.minutes, play.earlierMinutes);
    const std::string text = teamResultsText(result.ranking);
    if (setup.duels > 0) printResults(out, text);
    writeRunFiles(setup.resultsPath, teamResultsFileText(text, footer), setup.log, result.log, messages);
    return 0;
  }
  const auto result = playWithProgress(control, battles, messages, footer,
                                       [&] { return runSoloTournament(setup, robots, settings, options, control); });
  // Stopped in the Winners' Circle the run has results of a sort, but a file that says
  // "completed" must come from a whole run only.
  if (!result.completed || control.stop) return messages << "Tournament stopped: no results.\n", kStopped;
  if (options.shard) return writePart(setup, options, footer.minutes, result.shardOutcomes, play.part, messages), 0;
  footer.minutes = addMinutes(footer.minutes, play.earlierMinutes);
  const std::string text = soloResultsText(result.lines, result.winnersCirclePlayed);
  printResults(out, text);
  writeRunFiles(setup.resultsPath, soloResultsFileText(text, footer), setup.log, result.log, messages);
  return 0;
}

int runTestCommand(const TestCommand& c, std::ostream& out, std::ostream& messages) {
  TerminalPrompter prompter(messages, false);
  const app::ProgramFolder program = app::ProgramFolder::ofRunningProgram();
  TestSetup setup;
  setup.teams = c.teams;
  setup.duels = static_cast<std::int16_t>(c.duels);
  setup.groups = static_cast<std::int16_t>(c.groups);
  setup.legacyScoring = c.legacyScoring;
  setup.allowMoveAndShoot = c.allowMoveAndShoot;
  setup.log = c.log;
  setup.askBeforeOverwriting = false;

  const fs::path robotFile = fs::absolute(c.robot);
  chooseFolder(setup, robotFile.parent_path());
  if (!chooseRobotUnderTest(setup, robotFile.filename().string(), program, prompter)) return 1;
  const std::string name = robotfile::robotNameOf(setup.robotUnderTest);
  if (!c.folder.empty()) {
    chooseFolder(setup, c.folder);
    if (!chooseAllAsOpponents(setup, prompter)) return 1;
    if (setup.opponents.empty()) {
      messages << "bkr: " << c.folder << " holds no robot file to test against\n";
      return 1;
    }
  } else {
    chooseFolder(setup, commonFolder(c.against));
    for (const std::string& file : c.against) addOpponent(setup, fs::path(file).filename().string());
  }
  setup.resultsPath = resultsPath(c.results, testResultsPath(program, name).filename().string());
  if (!checkTestRun(setup, false, prompter)) return 1;

  const std::vector<vm::RobotEntry> opponents = loadListed(setup.folder, setup.opponents);
  const RunOptions options = runOptions(c.seed, c.jobs, setup.log, messages);
  const vm::BattleSettings settings = testBattleSettings(setup, headless());
  RunControl control;
  RunFooter footer{{}, 0, setup.duels, setup.groups};
  const std::int64_t n = static_cast<std::int64_t>(opponents.size());

  if (setup.teams) {
    // The servants are the robots the master's tag names in the master's own folder.
    const TeamTag tag = readTeamTag(setup.robotUnderTest);
    const std::string second = tag.namesSecondServant() ? tag.secondServant() : tag.firstServant();
    if (!canBeServantName(tag.firstServant()) || !canBeServantName(second)) {
      prompter.message({tagHelpText(name), kTeamTagTitle, app::Buttons::Ok, app::Answer::Ok, app::Icon::Warning});
      return 1;
    }
    vm::RobotEntry master = app::robotEntryFromFile(setup.robotUnderTest);
    master.name = name;
    std::vector<vm::RobotEntry> team{master};
    for (vm::RobotEntry& servant : loadListed(setup.robotUnderTest.parent_path(), {tag.firstServant(), second}))
      team.push_back(std::move(servant));
    const auto result = playWithProgress(control, setup.duels * (n / 3), messages, footer, [&] {
      return runTeamTest(setup, team, opponents, settings, options, control);
    });
    if (!result.completed) return messages << "Test run stopped: no results.\n", kStopped;
    const std::string text = teamTestText(name, result.duels);
    printResults(out, text);
    writeRunFiles(setup.resultsPath, teamTestFileText(text, footer), setup.log, result.log, messages);
    return 0;
  }
  vm::RobotEntry robot = app::robotEntryFromFile(setup.robotUnderTest);
  robot.name = name;
  const auto result = playWithProgress(control, testBattleCount(n, setup.duels, setup.groups), messages, footer,
                                       [&] { return runTest(setup, robot, opponents, settings, options, control); });
  if (!result.completed) return messages << "Test run stopped: no results.\n", kStopped;
  std::string duelText, groupText;
  if (setup.duels >= 1) printResults(out, duelText = testDuelText(name, result.duels, *result.winRecord));
  if (setup.groups > 0) printResults(out, groupText = testGroupText(result.groupRanking));
  writeRunFiles(setup.resultsPath, testResultsFileText(duelText, groupText, footer), setup.log, result.log, messages);
  return 0;
}

}  // namespace brakmor::cli
