/*
 * Plays tournaments and test runs without a display. Both commands fill a setup, resolve the
 * results path, let the checks refuse the run, and only then build a plan and play it.
 * playTournament is the shared second half for a fresh tournament, a single shard and a merge,
 * which differ in the options and the TournamentPlay they pass. A tournament ends in one of three
 * ways: stopped without results, a shard's part file, or printed results with a results file and
 * perhaps a log.
 */
#include "cli/tournament_command.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "cli/rule_class_names.h"
#include "cli/run_output.h"
#include "cli/run_progress.h"
#include "cli/shard_command.h"
#include "cli/terminal_prompter.h"
#include "host/program_folder.h"
#include "host/robot_entry.h"
#include "tournament/admission.h"
#include "tournament/clock.h"
#include "tournament/robot_folder.h"
#include "tournament/run_checks.h"
#include "tournament/run_report.h"
#include "tournament/team_tag.h"

namespace brakmor::cli {
namespace {

using namespace tournament;
namespace fs = std::filesystem;

// The shell convention for a program ended by Ctrl+C: 128 plus signal number 2.
constexpr int kStopped = 130;

// The folder all the given robot files come from: a tournament reads its robots from one.
fs::path commonFolder(const std::vector<std::string>& files) {
  fs::path folder;
  for (const std::string& file : files) {
    // Paths are made absolute but not resolved, so one folder spelled two ways, such as through
    // "..", counts as two. An empty list gives an empty path.
    const fs::path parent = fs::absolute(file).parent_path();
    if (folder.empty())
      folder = parent;
    else if (parent != folder)
      throw std::invalid_argument("the robots of one run must come from one folder (or use --folder)");
  }
  return folder;
}

RunOptions runOptions(std::optional<std::uint64_t> seed, int jobs, bool logging, std::ostream& messages) {
  RunOptions options;
  // The optional is tested, not the number, so a given seed of 0 is used. Otherwise the clock
  // supplies one, which the message below makes known.
  options.seed = seed ? *seed
                      : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // Zero or fewer jobs means the default; either figure is capped at kMaxJobs.
  options.jobs = std::min(jobs > 0 ? jobs : defaultJobs(), kMaxJobs);
  options.logging = logging;
  messages << "Seed " << options.seed << " (--seed repeats this run), " << options.jobs
           << (options.jobs == 1 ? " job\n" : " jobs\n");
  return options;
}

// Prints the run's results windows and writes its results file and log.
void writeReport(const RunReport& report, LogStream* log, std::ostream& out, std::ostream& messages) {
  for (const ResultsWindowText& window : report.windows) printResults(out, window.text);
  writeRunFiles(report.resultsPath, report.fileText, log, messages);
}

// The log of a logged run, written while it plays, beside the results.
std::unique_ptr<LogStream> logStreamFor(bool logging, const fs::path& results) {
  return logging ? std::make_unique<LogStream>(logPath(results)) : nullptr;
}

void setUpRules(TournamentSetup& setup, const TournamentCommand& c) {
  // The class comes first and the switches adjust it; a switch not given makes no call, so the
  // class's own choice stands.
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

vm::BattleSettings headlessArena() {
  vm::BattleSettings settings;
  settings.display = false;
  settings.soundsOn = false;
  return settings;
}

int runTournamentCommand(const TournamentCommand& c, std::ostream& out, std::ostream& messages) {
  TerminalPrompter prompter(messages, c.admitAnyway);
  TournamentSetup setup;
  // The rules go in first, since the teamLayout test and the admission calls below work on the
  // setup they fill.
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

  // What a shard cannot write to or sign with is refused before hours of battles.
  std::optional<ShardKey> key;
  if (c.shard) requireShardFileTarget(c.part);
  if (!c.key.empty()) key = ShardKey::read(c.key);
  const RunPlan plan = RunPlan::tournament(setup, headlessArena());
  RunOptions options = runOptions(c.seed, c.jobs, setup.log, messages);
  options.shard = c.shard;
  // key lives in this function, which outlasts the call that borrows the pointer.
  return playTournament(setup, plan, options, {c.part, 0, key ? &*key : nullptr}, out, messages);
}

int playTournament(const TournamentSetup& setup, const RunPlan& plan, const RunOptions& options,
                   const TournamentPlay& play, std::ostream& out, std::ostream& messages) {
  RunControl control;
  // A shard's log goes into its part.
  const auto owned = play.log ? nullptr : logStreamFor(setup.log && !options.shard, setup.resultsPath);
  // A stream passed in by the caller is borrowed and stays the caller's. Without one, a logged run
  // that is no shard opens its own, and owned keeps it alive until this function returns.
  LogStream* log = play.log ? play.log : owned.get();
  RunOptions logged = options;
  logged.logStream = log;
  // The lambda bounds the life of progress: its final line is out and Ctrl+C has its default
  // action again before anything below prints or writes files.
  const auto report = [&] {
    RunProgress progress(control, plan.battles(logged), messages);
    return plan.play(logged, control, systemClock(), play.earlierMinutes);
  }();
  // An empty report means the run was stopped. Returning here skips writeReport, so the log is not
  // committed by it; the comma prints first and then yields the exit code.
  if (!report) return messages << "Tournament stopped: no results.\n", kStopped;
  if (options.shard)
    return writePart(setup, options, report->minutes, report->shardOutcomes, play.part, play.key, messages), 0;
  writeReport(*report, log, out, messages);
  return 0;
}

int runTestCommand(const TestCommand& c, std::ostream& out, std::ostream& messages) {
  TerminalPrompter prompter(messages, false);
  const host::ProgramFolder program = host::ProgramFolder::ofRunningProgram();
  TestSetup setup;
  setup.teams = c.teams;
  setup.duels = static_cast<std::int16_t>(c.duels);
  setup.groups = static_cast<std::int16_t>(c.groups);
  setup.legacyScoring = c.legacyScoring;
  setup.allowMoveAndShoot = c.allowMoveAndShoot;
  setup.log = c.log;
  setup.askBeforeOverwriting = false;

  const fs::path robotFile = fs::absolute(c.robot);
  // chooseRobotUnderTest gets a bare file name, so its folder is chosen first; the opponents'
  // folder replaces it only after the robot is set.
  chooseFolder(setup, robotFile.parent_path());
  if (!chooseRobotUnderTest(setup, robotFile.filename().string(), program, prompter)) return 1;
  const std::string name = robotfile::robotNameOf(setup.robotUnderTest);
  if (!c.folder.empty()) {
    chooseFolder(setup, c.folder);
    if (!chooseAllAsOpponents(setup, prompter)) return 1;
    // Choosing all can succeed and still leave the list empty, so that is refused separately.
    if (setup.opponents.empty()) {
      messages << "bkr: " << c.folder << " holds no robot file to test against\n";
      return 1;
    }
  } else {
    chooseFolder(setup, commonFolder(c.against));
    for (const std::string& file : c.against) addOpponent(setup, fs::path(file).filename().string());
  }
  // Only the file name of testResultsPath is taken, as the default; resultsPath decides the
  // folder.
  setup.resultsPath = resultsPath(c.results, testResultsPath(program, name).filename().string());
  if (!checkTestRun(setup, false, prompter)) return 1;

  const std::optional<RunPlan> plan = RunPlan::testRun(setup, headlessArena(), prompter);
  if (!plan) return 1;
  RunOptions options = runOptions(c.seed, c.jobs, setup.log, messages);
  // Held here until the report is written, since options carries only a raw pointer to it.
  const auto log = logStreamFor(setup.log, setup.resultsPath);
  options.logStream = log.get();
  RunControl control;
  const auto report = [&] {
    RunProgress progress(control, plan->battles(), messages);
    return plan->play(options, control, systemClock());
  }();
  if (!report) return messages << "Test run stopped: no results.\n", kStopped;
  writeReport(*report, log.get(), out, messages);
  return 0;
}

}  // namespace brakmor::cli
