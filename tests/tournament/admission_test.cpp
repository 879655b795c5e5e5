/*
 * Checks how robots are let into a tournament, from the choice of rules to the list of names that
 * take part. The settings live in a TournamentSetup, which the rule classes, options and count
 * boxes change. checkAdmission grades one robot file against that setup, and admitRobot turns a
 * breach into a question: Yes adds the robot, No refuses it, and Cancel relaxes the broken rule,
 * where there is a remedy, and checks again. Tests queue the answers in a scripted prompter before
 * the call, then compare the recorded questions and the changed setup with what they expect.
 */
#include "tournament/admission.h"

#include <gtest/gtest.h>

#include "robot_folder_fixture.h"
#include "tournament/robot_folder.h"

namespace brakmor::tournament {
namespace {

using host::Answer;
namespace fs = std::filesystem;
using test::cat;
using test::hardwareWorth;

// --- Rule classes -------------------------------------------------------------------------

TEST(RuleClassTest, EachClassSetsItsLimitsAndLayoutAndLeavesTheCustomOptions) {
  // One row for each class, with the values expected after choosing it. `noLimit` and `teamLayout`
  // start out true and `winnersCircle` false, so a row that repeats the starting value shows that
  // the class leaves that setting alone or sets it to the same.
  struct Case {
    RuleClass chosen;
    const char* allowed;
    const char* servants;
    bool noLimit;
    bool winnersCircle;
    bool teamLayout;
    bool listKept;
  };
  // Starting from a setup where every value differs from what a class would set.
  const Case cases[] = {
      {RuleClass::Mortal, "9", "12", false, true, false, true},
      {RuleClass::Titan, "23", "12", false, false, false, true},
      {RuleClass::LittleLeague, "2", "12", false, true, false, true},
      {RuleClass::Australian, "15", "12", true, true, false, true},
      {RuleClass::Team, "12", "9", false, false, true, false},
      {RuleClass::Custom, "15", "12", true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.chosen));
    TournamentSetup s;
    // The Custom row has to end with the limits and layout given here, since choosing Custom
    // changes nothing but the class itself.
    s.ruleClass = RuleClass::Titan;
    s.allowedPoints = "15";
    s.noHardwareLimit = true;
    s.winnersCircle = false;
    s.teamLayout = true;
    s.robots = {"A", "B", "C"};
    // The four permissions are on and lasers off, and the last check of the loop wants exactly
    // this mix back, so a class that resets any of them is noticed.
    s.legacyScoring = s.allowMoveAndShoot = s.allowOverload = s.allowDrones = true;
    s.allowLasers = false;

    chooseRuleClass(s, c.chosen);

    EXPECT_EQ(s.ruleClass, c.chosen);
    EXPECT_EQ(s.allowedPoints, c.allowed);
    EXPECT_EQ(s.servantPoints, c.servants);
    EXPECT_EQ(s.noHardwareLimit, c.noLimit);
    // The points limits can be edited just while a hardware limit applies, which makes this the
    // opposite of the field above.
    EXPECT_EQ(pointsLimitsEditable(s), !c.noLimit);
    EXPECT_EQ(s.winnersCircle, c.winnersCircle);
    EXPECT_EQ(s.teamLayout, c.teamLayout);
    // Only Team empties the list. The other classes keep all three names, even where they switch
    // the team layout off.
    EXPECT_EQ(s.robots.size(), c.listKept ? 3u : 0u);
    EXPECT_TRUE(s.legacyScoring && s.allowMoveAndShoot && s.allowOverload && s.allowDrones && !s.allowLasers);
  }
}

TEST(RuleClassTest, ChangingAnyCustomOptionOrLimitSelectsCustom) {
  // Pairs each option with the field it must write, through a member pointer, so that one loop
  // covers them all.
  struct Case {
    CustomOption option;
    bool TournamentSetup::*field;
  };
  const Case cases[] = {
      {CustomOption::LegacyScoring, &TournamentSetup::legacyScoring},
      {CustomOption::MoveAndShoot, &TournamentSetup::allowMoveAndShoot},
      {CustomOption::Overloading, &TournamentSetup::allowOverload},
      {CustomOption::Lasers, &TournamentSetup::allowLasers},
      {CustomOption::Drones, &TournamentSetup::allowDrones},
      {CustomOption::NoHardwareLimit, &TournamentSetup::noHardwareLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.option));
    for (const bool on : {true, false}) {
      TournamentSetup s;
      // Starts from the opposite value, so the call has to change the field. Switching an option
      // off selects Custom just as switching it on does.
      s.*c.field = !on;
      setCustomOption(s, c.option, on);
      EXPECT_EQ(s.*c.field, on);
      EXPECT_EQ(s.ruleClass, RuleClass::Custom);
    }
  }
  for (const PointsLimit limit : {PointsLimit::Robots, PointsLimit::Servants}) {
    TournamentSetup s;
    // Starts from Team, so that the change to Custom is visible and there is a team layout that
    // could be lost.
    chooseRuleClass(s, RuleClass::Team);
    setPointsLimit(s, limit, "7");
    EXPECT_EQ(pointsLimitText(s, limit), "7");
    EXPECT_EQ(s.ruleClass, RuleClass::Custom);
    EXPECT_TRUE(s.teamLayout) << "the layout stays: teams run whatever class is marked";
  }
}

