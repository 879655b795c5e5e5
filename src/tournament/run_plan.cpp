/*
 * Carries a run from its set-up to its end in one object that holds its own copies of the set-up,
 * the robots as read and the battle settings, so a later change in the window does not reach a
 * plan already made. The robots are read when the plan is made, before a battle is played. Most
 * queries and play() branch on which of the two kinds of run the variant holds. The functions
 * after the class serve the window: they turn an exception into a message box, shown at once or,
 * by playToEnd and commitRunLog, handed back to the caller.
 */
#include "tournament/run_plan.h"

#include <algorithm>
#include <exception>

#include "robotfile/robot_file.h"
#include "tournament/battle_rules.h"
#include "tournament/robot_folder.h"
#include "tournament/shard_file.h"
#include "tournament/solo_tournament.h"
#include "tournament/team_tournament.h"

namespace brakmor::tournament {

namespace fs = std::filesystem;

namespace {

// The battles of a tournament's run proper, a merge's replays aside.
std::int64_t battlesPlayed(const TournamentSetup& setup, std::int64_t n, const RunOptions& options) {
  const std::int64_t D = setup.duels, G = setup.groups;
  // Three entries make a team, hence n / 3. Once a merge has brought in the shards' outcomes a
  // team tournament has no battles left to play.
  if (setup.teamLayout) {
    if (options.mergedOutcomes) return 0;
    return options.shard ? teamShardBattleCount(n / 3, D, *options.shard) : teamBattleCount(n / 3, D);
  }
  if (options.shard) return soloShardBattleCount(n, D, G, *options.shard);
  const std::int64_t all = soloBattleCount(n, D, G, setup.winnersCircle);
  // The count with the Winners' Circle less the count without it leaves the Circle's own battles,
  // which is what a merge still plays. Without a Circle both counts are equal and the result is 0.
  return options.mergedOutcomes ? all - soloBattleCount(n, D, G, false) : all;
}

host::MessageBox errorBox(std::string text, std::string title) {
  return {std::move(text), std::move(title), host::Buttons::Ok, host::Answer::Ok, host::Icon::Error};
}

}  // namespace

RunPlan RunPlan::tournament(const TournamentSetup& setup, const vm::BattleSettings& arena) {
  return tournament(setup, loadListed(setup.folder, setup.robots), arena);
}

RunPlan RunPlan::tournament(const TournamentSetup& setup, std::vector<vm::RobotEntry> robots,
                            const vm::BattleSettings& arena) {
  return RunPlan(Tournament{setup, std::move(robots)}, tournamentBattleSettings(setup, arena));
}

std::optional<RunPlan> RunPlan::testRun(const TestSetup& setup, const vm::BattleSettings& arena,
                                        host::Prompter& prompter) {
  std::optional<TestRoster> roster = loadTestRoster(setup, prompter);
  // An empty roster means the player has already seen the reason, so nothing more is shown; an
  // unreadable file throws past this point instead.
  if (!roster) return std::nullopt;
  return RunPlan(Test{setup, std::move(*roster)}, testBattleSettings(setup, arena));
}

bool RunPlan::teams() const {
  if (const auto* t = std::get_if<Tournament>(&run_)) return t->setup.teamLayout;
  return std::get<Test>(run_).setup.teams;
}

bool RunPlan::logs() const {
  if (const auto* t = std::get_if<Tournament>(&run_)) return t->setup.log;
  return std::get<Test>(run_).setup.log;
}

std::int64_t RunPlan::battles(const RunOptions& options) const {
  if (const auto* t = std::get_if<Tournament>(&run_)) {
    const auto n = static_cast<std::int64_t>(t->robots.size());
    // Replayed units come on top of the run proper, each with its own number of battles: with 10
    // duels a solo pairing adds 10 and a group unit 6.
    std::int64_t replayed = 0;
    if (options.replayUnits)
      for (const std::uint64_t u : *options.replayUnits)
        replayed += unitShape(t->setup, static_cast<std::uint64_t>(n), u).battles;
    return replayed + battlesPlayed(t->setup, n, options);
  }
  const Test& test = std::get<Test>(run_);
  return testRunBattleCount(test.setup, static_cast<std::int64_t>(test.roster.opponents.size()));
}

std::optional<RunReport> RunPlan::play(const RunOptions& options, RunControl& control, Clock& clock,
                                       double earlierMinutes) const {
  // The plan's Print Log choice overrides the logging flag the caller passed, on a copy since the
  // options are const. A test run takes no earlierMinutes.
  RunOptions logged = options;
  logged.logging = logs();
  if (const auto* t = std::get_if<Tournament>(&run_))
    return playTournamentRun(t->setup, t->robots, settings_, logged, control, clock, earlierMinutes);
  const Test& test = std::get<Test>(run_);
  return playTestRun(test.setup, test.roster, settings_, logged, control, clock);
}

fs::path RunPlan::fileOf(const std::string& name) const {
  if (const auto* t = std::get_if<Tournament>(&run_)) return findRobotFile(t->setup.folder, name).value_or(fs::path());
  const TestSetup& setup = std::get<Test>(run_).setup;
  // The robot under test is matched by name before a folder is searched, so its own file is the
  // answer even when the opponents' folder holds another robot of that name.
  if (name == robotfile::robotNameOf(setup.robotUnderTest)) return setup.robotUnderTest;
  // Opponents come from the chosen folder, a team's servants from its master's.
  if (auto file = findRobotFile(setup.folder, name)) return *file;
  return findRobotFile(setup.robotUnderTest.parent_path(), name).value_or(fs::path());
}

// Robots are told apart by name alone, so one listed several times, such as a servant of two
// teams, keeps its first place. With the list A, B, C, B and 5 points each for B and C the result
// is B 5, C 5, A 0. The sort must be stable, or the ties could lose their list order.
std::vector<Standing> RunPlan::standings(const std::map<std::string, std::int64_t>& points) const {
  std::vector<const vm::RobotEntry*> robots;
  if (const auto* t = std::get_if<Tournament>(&run_)) {
    for (const vm::RobotEntry& robot : t->robots) robots.push_back(&robot);
  } else {
    // The tested robots go in first, so they stand above an opponent with equal points.
    const TestRoster& roster = std::get<Test>(run_).roster;
    for (const vm::RobotEntry& robot : roster.tested) robots.push_back(&robot);
    for (const vm::RobotEntry& robot : roster.opponents) robots.push_back(&robot);
  }
  std::vector<Standing> lines;
  for (const vm::RobotEntry* robot : robots) {
    const std::string& name = robot->name;
    if (std::any_of(lines.begin(), lines.end(), [&](const Standing& s) { return s.name == name; })) continue;
    const auto found = points.find(name);
    lines.push_back({name, found == points.end() ? 0 : static_cast<std::int32_t>(found->second)});
  }
  std::stable_sort(lines.begin(), lines.end(), [](const Standing& a, const Standing& b) { return a.score > b.score; });
  return lines;
}

// The arena's flag counts only while no run is in progress. With both flags set the player is told
// that a tournament is already running, not to halt the arena.
bool mayStartRun(bool arenaBattleRunning, bool runInProgress, host::Prompter& prompter) {
  // The set-up windows stay open beside the arena, so Run! can come during a battle.
  if (arenaBattleRunning && !runInProgress) {
    prompter.message({"Please halt the battle in the arena before running a tournament.", "Tournament",
                      host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
    return false;
  }
  if (!runInProgress) return true;
  prompter.message({"You're already running a tournament!", "Can't run two tournaments at the same time",
                    host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
  return false;
}

std::optional<RunPlan> prepareTournament(const TournamentSetup& setup, const vm::BattleSettings& arena,
                                         host::Prompter& prompter) {
  try {
    return RunPlan::tournament(setup, arena);
  } catch (const std::exception& e) {
    prompter.message(errorBox(e.what(), "Can't run tournanent"));
    return std::nullopt;
  }
}

// Nothing comes back in two ways: from an exception caught here, or from testRun itself, which has
// then shown its own message and must not get a second one.
std::optional<RunPlan> prepareTestRun(const TestSetup& setup, const vm::BattleSettings& arena,
                                      host::Prompter& prompter) {
  try {
    return RunPlan::testRun(setup, arena, prompter);
  } catch (const std::exception& e) {
    prompter.message(errorBox(e.what(), "Can't run testing"));
    return std::nullopt;
  }
}

std::unique_ptr<LogStream> openRunLog(const fs::path& file, host::Prompter& prompter) {
  try {
    return std::make_unique<LogStream>(file);
  } catch (const std::exception& e) {
    prompter.message(errorBox(e.what(), "Tournament Log"));
    return nullptr;
  }
}

bool confirmStop(host::Prompter& prompter) {
  return prompter.message({"Are you sure?", "Stop the Tournament", host::Buttons::YesNo, host::Answer::No,
                           host::Icon::Question}) == host::Answer::Yes;
}

// An exception must not leave this function, since one that escapes the run's thread would end the
// program. One with an empty text sets neither member, so the caller sees the same as after a
// stop.
RunEnd playToEnd(const RunPlan& plan, const RunOptions& options, RunControl& control, Clock& clock) {
  RunEnd end;
  try {
    end.report = plan.play(options, control, clock);
  } catch (const std::exception& e) {
    if (*e.what()) end.failure = errorBox(e.what(), "Tournament");
  }
  return end;
}

void saveResults(const RunReport& report, host::Prompter& prompter) {
  try {
    writeResultsFile(report.resultsPath, report.fileText);
  } catch (const std::exception& e) {
    prompter.message(errorBox(e.what(), "Save Tournament Results"));
  }
}

// The message is returned, not shown, so that the caller can pass it to the thread that owns the
// window.
std::optional<host::MessageBox> commitRunLog(LogStream& log) {
  try {
    log.commit();
  } catch (const std::exception& e) {
    if (*e.what()) return errorBox(e.what(), "Tournament Log");
  }
  return std::nullopt;
}

}  // namespace brakmor::tournament
