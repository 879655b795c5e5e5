// A run from its checked set-up: the battles it counts for every kind of run (and that a
// run really plays them), where its robots' files are, its live standings, and the window's
// refusals and failures as the messages it shows.

#include "tournament/run_plan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "robot_folder_fixture.h"
#include "run_setups.h"
#include "support/robot_test.h"
#include "tournament/admission.h"
#include "tournament/battle_rules.h"
#include "tournament/run_checks.h"
#include "tournament/team_tag.h"

namespace brakmor::tournament {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Builds robots in memory from a token string, so that a plan can be made without robot files on
// disk. The robots keep the order of the names, and a repeated name gives a second robot of that
// name. Tests that only count or rank keep the default tokens; those that play battles pass DROP.
std::vector<vm::RobotEntry> named(const Names& names, const char* tokens = "SYNC") {
  std::vector<vm::RobotEntry> robots;
  for (const std::string& name : names) {
    robots.push_back(brakmor::test::robotFromTokens(tokens));
    robots.back().name = name;
  }
  return robots;
}

// Names robots by single capitals from A, so letters(3) gives A, B and C. The arithmetic stays
// within the alphabet up to n = 26, and zero gives an empty list.
Names letters(int n) {
  Names v;
  for (int i = 0; i < n; ++i) v.push_back(std::string(1, static_cast<char>('A' + i)));
  return v;
}

// Battles are counted by unit, a pairing or a group, with the pairings numbered first. Seven
// robots make 21 pairings of ten battles and 42 groups of six: 210 + 252 = 462, and the Winners'
// Circle adds 966 for 1428. Shard 1 of 2 takes the even units from 0 to 62, which gives 110 + 126
// = 236.
TEST(RunPlan, TournamentBattlesForEveryKindOfRun) {
  // Empty, because the count depends on whether a merge is asked for and not on what the merged
  // outcomes hold.
  const std::vector<UnitOutcome> merged;
  const std::vector<std::uint64_t> replayed{0, 21};  // a pairing of ten rounds and a group of six
  struct Case {
    const char* name;
    TournamentSetup setup;
    int robots;
    std::optional<Shard> shard;
    bool merge, replay;
    std::int64_t battles;
  };
  // In team layout nine robots form three teams, so three pairings of four battles make 12, and
  // the six given as groups add nothing. Shard 2 of 2 holds unit 1 alone and counts 4. A team
  // merge without a Winners' Circle has nothing left to play.
  const Case cases[] = {
      {"whole, Winners' Circle", tournamentOf(10, 6, true), 7, {}, false, false, 1428},
      {"whole, without it", tournamentOf(10, 6, false), 7, {}, false, false, 462},
      {"shard 1 of 2: 11 pairings, 21 groups", tournamentOf(10, 6, true), 7, Shard{1, 2}, false, false, 236},
      {"merge: the Winners' Circle only", tournamentOf(10, 6, true), 7, {}, true, false, 966},
      {"merge with replays", tournamentOf(10, 6, true), 7, {}, true, true, 982},
      {"teams, whole", tournamentOf(4, 6, false, true), 9, {}, false, false, 12},
      {"teams, shard 2 of 2", tournamentOf(4, 6, false, true), 9, Shard{2, 2}, false, false, 4},
      {"teams, merge", tournamentOf(4, 6, false, true), 9, {}, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunPlan plan = RunPlan::tournament(c.setup, named(letters(c.robots)), headless());
    RunOptions options;
    options.shard = c.shard;
    if (c.merge) options.mergedOutcomes = &merged;
    // Replays come on top of the merge's own battles. Unit 21 is the first after the 21 pairings,
    // hence a group, so the two units add 10 + 6 to 966 and give 982.
    if (c.replay) options.replayUnits = &replayed;
    EXPECT_EQ(plan.battles(options), c.battles);
    EXPECT_EQ(plan.teams(), c.setup.teamLayout);
  }
}

// Holds the forecast against a real run: the control's battlesDone after play() must equal what
// battles() gave for the same plan beforehand.
TEST(RunPlan, PlaysTheBattlesItCountsUnderTheRunsRules) {
  struct Case {
    const char* name;
    TournamentSetup setup;
    int robots;
  };
  TournamentSetup overloading = tournamentOf(1, 1, true);
  overloading.allowOverload = true;
  overloading.log = true;
  const Case cases[] = {
      {"solo with the Winners' Circle, logged", overloading, 6},
      {"solo without groups", tournamentOf(2, 0, false), 3},
      {"teams", tournamentOf(2, 0, false, true), 9},
  };
  vm::BattleSettings arena = headless();
  // This limit must not survive. The plan is built from the arena's settings, but its own settings
  // have to show the tournament's 1500 chronons.
  arena.chrononLimit = 99;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunPlan plan = RunPlan::tournament(c.setup, named(letters(c.robots), "DROP"), arena);
    EXPECT_EQ(plan.settings().chrononLimit, 1500);
    EXPECT_EQ(plan.logs(), c.setup.log);
    // Each case gets a new control, because battlesDone is compared with the total of this plan
    // alone.
    RunControl control;
    RunOptions options;
    options.seed = 3;
    const auto report = plan.play(options, control, systemClock());
    ASSERT_TRUE(report);
    EXPECT_EQ(control.battlesDone, plan.battles());
    // A logged run keeps one record per battle and one more.
    EXPECT_EQ(report->log.size(), c.setup.log ? static_cast<std::size_t>(plan.battles()) + 1 : 0u);
  }
}

// The plan's list decides who is ranked, and the map only what they score. A robot without an
// entry has 0, so Al stands above Cy at -1, while Gone is left out despite its 9 points. The
// second Al in the list adds no second line.
TEST(RunPlan, LiveStandingsRankEveryRobotOnceWithTiesInListOrder) {
  const RunPlan plan =
      RunPlan::tournament(tournamentOf(1, 0, false), named({"Cy", "Al", "Bo", "Al", "Di"}), headless());
  const auto lines = [&](const std::map<std::string, std::int64_t>& points) {
    std::vector<std::pair<std::string, std::int32_t>> v;
    for (const Standing& s : plan.standings(points)) v.emplace_back(s.name, s.score);
    return v;
  };
  using Lines = std::vector<std::pair<std::string, std::int32_t>>;
  EXPECT_EQ(lines({}), (Lines{{"Cy", 0}, {"Al", 0}, {"Bo", 0}, {"Di", 0}}));
  // Bo and Di tie at 5, and Bo comes first because it stands earlier in the list.
  EXPECT_EQ(lines({{"Bo", 5}, {"Di", 5}, {"Cy", -1}, {"Gone", 9}}),
            (Lines{{"Bo", 5}, {"Di", 5}, {"Al", 0}, {"Cy", -1}}));
}

// Gives the tests a second folder beside folder(), for robots under test that lie outside the
// folder a set-up searches.
class RunPlanFiles : public test::RobotFolderTest {
 protected:
  // Created before each test, since a robot file can only be written into a folder that exists.
  RunPlanFiles() { fs::create_directories(elsewhere()); }
  fs::path elsewhere() const { return root / "masters"; }
};

// A name stands for one file in the whole run, even when both teams use it. Hand lies in both
// folders and resolves to the chosen one, while Aide exists only beside its master and is found
// there.
TEST_F(RunPlanFiles, ATeamTestRunFindsEachRobotWhereItCameFrom) {
  TestSetup setup;
  setup.teams = true;
  setup.duels = 2;
  setup.robotUnderTest =
      makeRobot("Boss", test::hardwareWorth(0), "#!!Master\\Aide\\Hand\\\r\n1 aim' store", ".bkr", elsewhere());
  makeRobot("Aide", test::hardwareWorth(0), "1 aim' store", ".BKR", elsewhere());
  makeRobot("Hand", test::hardwareWorth(0), "1 aim' store", ".BKR", elsewhere());
  makeRobot("Rival", test::hardwareWorth(0), "#!!Master\\Hand\\Hand\\\r\n1 aim' store");
  makeRobot("Hand");  // the rival's servant: the chosen folder comes first
  setup.folder = folder();
  // A team is listed as its master followed by two servants, so a servant used twice takes two
  // places.
  setup.opponents = {"Rival", "Hand", "Hand"};

  const auto plan = RunPlan::testRun(setup, headless(), prompter);
  ASSERT_TRUE(plan);
  EXPECT_TRUE(plan->teams());
  // The three listed opponents are one opposing team, which leaves a single pairing of two duels.
  EXPECT_EQ(plan->battles(), 2);
  EXPECT_EQ(plan->fileOf("Boss"), elsewhere() / "Boss.bkr");
  EXPECT_EQ(plan->fileOf("Aide"), elsewhere() / "Aide.BKR");
  EXPECT_EQ(plan->fileOf("Rival"), folder() / "Rival.BKR");
  EXPECT_EQ(plan->fileOf("Hand"), folder() / "Hand.BKR");
  // An unknown name gives an empty path rather than a failure, so a caller has to check for it.
  EXPECT_EQ(plan->fileOf("Nobody"), fs::path());
  Names standing;
  for (const Standing& s : plan->standings({{"Rival", 2}})) standing.push_back(s.name);
  EXPECT_EQ(standing, (Names{"Rival", "Boss", "Aide", "Hand"}));
  EXPECT_TRUE(prompter.messages.empty());

  TestSetup solo = setup;
  solo.teams = false;
  solo.groups = 3;
  const auto soloPlan = RunPlan::testRun(solo, headless(), prompter);
  ASSERT_TRUE(soloPlan);
  // Played solo, each listed opponent counts for itself, the repeated Hand too: three opponents by
  // two duels make 6, and six groups of three battles make 18, so 24 in all.
  EXPECT_EQ(soloPlan->battles(), 2 * 3 + 6 * 3);
}

// The prompter keeps what it was asked to show, so it is cleared before each step. Otherwise an
// older message would stay at index 0 and be taken for the new one.
TEST_F(RunPlanFiles, TheWindowIsToldWhyARunCannotStart) {
  struct Case {
    const char* name;
    bool battleRunning, runInProgress;
    const char* title;  // nothing shown when null
  };
  // A run in progress outranks a running battle: when both are true, the message speaks of the
  // other run.
  const Case cases[] = {
      {"free", false, false, nullptr},
      {"a battle of the arena's own", true, false, "Tournament"},
      {"another run", false, true, "Can't run two tournaments at the same time"},
      {"another run's battle", true, true, "Can't run two tournaments at the same time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter.messages.clear();
    EXPECT_EQ(mayStartRun(c.battleRunning, c.runInProgress, prompter), c.title == nullptr);
    ASSERT_EQ(prompter.messages.size(), c.title ? 1u : 0u);
    if (c.title) {
      EXPECT_EQ(prompter.messages[0].title, c.title);
    }
  }

  prompter.messages.clear();
  TournamentSetup setup = tournamentOf(1, 0, false);
  setup.folder = folder();
  setup.robots = {"Here", "Missing"};
  makeRobot("Here");
  // Here has a file and Missing has none, so the refusal must name Missing and the folder that was
  // searched.
  EXPECT_FALSE(prepareTournament(setup, headless(), prompter));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].title, "Can't run tournanent");
  EXPECT_EQ(prompter.messages[0].text, "no robot file Missing.BKR in " + folder().string());
  EXPECT_EQ(prompter.messages[0].icon, host::Icon::Error);
  EXPECT_THROW(RunPlan::tournament(setup, headless()), std::runtime_error) << "bkr lets it end the command";