// --- Count boxes --------------------------------------------------------------------------

TEST(CountBoxTest, TournamentCountsOutsideTheRangeGetTheDefaultBack) {
  struct Case {
    const char* text;
    std::int32_t stored;  // -1: refused
  };
  // Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4. Rounding comes before the range
  // check, so 32767.6 is refused as 32768. Spaces around the number are accepted, while other
  // trailing characters, as in "5x", are not.
  const Case cases[] = {
      {"12", 12},   {"0", 0},     {"32767", 32767}, {" 7 ", 7},   {"2.5", 2},     {"3.5", 4},      {"4.6", 5},
      {"-1", -1},   {"40000", -1}, {"32767.6", -1}, {"abc", -1}, {"", -1},       {"5x", -1},      {"nan", -1},
  };
  for (const CountBox box : {CountBox::Duels, CountBox::GroupRounds}) {
    // The two counts fall back to different defaults, so a mix-up between the boxes would show.
    const std::int32_t byDefault = box == CountBox::Duels ? 10 : 6;
    for (const Case& c : cases) {
      SCOPED_TRACE(cat(c.text, box == CountBox::Duels ? " duels" : " groups"));
      brakmor::test::ScriptedPrompter prompter;
      TournamentSetup s;
      // 99 is neither a default nor an expected result, so a count that still holds it was not
      // written.
      s.duels = s.groups = 99;
      // The result is the text to put back into the box, or nothing when the entry was accepted.
      const auto putBack = leaveCountBox(s, box, c.text, prompter);
      const std::int32_t setting = box == CountBox::Duels ? s.duels : s.groups;
      if (c.stored >= 0) {
        EXPECT_EQ(setting, c.stored);
        EXPECT_FALSE(putBack);
        EXPECT_TRUE(prompter.messages.empty());
      } else {
        EXPECT_EQ(setting, byDefault);
        EXPECT_EQ(putBack, std::to_string(byDefault));
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "Robot must meet each other 0 to 32767 times.");
      }
      EXPECT_EQ(box == CountBox::Duels ? s.groups : s.duels, 99) << "the other count is untouched";
    }
  }
}

TEST(CountBoxTest, TestWindowKeepsTheOldCountWhenRefusingAText) {
  brakmor::test::ScriptedPrompter prompter;
  TestSetup s;
  s.duels = 7;
  // The text put back and the stored count part ways here: the box gets "20", while the setup
  // keeps its 7. The tournament window stores the default as well.
  EXPECT_EQ(leaveCountBox(s, CountBox::Duels, "40000", prompter), "20");
  EXPECT_EQ(s.duels, 7);
  ASSERT_EQ(prompter.texts(), std::vector<std::string>{"Please insert a number between 0 and 32767"});

  // Both ends of the range are accepted without a message, so the count of boxes at the end is
  // still the one from the refusal above.
  EXPECT_FALSE(leaveCountBox(s, CountBox::GroupRounds, "32767", prompter));
  EXPECT_EQ(s.groups, 32767);
  EXPECT_FALSE(leaveCountBox(s, CountBox::Duels, "0", prompter));
  EXPECT_EQ(s.duels, 0);
  EXPECT_EQ(prompter.messages.size(), 1u);
}

