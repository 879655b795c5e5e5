/*
 * Checks how a master robot's tag line is split, which servant names are accepted, and how a
 * folder of robots becomes a team tournament list. The folder tests write robot files, script the
 * prompter's answers, call addTeamDirectory on the shared setup, then read back the return value,
 * the robot list and the messages shown. A refused robot costs only its own team and the call
 * still returns true, while a bad tag or a missing servant returns false and clears the list.
 */
#include "tournament/team_tag.h"

#include <gtest/gtest.h>

#include "robot_folder_fixture.h"

namespace brakmor::tournament {
namespace {

using host::Answer;
namespace fs = std::filesystem;
using test::cat;
using test::hardwareWorth;
using Names = std::vector<std::string>;

// The first three backslashes separate fields and the fourth field takes the rest, line breaks and
// further backslashes included. The two predicates are independent: isMaster needs the first field
// to be exactly "#!!Master", while a non-blank third field counts as a second servant even under a
// wrong mark.
TEST(TeamTagTest, SplitsTheStartOfTheTextIntoAtMostFourFields) {
  struct Case {
    std::string text;
    Names fields;
    bool master;
    bool secondServant;
  };
  // The "#!!Master\" prefix uses 10 of the 765 characters, leaving 755, so 800 is long enough for
  // the cut to fall inside the name.
  const std::string longName(800, 'x');
  const Case cases[] = {
      {"#!!Master\\A\\B\\\r\nrest\\of\\it", {"#!!Master", "A", "B", "\r\nrest\\of\\it"}, true, true},
      {"#!!Master\\A\\\\", {"#!!Master", "A", "", ""}, true, false},
      {"#!!Master\\A\\  \\", {"#!!Master", "A", "  ", ""}, true, false},
      {"#!!Master\\A", {"#!!Master", "A"}, true, false},
      {"#!Master\\A\\B\\", {"#!Master", "A", "B", ""}, false, true},
      {"#!!master\\A\\B\\", {"#!!master", "A", "B", ""}, false, true},
      {" #!!Master\\A\\B\\", {" #!!Master", "A", "B", ""}, false, true},
      {"#!!Master\r\n", {"#!!Master\r\n"}, false, false},
      // Only the first 765 characters count: the backslash after the long name is not seen.
      {cat("#!!Master\\", longName, "\\B\\"), {"#!!Master", std::string(765 - 10, 'x')}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const TeamTag tag = parseTeamTag(c.text);
    EXPECT_EQ(tag.fields, c.fields);
    EXPECT_EQ(tag.isMaster(), c.master);
    EXPECT_EQ(tag.namesSecondServant(), c.secondServant);
  }
}

// Spaces and single dots pass. Empty names, separators of either kind, control characters and two
// dots in a row do not, even in "x..y", which leads to no other folder.
TEST(TeamTagTest, AServantNameMustNameAFileInTheMastersFolder) {
  for (const char* good : {"A", "My Member", "x.y", " lead"}) EXPECT_TRUE(canBeServantName(good)) << good;
  for (const char* bad : {"", "../x", "..", "sub/x", "a\\b", "x..y", "B\r\n1 aim' store", "tab\there"})
    EXPECT_FALSE(canBeServantName(bad)) << bad;
}

// The help as the player reads it, written out in full.
const std::string kTagHelpForM =
    "Error with The master 'M'\r"
    "This is most commonly caused that it's tags are not correctly written.\r"
    "Please check the robots Team Tag and try again.\r\r"
    "The Team tag should be placed as the first line in the Master Robot and look like this:\r"
    "\t#!!Master\\Name of first Servant\\Name of second Servant\\\r\r"
    "Correct: \t\t#!!Master\\MyMember1\\MyMember2\\\r\r"
    "Incorrect: \t#!!Master\\MyMember1.BKR\\MyMember2.BKR\\\r"
    "Incorrect: \t#!Master\\MyMember1\\MyMember2\\\r"
    "Incorrect: \t#!!Master\\MyMember1\\MyMember2";

class TeamDirectoryTest : public test::RobotFolderTest {
 protected:
  // A new fixture is built for each test, so the limits and list changed by one test never reach
  // the next.
  TeamDirectoryTest() {
    setup.folder = folder();
    chooseRuleClass(setup, RuleClass::Team);
  }
  TournamentSetup setup;
};

// A team always takes three places: with an empty or blank second servant, the first is listed
// twice. "B" and "b" are separate robots here, so the test relies on file names that differ by
// case.
TEST_F(TeamDirectoryTest, ListsEachMasterWithItsServantsAndSkipsOtherRobots) {
  makeMaster("M1", "#!!Master\\A\\B\\");
  makeMaster("M2", "#!!Master\\A\\\\");
  makeMaster("M3", "#!!Master\\b\\ \\");
  makeMaster("Pretender", "#!Master\\A\\B\\");
  makeRobot("A");
  makeRobot("B");
  makeRobot("b", hardwareWorth(0), "x", ".bkr");

  EXPECT_TRUE(addTeamDirectory(setup, prompter));

  EXPECT_EQ(setup.robots, (Names{"M1", "A", "B", "M2", "A", "A", "M3", "b", "b"}));
  EXPECT_TRUE(prompter.messages.empty());
}

// S fills both servant places and so is checked twice. Cancel at the first check raises the
// servants' limit to 23, which lets the second pass unasked, while the master's limit stays at 12.
TEST_F(TeamDirectoryTest, ServantsAreCheckedAgainstTheServantsLimit) {
  makeMaster("M", "#!!Master\\S\\\\", hardwareWorth(12));
  makeRobot("S", hardwareWorth(11));
  prompter.answers = {Answer::Cancel};

  EXPECT_TRUE(addTeamDirectory(setup, prompter));

  ASSERT_EQ(prompter.messages.size(), 1u) << "the second admission of S meets the raised limit";
  EXPECT_EQ(prompter.messages[0].title, "The Robot S doesn't follow the choosen set of rules.");
  EXPECT_NE(prompter.messages[0].text.find("(Press Cancel to change to Titan.)"), std::string::npos);
  EXPECT_EQ(setup.servantPoints, "23");
  EXPECT_EQ(setup.allowedPoints, "12");
  EXPECT_EQ(setup.robots, (Names{"M", "S", "S"}));
}

// In M1, A is acceptable and only Big is refused, yet neither M1 nor A may stay in the list.
TEST_F(TeamDirectoryTest, RefusingAnyMemberDropsItsWholeTeam) {
  makeMaster("M1", "#!!Master\\A\\Big\\");       // second servant refused
  makeMaster("M2", "#!!Master\\Big\\A\\");       // first servant refused
  makeMaster("M3", "#!!Master\\A\\\\", hardwareWorth(13));  // master refused: nothing more asked
  makeMaster("M4", "#!!Master\\A\\\\");
  makeRobot("A");
  makeRobot("Big", hardwareWorth(10));
  prompter.answers = {Answer::No, Answer::No, Answer::No};

  EXPECT_TRUE(addTeamDirectory(setup, prompter));

  const Names titles = [&] {
    Names t;
    for (const auto& m : prompter.messages) t.push_back(m.title);
    return t;
  }();
  EXPECT_EQ(titles, (Names{"The Robot Big doesn't follow the choosen set of rules.",
                           "The Robot Big doesn't follow the choosen set of rules.",
                           "The Robot M3 doesn't follow the choosen set of rules."}));
  EXPECT_EQ(setup.robots, (Names{"M4", "A", "A"}));
}

TEST_F(TeamDirectoryTest, AnUnusableTagOrMissingServantEmptiesTheWholeList) {
  struct Case {
    const char* name;
    std::string tag;
    std::string message;
  };
  const auto missing = [](const char* servant) {
    return cat("The master 'M' is missing its servant '", servant,
               "'.\rIn order to run a team tournament this must be corrected.");
  };
  // "A.BKR" is an acceptable name, so it gets as far as the file lookup and is reported missing.
  // The last four tags fail on their form and bring up the help instead; "#!!Master\A\A" has only
  // three fields because nothing closes the second servant.
  const Case cases[] = {
      {"file name with extension", "#!!Master\\A.BKR\\B.BKR\\", missing("A.BKR")},
      {"second servant missing", "#!!Master\\A\\Nobody\\", missing("Nobody")},
      {"servant outside the folder", "#!!Master\\../Outside\\\\", kTagHelpForM},
      {"empty first servant", "#!!Master\\\\A\\", kTagHelpForM},
      {"fewer than three fields", "#!!Master\\A", kTagHelpForM},
      {"no closing backslash", "#!!Master\\A\\A", kTagHelpForM},
  };
  makeMaster("Early", "#!!Master\\A\\\\");  // listed before M, emptied with it
  makeRobot("A");
  // Outside does exist, but in root, so the "../Outside" case shows the name itself being refused
  // rather than a file not being found.
  makeRobot("Outside", hardwareWorth(0), "x", ".BKR", root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brakmor::test::ScriptedPrompter asked;
    makeMaster("M", c.tag);
    // Entries from before the call show that a failure clears the whole list, not just the teams
    // this call added.
    setup.robots = {"Kept", "from", "before"};

    EXPECT_FALSE(addTeamDirectory(setup, asked));

    ASSERT_EQ(asked.messages.size(), 1u);
    EXPECT_EQ(asked.messages[0].title, "Can't run Team Tournament");
    EXPECT_EQ(asked.messages[0].icon, host::Icon::Warning);
    EXPECT_EQ(asked.messages[0].text, c.message);
    EXPECT_TRUE(setup.robots.empty());
  }
}

// A robot without the master mark is skipped quietly, but a file whose tag can't be read counts as
// a failed master.
TEST_F(TeamDirectoryTest, AFileThatCannotBeReadForItsTagEmptiesTheList) {
  writeText(folder() / "Garbage.BKR", "<Code>\rnot a robot file at all</Code>");
  setup.robots = {"M", "A", "A"};
  EXPECT_FALSE(addTeamDirectory(setup, prompter));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text.substr(0, 34), "Error with The master 'Garbage'\rTh");
  EXPECT_TRUE(setup.robots.empty());
}

// The general entry point must give the same groups of three once the Team rule class is chosen.
TEST_F(TeamDirectoryTest, AddDirectoryInTheTeamLayoutAddsTeams) {
  makeMaster("M", "#!!Master\\A\\\\");
  makeRobot("A");
  addDirectory(setup, prompter);
  EXPECT_EQ(setup.robots, (Names{"M", "A", "A"}));
}

}  // namespace
}  // namespace brakmor::tournament