  prompter.messages.clear();
  TestSetup test;
  test.robotUnderTest = folder() / "Here.BKR";
  test.folder = folder();
  test.opponents = {"Missing"};
  EXPECT_FALSE(prepareTestRun(test, headless(), prompter));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].title, "Can't run testing");

  // A master whose tag names no servants: the tag's help is all the player sees.
  prompter.messages.clear();
  test.teams = true;
  // Without opponents no missing file can be reported first, which leaves the tag as the reason
  // for the refusal.
  test.opponents.clear();
  EXPECT_FALSE(prepareTestRun(test, headless(), prompter));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].title, kTeamTagTitle);

  prompter.messages.clear();
  EXPECT_FALSE(openRunLog(root / "no such folder" / "TournamentLog.txt", prompter));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].title, "Tournament Log");

  // The answers are used up in this order, one for each question: the first call is told No, the
  // second Yes.
  prompter.answers = {host::Answer::No, host::Answer::Yes};
  EXPECT_FALSE(confirmStop(prompter));
  EXPECT_TRUE(confirmStop(prompter));
  EXPECT_EQ(prompter.messages.back().text, "Are you sure?");
  EXPECT_EQ(prompter.messages.back().title, "Stop the Tournament");
}

// A battle that cannot be played, as a window that failed to take it over would leave it.
struct FailingHost final : BattleHost {
  void play(std::span<const vm::RobotEntry>, const vm::BattleSettings&, vm::KeptAcrossBattles&, vm::Random&) override {
    throw std::runtime_error("the arena is gone");
  }
};