// --- The admission check ------------------------------------------------------------------

constexpr const char* kBroken = "The robot seems to be broken, and cannot be loaded.";
// These texts are compared character for character, so they must match the program's messages
// exactly, spelling included.
constexpr const char* kDisallowed = "The robot has disallowed hardware values.";
constexpr const char* kTooMany = "The robot has has more hardwarepoints than the max hardwarepoints.";
constexpr const char* kDrones = "The robot uses Drones. You've set them to be dissallowed.";
constexpr const char* kLasers = "The robot uses Lasers. You've set them to be dissallowed.";

// Gives each test a setup that points at the fixture's robot folder. A test that changes nothing
// else runs under the Mortal class with a limit of 9 points, which several of the expectations
// below rely on.
class AdmissionTest : public test::RobotFolderTest {
 protected:
  AdmissionTest() { setup.folder = folder(); }
  TournamentSetup setup;
};

TEST_F(AdmissionTest, GradesPointsAndReportsTheLastRuleBroken) {
  // Takes the hardware by value, so each case changes its own copy and returns it.
  const auto with = [](hardware::HardwareSpec hw, auto change) {
    change(hw);
    return hw;
  };
  // The name describes the point of the case and is used as the trace; `limit` is the text as
  // typed into the box, not a number.
  struct Case {
    const char* name;
    hardware::HardwareSpec hw;
    const char* limit;
    bool allowLasers, allowDrones, noLimit;
    RuleBreach breach;
    const char* message;
  };
  using HW = hardware::HardwareSpec;
  // When several rules are broken, one breach is reported: a broken file comes first, then
  // disallowed values, lasers, drones and finally points. Bullets add their value, so 7 + 2 = 9
  // exceeds a limit of 8. A limit that is no number acts as 0: a robot worth 1 is refused, one
  // worth 0 gets in.
  const Case cases[] = {
      {"at the limit", hardwareWorth(9), "9", true, false, false, RuleBreach::None, ""},
      {"one above", hardwareWorth(10), "9", true, false, false, RuleBreach::TooManyPoints, kTooMany},
      {"speed 50 is four", {40, 30, 0, 50, 0, 0}, "3", true, false, false, RuleBreach::TooManyPoints, kTooMany},
      {"bullets count their value", with(hardwareWorth(7), [](HW& h) { h.bullets = 2; }), "8", true, false, false,
       RuleBreach::TooManyPoints, kTooMany},
      {"turret is free", with(hardwareWorth(9), [](HW& h) { h.turret = 2; }), "9", true, false, false,
       RuleBreach::None, ""},
      {"idle drones count", with(hardwareWorth(9), [](HW& h) { h.drones = 2; }), "9", true, true, false,
       RuleBreach::TooManyPoints, kTooMany},
      {"lasers count", with(hardwareWorth(9), [](HW& h) { h.lasers = 1; }), "9", true, false, false,
       RuleBreach::TooManyPoints, kTooMany},
      {"limit compared as a number", hardwareWorth(10), " 10 ", true, false, false, RuleBreach::None, ""},
      {"10 above 9 as numbers", hardwareWorth(10), "10", true, false, false, RuleBreach::None, ""},
      {"limit text not a number", hardwareWorth(1), "lots", true, false, false, RuleBreach::TooManyPoints, kTooMany},
      {"nothing fits a text limit", hardwareWorth(0), "lots", true, false, false, RuleBreach::None, ""},
      {"energy between values", with(hardwareWorth(0), [](HW& h) { h.energy = 70; }), "23", true, false, false,
       RuleBreach::DisallowedValues, kDisallowed},
      {"disallowed values hide lasers", with(hardwareWorth(0), [](HW& h) {
         // The shield value and the forbidden laser both break a rule; the values are what is
         // reported.
         h.shield = 10;
         h.lasers = 1;
       }), "23",
       false, false, false, RuleBreach::DisallowedValues, kDisallowed},
      {"drones over points", with(hardwareWorth(9), [](HW& h) { h.drones = 1; }), "9", true, false, false,
       RuleBreach::UsesDrones, kDrones},
      {"lasers over drones over points", with(hardwareWorth(9), [](HW& h) {
         // Breaks three rules at once: the laser and the drone are forbidden, and both also push
         // the points above 9.
         h.drones = 1;
         h.lasers = 1;
       }), "9",
       false, false, false, RuleBreach::UsesLasers, kLasers},
      {"no limit admits odd values and lasers", with(hardwareWorth(0), [](HW& h) {
         // Without a hardware limit neither the odd energy, the laser nor the limit of 0 counts.
         // The next case shows that a broken file is still refused.
         h.energy = 70;
         h.lasers = 1;
       }),
       "0", false, false, true, RuleBreach::None, ""},
      {"no limit still refuses a broken file", with(hardwareWorth(0), [](HW& h) { h.missiles = 2; }), "0", true,
       false, true, RuleBreach::Broken, kBroken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is written anew for each case, because checkAdmission reads the hardware from the
    // file and not from the struct.
    const auto file = makeRobot("R", c.hw);
    setup.allowedPoints = c.limit;
    setup.allowLasers = c.allowLasers;
    setup.allowDrones = c.allowDrones;
    setup.noHardwareLimit = c.noLimit;
    const AdmissionCheck check = checkAdmission(file, setup, PointsLimit::Robots);
    EXPECT_EQ(check.breach, c.breach);
    EXPECT_EQ(check.ruleMessage, c.message);
  }
}

TEST_F(AdmissionTest, ChecksAgainstTheGivenLimitAndRefusesWhatIsNoRobotFile) {
  setup.allowedPoints = "23";
  setup.servantPoints = "9";
  const auto robot = makeRobot("S", hardwareWorth(10));
  // The same 10 points pass the robots' limit of 23 and fail the servants' limit of 9, so the last
  // argument must select the right field.
  EXPECT_TRUE(checkAdmission(robot, setup, PointsLimit::Robots).admitted());
  EXPECT_EQ(checkAdmission(robot, setup, PointsLimit::Servants).breach, RuleBreach::TooManyPoints);

  // Three ways of being no robot file: plain text with tags, a file that is too short, and one
  // that does not exist. All of them give the ordinary message for a broken robot.
  writeText(folder() / "Old.BKR", "<Code>\r1 aim' store\r</Code>\r<Hardware>\r...");
  writeText(folder() / "Short.BKR", "tiny");
  for (const char* file : {"Old.BKR", "Short.BKR", "Missing.BKR"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(checkAdmission(folder() / file, setup, PointsLimit::Robots).ruleMessage, kBroken);
  }
}

// --- Admitting through the question -------------------------------------------------------

std::string questionText(const std::string& message, const std::string& hint) {
  // Builds the full text of a question as the box shows it, with \r as the line break. An empty
  // hint still leaves its brackets and full stop, "(.)".
  return cat(message, "\rDo you want to allow it to compete in the tournament anyway?\r\r(", hint, ".)");
}

TEST_F(AdmissionTest, TooManyPointsForMortalOffersTitanAndCancelAdmitsWithoutAnotherQuestion) {
  const auto file = makeRobot("Heavy", hardwareWorth(10));
  // A single answer is queued, so a second question would fail the test through the prompter.
  prompter.answers = {Answer::Cancel};

  EXPECT_TRUE(admitRobot(setup, file, PointsLimit::Robots, prompter));

  ASSERT_EQ(prompter.messages.size(), 1u);
  const host::MessageBox& asked = prompter.messages[0];
  EXPECT_EQ(asked.title, "The Robot Heavy doesn't follow the choosen set of rules.");
  EXPECT_EQ(asked.text,
            "The robot has has more hardwarepoints than the max hardwarepoints.\r"
            "Do you want to allow it to compete in the tournament anyway?\r\r(Press Cancel to change to Titan.)");
  EXPECT_EQ(asked.buttons, host::Buttons::YesNoCancel);
  EXPECT_EQ(asked.icon, host::Icon::Information);
  // Cancel takes over Titan's limit of 23, and 10 points then pass the repeated check. The class
  // becomes Custom rather than Titan, since just the limit was changed.
  EXPECT_EQ(setup.allowedPoints, "23");
  EXPECT_EQ(setup.ruleClass, RuleClass::Custom);
  EXPECT_EQ(setup.robots, std::vector<std::string>{"Heavy"});
}

TEST_F(AdmissionTest, HintsAndRemediesFollowTheBrokenRule) {
  struct Case {
    const char* name;
    RuleClass rules;
    hardware::HardwareSpec hw;
    bool lasersAllowed;
    const char* message;
    const char* hint;
  };
  hardware::HardwareSpec odd = hardwareWorth(0);
  // 31 is not among the permitted damage values, so this robot fails on its values although it is
  // worth next to no points.
  odd.damage = 31;
  hardware::HardwareSpec lasers = hardwareWorth(0);
  lasers.lasers = 1;
  hardware::HardwareSpec drones = hardwareWorth(0);
  drones.drones = 1;
  const Case cases[] = {
      {"little league", RuleClass::LittleLeague, hardwareWorth(3), true, kTooMany, "Press Cancel to change to Mortal"},
      {"values", RuleClass::Mortal, odd, true, kDisallowed, "Press Cancel to disable hardware checking"},
      {"lasers", RuleClass::Mortal, lasers, false, kLasers, "Press Cancel if you would like to allow lasers"},
      {"drones", RuleClass::Mortal, drones, true, kDrones, "Press Cancel if you would like to allow drones"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own prompter and setup, because Cancel changes the setup and would
    // otherwise relax the rules for the cases after it.
    brakmor::test::ScriptedPrompter asked;
    TournamentSetup s;
    chooseRuleClass(s, c.rules);
    s.allowLasers = c.lasersAllowed;
    asked.answers = {Answer::Cancel};
    // One Cancel must be enough. For Little League the limit goes from 2 to Mortal's, which a
    // robot worth 3 meets.
    EXPECT_TRUE(admitRobot(s, makeRobot("R", c.hw), PointsLimit::Robots, asked));
    EXPECT_EQ(asked.texts(), std::vector<std::string>{questionText(c.message, c.hint)});
    EXPECT_EQ(s.ruleClass, RuleClass::Custom);
    EXPECT_EQ(s.robots.size(), 1u);
  }
}

TEST_F(AdmissionTest, AHighLimitHasNoRemedySoCancelAsksAgainUnchanged) {
  setup.ruleClass = RuleClass::Custom;
  setup.allowedPoints = "15";
  const auto file = makeRobot("Big", hardwareWorth(18));
  // Cancel changes nothing here, so the same question returns until another answer ends the loop;
  // the final No is needed to get out.
  prompter.answers = {Answer::Cancel, Answer::Cancel, Answer::No};

  EXPECT_FALSE(admitRobot(setup, file, PointsLimit::Robots, prompter));

  const std::string once = questionText(kTooMany, "");
  EXPECT_EQ(prompter.texts(), (std::vector<std::string>{once, once, once}));
  EXPECT_EQ(once.substr(once.size() - 4), "\r(.)");
  EXPECT_EQ(setup.allowedPoints, "15");
  EXPECT_TRUE(setup.robots.empty());
}

TEST_F(AdmissionTest, EachCancelRelaxesOneRuleAndRevealsTheNext) {
  hardware::HardwareSpec hw = hardwareWorth(9);
  hw.lasers = 1;
  hw.drones = 1;
  const auto file = makeRobot("Arsenal", hw);
  setup.allowLasers = false;
  // The first Cancel allows lasers and uncovers the drones, the second allows drones and uncovers
  // the points, which the laser and the drone have raised above 9. Yes then ends the questions.
  prompter.answers = {Answer::Cancel, Answer::Cancel, Answer::Yes};

  EXPECT_TRUE(admitRobot(setup, file, PointsLimit::Robots, prompter));

  EXPECT_EQ(prompter.texts(), (std::vector<std::string>{
                                  questionText(kLasers, "Press Cancel if you would like to allow lasers"),
                                  questionText(kDrones, "Press Cancel if you would like to allow drones"),
                                  questionText(kTooMany, "Press Cancel to change to Titan"),
                              }));
  EXPECT_TRUE(setup.allowLasers && setup.allowDrones);
  EXPECT_EQ(setup.allowedPoints, "9") << "Yes lets the robot in without relaxing the limit";
  EXPECT_EQ(setup.robots, std::vector<std::string>{"Arsenal"});
}

TEST_F(AdmissionTest, YesAddsNoRefusesAndABrokenFileIsOnlyReported) {
  const auto heavy = makeRobot("Heavy", hardwareWorth(12));
  hardware::HardwareSpec broken = hardwareWorth(0);
  // Three probes make the file count as broken, not merely as against the rules, so there is no
  // choice to offer.
  broken.probes = 3;
  const auto wreck = makeRobot("Wreck", broken);
  // Two answers serve three calls: the last box has just an OK button, which the scripted prompter
  // answers by itself when its queue is empty.
  prompter.answers = {Answer::No, Answer::Yes};

  EXPECT_FALSE(admitRobot(setup, heavy, PointsLimit::Robots, prompter));
  EXPECT_TRUE(admitRobot(setup, heavy, PointsLimit::Robots, prompter));
  EXPECT_FALSE(admitRobot(setup, wreck, PointsLimit::Robots, prompter));

  ASSERT_EQ(prompter.messages.size(), 3u);
  EXPECT_EQ(prompter.messages[2].text, kBroken);
  // A broken file is named by its full path, whereas a question about the rules uses the robot's
  // name.
  EXPECT_EQ(prompter.messages[2].title, wreck.string()) << "the file is named";
  EXPECT_EQ(prompter.messages[2].buttons, host::Buttons::Ok);
  EXPECT_EQ(setup.robots, std::vector<std::string>{"Heavy"});
  EXPECT_EQ(setup.ruleClass, RuleClass::Mortal) << "no remedy was applied";
}

TEST_F(AdmissionTest, TheListedNameMayDifferFromTheFileName) {
  const auto file = makeRobot("Servant", hardwareWorth(10), "x", ".bkr");
  prompter.answers = {Answer::Yes};
  // The optional last argument replaces the name taken from the file, both in the title of the
  // question and in the list.
  EXPECT_TRUE(admitRobot(setup, file, PointsLimit::Robots, prompter, "Serf"));
  EXPECT_EQ(prompter.messages.at(0).title, "The Robot Serf doesn't follow the choosen set of rules.");
  EXPECT_EQ(setup.robots, std::vector<std::string>{"Serf"});
}

// --- The robot list -----------------------------------------------------------------------

TEST_F(AdmissionTest, AddDirectoryAdmitsEveryRobotFileInListOrder) {
  // The names are mixed in case on purpose: the list is sorted without regard to it, as a plain
  // byte comparison would put Gamma before beta. The ending is accepted in lower case too.
  makeRobot("beta");
  makeRobot("Alpha", hardwareWorth(1), "x", ".bkr");
  makeRobot("Gamma");
  // Worth 11 points against a limit of 9, so this is the one robot that raises a question, and No
  // keeps it off the list.
  makeRobot("heavy", hardwareWorth(11));
  writeText(folder() / "notes.txt", "not a robot");
  // A folder may bear a robot file's ending, so the name alone does not decide what gets admitted.
  fs::create_directories(folder() / "Sub.BKR");
  prompter.answers = {Answer::No};

  addDirectory(setup, prompter);

  EXPECT_EQ(setup.robots, (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].title, "The Robot heavy doesn't follow the choosen set of rules.");
}

TEST_F(AdmissionTest, AddRobotNeedsASelectionAndTheNormalLayout) {
  makeRobot("Solo");
  // With nothing selected the call does nothing, and it asks no question either.
  addRobot(setup, std::nullopt, prompter);
  EXPECT_TRUE(setup.robots.empty());
  addRobot(setup, "Solo.BKR", prompter);
  addRobot(setup, "Solo.BKR", prompter);
  EXPECT_EQ(setup.robots, (std::vector<std::string>{"Solo", "Solo"})) << "duplicates are allowed";

  // Choosing Team empties the list, and adding a robot does nothing while the team layout is on,
  // so the list is still empty afterwards.
  chooseRuleClass(setup, RuleClass::Team);
  addRobot(setup, "Solo.BKR", prompter);
  EXPECT_TRUE(setup.robots.empty());

  chooseRuleClass(setup, RuleClass::Mortal);
  // Puts a robot back on the list first, so that there is something for the change of folder to
  // clear.
  addRobot(setup, "Solo.BKR", prompter);
  chooseFolder(setup, root);
  EXPECT_TRUE(setup.robots.empty()) << "another folder empties the list";
  EXPECT_EQ(setup.folder, root);
}

}  // namespace
}  // namespace brakmor::tournament
