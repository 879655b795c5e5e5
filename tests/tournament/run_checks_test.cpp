/*
 * Pins what keeps a tournament or a test run from starting, and how the choices for a test run are
 * made. The choosing functions fill a TestSetup with the robot under test, its opponents and the
 * results path; the run checks read such a setup, with a flag for a log being printed, and return
 * whether to start. Questions and errors go through a scripted prompter, which hands out prepared
 * answers in order and keeps the messages. The tests compare result, messages and the changed
 * setup, with message texts matched letter for letter, spelling included.
 */
#include "tournament/run_checks.h"

#include <gtest/gtest.h>

#include "robot_folder_fixture.h"
#include "tournament/robot_folder.h"
#include "tournament/team_tag.h"

namespace brakmor::tournament {
namespace {

using host::Answer;
namespace fs = std::filesystem;
using test::cat;
using test::hardwareWorth;
using Names = std::vector<std::string>;

// Both the tournament check and the test check must show this same title and text.
constexpr const char* kLogTitle = "Tournament Log";
constexpr const char* kLogText =
    "You can not run a tournament while a log is being printed. Please cancel the printing of the log before running "
    "a new tournament.";

// Holds only the title and text of a message, so tables of expected messages stay short. Buttons
// and icons are checked separately where they matter.
struct Shown {
  std::string title;
  std::string text;
  friend bool operator==(const Shown&, const Shown&) = default;
  // GoogleTest prints values through this operator, so a mismatch shows readable text instead of
  // raw bytes.
  friend std::ostream& operator<<(std::ostream& os, const Shown& s) { return os << s.title << ": " << s.text; }
};

std::vector<Shown> shown(const brakmor::test::ScriptedPrompter& prompter) {
  std::vector<Shown> v;
  for (const auto& m : prompter.messages) v.push_back({m.title, m.text});
  return v;
}

// Names without files behind them. The run checks still pass with them, so they go by the length
// of the list and do not open the robots.
Names robots(int n) {
  Names v;
  for (int i = 1; i <= n; ++i) v.push_back(cat("R", std::to_string(i)));
  return v;
}

// --- Tournament window -------------------------------------------------------------------

TEST(TournamentRunTest, ChecksInOrderAndStartsOnlyWhenAllPass) {
  const Shown winnersQuestion{"Can't run with Winner Cirle",
                              "You must have at least 7 robots to run a tournament with a Winner Circle\r"
                              "Do you want to run without Winners Circle?"};
  struct Case {
    const char* name;
    int listed;
    std::int32_t duels, groups;
    bool winnersCircle, teamLayout, logging;
    // Answers for the questions a case expects, in order; empty where no question should be asked.
    std::vector<Answer> answers;
    std::vector<Shown> messages;
    bool starts;
    // The check may change the setup: answering Yes to the Winners' Circle question switches the
    // option off, while No leaves it on and refuses the run.
    bool winnersCircleAfter;
  };
  // A team takes three names, a master and two servants, so 5 names are one team short and 6 are
  // enough. Team runs skip the later rules: with 0 duels, 0 groups and the Winners' Circle on they
  // still start. Solo runs need a duel or group round, 2 robots, 6 with groups and 7 for the
  // Winners' Circle. Dropping the groups lets five robots play.
  const Case cases[] = {
      {"log being written", 8, 10, 6, false, false, true, {}, {{kLogTitle, kLogText}}, false, false},
      {"log before teams", 6, 10, 6, false, true, true, {}, {{kLogTitle, kLogText}}, false, false},
      {"one team short", 5, 10, 6, true, true, false, {},
       {{"Can't run tournanent", "You need at least to choose at least 2 teams to run a tournament."}}, false, true},
      {"two teams need nothing more", 6, 0, 0, true, true, false, {}, {}, true, true},
      {"no battles", 8, 0, 0, false, false, false, {},
       {{"Can't run tournanent",
         "You need at least 1 duel round per robot or 1 groupround per robot to run a tournament."}},
       false, false},
      {"one robot", 1, 10, 0, false, false, false, {},
       {{"Can't run tournanent", "You need at least to choose at least 2 robots to run a tournament."}}, false, false},
      {"groups need six", 5, 10, 6, false, false, false, {},
       {{"Can't run tournanent", "You need at least to choose at least 6 robots to run a tournament with grouprounds."}},
       false, false},
      {"duels only with five", 5, 10, 0, false, false, false, {}, {}, true, false},
      {"six with winners circle, yes", 6, 10, 6, true, false, false, {Answer::Yes}, {winnersQuestion}, true, false},
      {"six with winners circle, no", 6, 10, 6, true, false, false, {Answer::No}, {winnersQuestion}, false, true},
      {"seven with winners circle", 7, 10, 6, true, false, false, {}, {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brakmor::test::ScriptedPrompter prompter;
    prompter.answers.assign(c.answers.begin(), c.answers.end());
    TournamentSetup s;
    s.robots = robots(c.listed);
    s.duels = c.duels;
    s.groups = c.groups;
    s.winnersCircle = c.winnersCircle;
    s.teamLayout = c.teamLayout;
    // The check may switch an option off but must not touch the list of robots, so a copy is kept
    // for comparison.
    const Names before = s.robots;

    EXPECT_EQ(checkTournamentRun(s, c.logging, prompter), c.starts);

    EXPECT_EQ(shown(prompter), c.messages);
    EXPECT_EQ(s.winnersCircle, c.winnersCircleAfter);
    EXPECT_EQ(s.robots, before);
  }
}

class ResultsFileTest : public test::RobotFolderTest {
 protected:
  // Puts a file at the results path, so that a run check finds something it would overwrite.
  fs::path existingResults() {
    const fs::path file = root / "Tournament Results.txt";
    writeText(file, "old results");
    return file;
  }
  // The question names the full path, so the expected text has to be built from the temporary
  // folder.
  Shown overwriteQuestion(const fs::path& file) const {
    return {"Save Tournament Results",
            cat("A file with the name ", file.string(), " already exits.\rDo you want to replace it?")};
  }
};

TEST_F(ResultsFileTest, AnExistingResultsFileIsReplacedOnlyWhenThePlayerAgrees) {
  for (const bool teams : {false, true}) {
    SCOPED_TRACE(teams ? "teams" : "solo");
    TournamentSetup s;
    s.teamLayout = teams;
    // With six robots the Winners' Circle would raise its own question and use up an answer meant
    // for the overwrite question.
    s.winnersCircle = false;
    // Six names satisfy both layouts: enough solo robots for group rounds, and exactly two teams.
    s.robots = robots(6);
    s.resultsPath = existingResults();

    brakmor::test::ScriptedPrompter asked;
    // One answer for each of the two calls below: the No refuses the run, the Yes lets the same
    // setup start.
    asked.answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(checkTournamentRun(s, false, asked));
    EXPECT_TRUE(checkTournamentRun(s, false, asked));
    EXPECT_EQ(shown(asked), (std::vector<Shown>{overwriteQuestion(s.resultsPath), overwriteQuestion(s.resultsPath)}));
    EXPECT_EQ(asked.messages[0].buttons, host::Buttons::YesNo);

    brakmor::test::ScriptedPrompter silent;
    // The file still exists here, so the silence comes from the option alone.
    s.askBeforeOverwriting = false;
    EXPECT_TRUE(checkTournamentRun(s, false, silent));
    s.askBeforeOverwriting = true;
    // Now asking is on again but nothing exists at the path. This holds in the second pass of the
    // loop too, so the check itself does not create the file.
    s.resultsPath = root / "Fresh.txt";
    EXPECT_TRUE(checkTournamentRun(s, false, silent));
    EXPECT_TRUE(silent.messages.empty());
  }
}

// --- Test window: Run ---------------------------------------------------------------------

TEST_F(ResultsFileTest, TestRunChecks) {
  const Shown fiveOpponents{"Can't run testing",
                            "You need to choose at least 5 opponents if you want to test you robot in grouprounds."};
  struct Case {
    const char* name;
    bool chosen, teams, logging;
    int opponents;
    std::int16_t groups;
    std::vector<Shown> messages;
    bool starts;
  };
  // The first two cases have a log being printed and still expect no message: without a robot or
  // without opponents the run is refused silently, before the log is looked at. The minimum of
  // five opponents applies only to solo runs with group rounds, so teams with three names and
  // duels with three robots both start.
  const Case cases[] = {
      {"no robot under test", false, false, true, 5, 20, {}, false},
      {"no opponents", true, false, true, 0, 20, {}, false},
      {"log being written", true, true, true, 3, 20, {{kLogTitle, kLogText}}, false},
      {"teams need nothing more", true, true, false, 3, 20, {}, true},
      {"groups need five", true, false, false, 3, 20, {fiveOpponents}, false},
      {"duels only with three", true, false, false, 3, 0, {}, true},
      {"groups with five", true, false, false, 5, 20, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brakmor::test::ScriptedPrompter prompter;
    TestSetup s;
    // No such file is made; the check only needs the path to be filled in.
    if (c.chosen) s.robotUnderTest = folder() / "R.BKR";
    s.teams = c.teams;
    s.opponents = robots(c.opponents);
    s.groups = c.groups;
    EXPECT_EQ(checkTestRun(s, c.logging, prompter), c.starts);
    EXPECT_EQ(shown(prompter), c.messages);
  }

  TestSetup s;
  s.robotUnderTest = folder() / "R.BKR";
  // Five opponents meet the minimum whatever number of groups a new setup starts with, so only the
  // overwrite question is left to stop the run.
  s.opponents = robots(5);
  s.resultsPath = existingResults();
  prompter.answers = {Answer::No};
  EXPECT_FALSE(checkTestRun(s, false, prompter));
  EXPECT_EQ(shown(prompter), std::vector<Shown>{overwriteQuestion(s.resultsPath)});
}

// --- Test runs: choosing robots ------------------------------------------------------------

class TestRunChoice : public test::RobotFolderTest {
 protected:
  TestRunChoice() {
    // The program folder lies beside the robot folder, so a path built from the wrong one of the
    // two shows up in the comparisons.
    fs::create_directories(root / "program");
    setup.folder = folder();
  }
  host::ProgramFolder program() const { return host::ProgramFolder(root / "program"); }
  TestSetup setup;
};

TEST_F(TestRunChoice, ChoosingARobotSetsItsResultsFileAndPicture) {
  EXPECT_EQ(whoIsTested(setup), "No Robot is choosed for testing");
  // Built by hand because makeRobot has no way to give a robot an icon.
  robotfile::RobotFile withIcon;
  withIcon.machineCode = {lang::op::End};
  withIcon.sourceBytes = "x\r\n";
  withIcon.icons[0] = robotfile::Bytes{1, 2, 3};
  robotfile::createRobotFile(folder() / "Pictured.BKR", withIcon);
  makeRobot("Plain");

  auto picture = chooseRobotUnderTest(setup, "Pictured.BKR", program(), prompter);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->icon, (robotfile::Bytes{1, 2, 3}));
  // The robot is chosen by file name, but the setup keeps its full path inside the chosen folder.
  // The results file goes to the program folder and takes the robot's name without its extension.
  EXPECT_EQ(setup.robotUnderTest, folder() / "Pictured.BKR");
  EXPECT_EQ(setup.resultsPath, root / "program" / "Test Results -Pictured.txt");
  EXPECT_EQ(whoIsTested(setup), "The Robot Pictured is choosed for testing");

  picture = chooseRobotUnderTest(setup, "Plain.BKR", program(), prompter);
  ASSERT_TRUE(picture);
  // Without an icon of its own the robot gets the path of a default picture instead. Only the path
  // is compared, as the test puts no file there.
  EXPECT_FALSE(picture->icon);
  EXPECT_EQ(picture->defaultIconFile, root / "program" / "miscdata" / "1#0.ico");
  EXPECT_EQ(whoIsTested(setup), "The Robot Plain is choosed for testing");

  // nullopt stands for no robot picked: there is no picture and no message, and the earlier choice
  // stays.
  EXPECT_FALSE(chooseRobotUnderTest(setup, std::nullopt, program(), prompter));
  EXPECT_EQ(setup.robotUnderTest, folder() / "Plain.BKR");
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(TestRunChoice, ABrokenRobotIsRefusedAndClearsTheChoice) {
  makeRobot("Good");
  hardware::HardwareSpec broken = hardwareWorth(0);
  // The file itself is readable and otherwise equal to a good robot; this laser value alone makes
  // it count as broken.
  broken.lasers = 2;
  makeRobot("Wreck", broken);
  // A good choice comes first, so that the clearing of the path by the refusal can be seen.
  ASSERT_TRUE(chooseRobotUnderTest(setup, "Good.BKR", program(), prompter));

  EXPECT_FALSE(chooseRobotUnderTest(setup, "Wreck.BKR", program(), prompter));

  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].title, "Test Robot");
  EXPECT_EQ(prompter.messages[0].text, "The robot 'Wreck' seems to be broken, and cannot be tested.");
  EXPECT_EQ(prompter.messages[0].icon, host::Icon::Error);
  // A broken robot empties the choice, while a refused team in the next test leaves the earlier
  // one in place.
  EXPECT_TRUE(setup.robotUnderTest.empty());
  EXPECT_EQ(whoIsTested(setup), "No Robot is choosed for testing");
}

TEST_F(TestRunChoice, OnlyAMasterCanBeChosenAsATeam) {
  setup.teams = true;
  // The tag names one servant, for which there is no file, and has no second field. Choosing
  // accepts it all the same; missing servants come up only when teams are gathered as opponents.
  makeMaster("Boss", "#!!Master\\A\\");  // only the first field counts when choosing
  makeRobot("Loner");
  writeText(folder() / "Garbage.BKR", "not a robot file");
  ASSERT_TRUE(chooseRobotUnderTest(setup, "Boss.BKR", program(), prompter));

  // Loner is a sound robot without a tag and gets the general explanation. Garbage cannot be read
  // as a robot and gets the tag help with its name and another title.
  EXPECT_FALSE(chooseRobotUnderTest(setup, "Loner.BKR", program(), prompter));
  EXPECT_FALSE(chooseRobotUnderTest(setup, "Garbage.BKR", program(), prompter));

  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[0].title, "Test Team");
  EXPECT_EQ(prompter.messages[0].icon, host::Icon::Information);
  EXPECT_EQ(prompter.messages[0].text,
            "To choose a Team for testing, please click on the master of that Team.\r\r"
            "To define a master:\r\r"
            "The Team tag should be placed as the first line in the Master Robot and look like this:\r"
            "\t#!!Master\\Name of first Servant\\Name of second Servant\\\r\r"
            "Correct: \t\t#!!Master\\MyMember1\\MyMember2\\\r\r"
            "Incorrect: \t#!!Master\\MyMember1.BKR\\MyMember2.BKR\\\r"
            "Incorrect: \t#!Master\\MyMember1\\MyMember2\\\r"
            "Incorrect: \t#!!Master\\MyMember1\\MyMember2");
  EXPECT_EQ(prompter.messages[1].title, "Can't run Team Tournament");
  EXPECT_EQ(prompter.messages[1].text, tagHelpText("Garbage"));
  EXPECT_EQ(setup.robotUnderTest, folder() / "Boss.BKR") << "the earlier choice stands";
}

TEST_F(TestRunChoice, OpponentsAreTakenWithoutChecks) {
  makeRobot("Alpha");
  makeRobot("Beta", hardwareWorth(21));
  makeRobot("Tested");
  addOpponent(setup, std::nullopt);
  // Added twice on purpose: duplicates are kept, and the extension is dropped from the name.
  // Beta's 21 hardware points raise no question either.
  addOpponent(setup, "Beta.BKR");
  addOpponent(setup, "Beta.BKR");
  EXPECT_EQ(setup.opponents, (Names{"Beta", "Beta"}));

  setup.opponents.clear();
  ASSERT_TRUE(chooseRobotUnderTest(setup, "Tested.BKR", program(), prompter));
  // The robot under test lies in the same folder and must be left out, so only Alpha and Beta are
  // taken.
  EXPECT_TRUE(chooseAllAsOpponents(setup, prompter));
  EXPECT_EQ(setup.opponents, (Names{"Alpha", "Beta"}));
  EXPECT_TRUE(prompter.messages.empty());

  // A broken file is named and left out; the others still play.
  writeText(folder() / "Broken.BKR", "not a robot");
  setup.opponents.clear();
  EXPECT_TRUE(chooseAllAsOpponents(setup, prompter));
  EXPECT_EQ(setup.opponents, (Names{"Alpha", "Beta"}));
  ASSERT_EQ(prompter.messages.size(), 1u);
  // The title carries the full path, as the text does not say which robot is meant.
  EXPECT_EQ(prompter.messages[0].title, (folder() / "Broken.BKR").string());
  EXPECT_EQ(prompter.messages[0].text, "The robot seems to be broken, and cannot be loaded.");
}

TEST_F(TestRunChoice, AllTeamsButTheOneUnderTestBecomeOpponents) {
  setup.teams = true;
  makeMaster("M1", "#!!Master\\A\\B\\");
  // The second servant field is empty, and the first servant then fills both places: M2 becomes
  // M2, B, B, so a team still takes three names.
  makeMaster("M2", "#!!Master\\B\\\\", hardwareWorth(21));
  makeMaster("M3", "#!!Master\\A\\B\\");
  makeRobot("A", hardwareWorth(21));
  makeRobot("B");
  ASSERT_TRUE(chooseRobotUnderTest(setup, "M1.BKR", program(), prompter));

  EXPECT_TRUE(chooseAllAsOpponents(setup, prompter));
  // M1 is left out as the team under test, yet A and B appear because they also serve M3. The 21
  // point robots cause no question.
  EXPECT_EQ(setup.opponents, (Names{"M2", "B", "B", "M3", "A", "B"}));
  EXPECT_TRUE(prompter.messages.empty()) << "no admission questions";

  // One master with a missing servant spoils the whole choice: the six names gathered before are
  // removed, so no partial list of teams is left to run with.
  makeMaster("M4", "#!!Master\\A\\Gone\\");
  EXPECT_FALSE(chooseAllAsOpponents(setup, prompter));
  EXPECT_TRUE(setup.opponents.empty());
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text,
            "The master 'M4' is missing its servant 'Gone'.\rIn order to run a team tournament this must be corrected.");
}

TEST_F(TestRunChoice, AnotherFolderEmptiesTheOpponents) {
  // Opponents are kept as bare names that belong to the chosen folder. In another folder they
  // could mean different robots or none, so the list must not survive the change.
  setup.opponents = {"A"};
  chooseFolder(setup, root);
  EXPECT_TRUE(setup.opponents.empty());
}

}  // namespace
}  // namespace brakmor::tournament