// playToEnd gives back a report or a failure, and turns the host's exception into the latter, so a
// caller must test which one it holds. Saving is a separate step that tells its troubles to the
// prompter.
TEST_F(RunPlanFiles, ARunsFailuresComeBackAsMessages) {
  TournamentSetup setup = tournamentOf(1, 0, false);
  setup.resultsPath = folder() / "results.txt";
  const RunPlan plan = RunPlan::tournament(setup, named(letters(2), "DROP"), headless());
  RunControl control;
  RunOptions options;
  const RunEnd played = playToEnd(plan, options, control, systemClock());
  ASSERT_TRUE(played.report);
  EXPECT_FALSE(played.failure);
  saveResults(*played.report, prompter);
  EXPECT_TRUE(fs::exists(setup.resultsPath));
  EXPECT_TRUE(prompter.messages.empty());

  FailingHost host;
  options.host = &host;
  const RunEnd failed = playToEnd(plan, options, control, systemClock());
  EXPECT_FALSE(failed.report);
  ASSERT_TRUE(failed.failure);
  EXPECT_EQ(failed.failure->title, "Tournament");
  EXPECT_EQ(failed.failure->text, "the arena is gone");
  EXPECT_EQ(failed.failure->icon, host::Icon::Error);

  // The path to write to travels in the report, so changing it in a copy is enough to make saving
  // fail.
  RunReport unwritable = *played.report;
  unwritable.resultsPath = root / "no such folder" / "results.txt";
  saveResults(unwritable, prompter);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].title, "Save Tournament Results");

  // The log's name is taken by a folder that cannot be removed.
  LogStream log(folder() / "TournamentLog.txt");
  // The log is finished before it is committed. Its final name is still free at this point, or the
  // folder below could not be created there.
  log.finish(0);
  fs::create_directories(folder() / "TournamentLog.txt" / "kept");
  const auto logFailure = commitRunLog(log);
  ASSERT_TRUE(logFailure);
  EXPECT_EQ(logFailure->title, "Tournament Log");
  LogStream good(folder() / "Good.txt");
  good.finish(0);
  EXPECT_FALSE(commitRunLog(good));
  EXPECT_TRUE(fs::exists(folder() / "Good.txt"));
}

// Rows count from zero, so row 1 is B. Rows -1 and 3 lie outside a list of three and change
// nothing. In team layout even a valid row is left alone, since taking one robot would leave a
// broken team.
TEST(ListedRobots, RemovedOneByOneOrAllButTeamsOnlyWhole) {
  struct Case {
    const char* name;
    bool teams;
    int row;
    Names left;
  };
  const Case cases[] = {
      {"the selected row", false, 1, {"A", "C"}},
      {"no selection", false, -1, {"A", "B", "C"}},
      {"past the end", false, 3, {"A", "B", "C"}},
      {"a team's robot", true, 1, {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TournamentSetup tournament;
    tournament.teamLayout = c.teams;
    tournament.robots = {"A", "B", "C"};
    removeListedRobot(tournament, c.row);
    EXPECT_EQ(tournament.robots, c.left);
    TestSetup test;
    test.teams = c.teams;
    test.opponents = {"A", "B", "C"};
    removeOpponent(test, c.row);
    EXPECT_EQ(test.opponents, c.left);

    // Clearing the whole list has no such limit and empties it for teams as well.
    removeAllRobots(tournament);
    removeAllOpponents(test);
    EXPECT_TRUE(tournament.robots.empty());
    EXPECT_TRUE(test.opponents.empty());
  }
}

}  // namespace
}  // namespace brakmor::tournament
