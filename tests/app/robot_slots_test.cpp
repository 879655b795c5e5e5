/*
 * Runs the six robot slots through what menus, labels and keys call, against real files in a
 * temporary folder. The prompter plays the user: answers, typed names and chosen files are queued
 * before a command, and the questions it asked are checked afterwards. Robots are told apart by
 * the first word of their program and pictures by their bytes, so a test can see which robot or
 * default ended up where. putRobot fills a slot without selecting it, so tests that need a
 * selected robot click its name label first.
 */
#include "app/robot_slots.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "support/scripted_prompter.h"

namespace brakmor::app {
namespace {

namespace fs = std::filesystem;
using robotfile::Bytes;
using test::ScriptedPrompter;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Joins pieces one by one (g++ 12 misreads "literal" + std::string as overlapping copies).
template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::string s;
  ((s += parts), ...);
  return s;
}
std::string num(int n) { return std::to_string(n); }

void writeText(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A program folder with a template robot and default pictures, a folder of robots, and
// the slots under test with a scripted prompter.
class SlotsTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time apart, and the counter keeps the
  // fixtures within one process apart. The folder is removed first in case an earlier process with
  // the same id left one behind.
  static fs::path freshRoot() {
    static std::atomic<int> counter{0};
    const fs::path root = fs::temp_directory_path() / cat("brakmor-slots-", num(::getpid()), "-", num(counter++));
    fs::remove_all(root);
    return root;
  }

  // The members are initialised before this body runs, so slots is constructed while the program
  // folder does not exist yet. The files written here are there by the time a test gives its first
  // command.
  SlotsTest() {
    fs::create_directories(root / "program" / "miscdata");
    fs::create_directories(root / "robots");
    robotfile::RobotFile stencil;
    stencil.machineCode = {lang::op::End};
    stencil.sourceBytes = "\r\n";
    robotfile::createRobotFile(program().miscdata("Standard.BKR"), stencil);
    // Icons 0 and 1 have a default per slot, with the slot's number in its bytes: slot 3 has
    // slot3-0 and slot3-1. Icons 2 to 9 share one default, so their bytes do not tell the slot.
    for (int k = 1; k <= 6; ++k) {
      writeText(program().miscdata(cat(num(k), "#0.ico")), cat("slot", num(k), "-0"));
      writeText(program().miscdata(cat(num(k), "#1.ico")), cat("slot", num(k), "-1"));
    }
    for (int n = 2; n <= 9; ++n) writeText(program().miscdata(cat("NoIcon#", num(n), ".ico")), "none");
  }
  ~SlotsTest() override {
    // The overload with an error code keeps a failed clean-up from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  host::ProgramFolder program() const { return host::ProgramFolder(root / "program"); }
  fs::path robot(const std::string& name) const { return root / "robots" / cat(name, ".BKR"); }

  // A robot whose program pushes `marker` and ends; hardware and the rest as given.
  fs::path makeRobot(const std::string& name, lang::InstructionWord marker = 1,
                     robotfile::RobotFile r = robotfile::RobotFile{}) {
    // Machine code already in r wins, and marker is then ignored.
    if (r.machineCode.empty()) r.machineCode = {marker, lang::op::End};
    r.sourceBytes = "x\r\n";
    robotfile::createRobotFile(robot(name), r);
    return robot(name);
  }

  // Slots 1..n hold robots R1..Rn.
  void fill(int n) {
    // Robot Rk gets the marker k * 10, so a 30 in front of a slot's machine code means R3,
    // wherever it has moved. The robots go in through putRobot, which selects nothing. A failed
    // assertion ends only this helper, not the test that called it.
    for (int k = 1; k <= n; ++k) ASSERT_TRUE(slots.putRobot(k, makeRobot(cat("R", num(k)), k * 10)));
  }
  // The names in slots 1 to 6 with a dash for an empty slot, so that one comparison shows the
  // order as well as the gaps.
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (int k = 1; k <= 6; ++k) v.push_back(slots.slot(k).occupied ? slots.slot(k).name : "-");
    return v;
  }

  fs::path root = freshRoot();  // before the slots, which take the program folder
  ScriptedPrompter prompter;
  int historyResets = 0;
  // The callback counts how often the slots ask for the histories to be reset. historyResets is
  // declared earlier and so is already 0 when slots is constructed.
  RobotSlots slots{prompter, program(), [this] { ++historyResets; }};
};

// The menu once a load or New Robot has filled slot 6: the four commands are disabled. Closing
// brings back the default FileMenuState{}.
constexpr FileMenuState kSlotSixFilled{false, false, false, false};

TEST_F(SlotsTest, LoaderTakesHardwareIconChoicesCodeAndPicture) {
  robotfile::RobotFile r;
  r.header.hardware = {150, 60, 50, 30, 2, 2, 1, 0, 1, 0, 1, 2, 0, 1};
  r.header.autoIcons = {.shield = true, .death = false, .hit = true, .block = false, .collision = true};
  r.icons[0] = bytesOf("own-icon");
  r.machineCode = {5, 6, 7, lang::op::End};
  makeRobot("Rich", 0, r);
  makeRobot("Plain", 42);

  ASSERT_TRUE(slots.putRobot(1, robot("Rich")));
  // A reference to the slot itself, so the checks after the second load see the new robot through
  // the same s.
  const RobotSlot& s = slots.slot(1);
  EXPECT_EQ(s.name, "Rich");
  EXPECT_EQ(s.hardware, r.header.hardware);
  EXPECT_EQ(s.iconChoices, r.header.autoIcons);
  EXPECT_EQ(s.picture, bytesOf("own-icon"));
  EXPECT_TRUE(s.displaysShown);
  EXPECT_EQ(s.energyShown, 150);
  EXPECT_EQ(s.damageShown, 60);

  // A shorter program over a longer one: the words after its END keep what they held.
  ASSERT_TRUE(slots.putRobot(1, robot("Plain")));
  EXPECT_EQ(s.name, "Plain");
  // Writing {42, END} over {5, 6, 7, END} changes words 0 and 1 and leaves 7 and END behind them.
  EXPECT_EQ((std::vector<int>(s.machineCode.begin(), s.machineCode.begin() + 4)),
            (std::vector<int>{42, lang::op::End, 7, lang::op::End}));
  EXPECT_EQ(s.picture, bytesOf("slot1-0"));  // no icon 0: the slot's default picture
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(SlotsTest, AFileThatIsNotANewRobotAsksToConvertIt) {
  fill(2);
  robotfile::RobotFile badLasers;
  // This one hardware value is enough for the loader not to accept the file as a new robot.
  badLasers.header.hardware.lasers = 2;
  // The comma expression fills in the machine code first and then passes the same object on.
  const Bytes image = robotfile::buildRobotFile((badLasers.machineCode = {lang::op::End}, badLasers), "x");
  std::ofstream(robot("Lasers2"), std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

  prompter.answers = {host::Answer::Cancel};
  EXPECT_FALSE(slots.putRobot(3, robot("Lasers2")));
  ASSERT_EQ(prompter.messages.size(), 1u);
  const host::MessageBox& q = prompter.messages[0];
  std::string expected =
      "This is not a New BKR Windows Robot. This robot might be using the old multifile robot format.\r"
      "Would you like it to have it converted to the new file format?\r\r"
      "A backup copy of the old robot will be saved in\r";
  // Appending an empty path component adds the trailing separator that the message shows after the
  // folder.
  expected += (root / "program" / "Backups" / "").string();
  expected += "\rbefore converting.";
  EXPECT_EQ(q.text, expected);
  EXPECT_EQ(q.title, "Loading Robot");
  EXPECT_EQ(q.buttons, host::Buttons::OkCancel);
  EXPECT_EQ(q.icon, host::Icon::Question);
  // Refusing selects the slot and closes it.
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R2", "-", "-", "-", "-"}));
  // Slot 3 was the last one, so once it is closed the selection falls back to slot 2, although
  // nothing was selected before.
  EXPECT_EQ(slots.selectedRobot(), 2);
  EXPECT_TRUE(fs::exists(robot("Lasers2")));
}

TEST_F(SlotsTest, AnOldRobotIsConvertedAndLoadedOrItsSlotClosed) {
  writeText(robot("Old"),
            "<Code>\r1 aim' store\r</Code>\r"
            "<Hardware>\rEnergy: 150\rDamage:  60\rShield:  50\rSpeed: 30\rBullets: 2\rTurret: 0\rMissiles: 1\r"
            "TacNukes: 0\rHellbores: 0\rMines: 0\rStunners: 0\rDrones: 0\rLasers: 0\rProbes: 0\r</Hardware>\r"
            "<Icon>\r0\r0\r0\r0\r0\r</Icon>\r"
            "<Machinecode>\r1\rAIM'\rSTORE\rEND\r</Machinecode>\r");
  writeText(robot("Garbage"), "just some text that is no robot at all");

  // One OK for each of the two robots, since both are first asked about conversion.
  prompter.answers = {host::Answer::Ok, host::Answer::Ok};
  ASSERT_TRUE(slots.putRobot(1, robot("Old")));
  EXPECT_EQ(slots.slot(1).hardware.energy, 150);
  EXPECT_EQ(slots.slot(1).machineCode[1], 20330);
  EXPECT_TRUE(fs::exists(program().backups() / "Old.BKR"));

  EXPECT_FALSE(slots.putRobot(2, robot("Garbage")));
  // One question for Old, then a question and a failure message for Garbage.
  ASSERT_EQ(prompter.messages.size(), 3u);
  // Nothing was written: the player learns why, and that the file is as it was.
  const std::string& told = prompter.messages[2].text;
  EXPECT_NE(told.find("Garbage.BKR\" has no <Code> section"), std::string::npos) << told;
  EXPECT_TRUE(told.ends_with("\rThe robot was not converted; nothing was changed.")) << told;
  EXPECT_EQ(prompter.messages[2].title, "Robot failed conversion");
  EXPECT_EQ(prompter.messages[2].icon, host::Icon::Warning);
  EXPECT_EQ(names(), (std::vector<std::string>{"Old", "-", "-", "-", "-", "-"}));
}

TEST_F(SlotsTest, AVanishedOrBrokenFileIsReportedAndTheSlotKeepsWhatItHeld) {
  fill(3);
  // Slot 3 is selected so that the end of the test can show that none of the failed loads moved
  // the selection.
  slots.nameLabelClicked(3);
  fs::remove(robot("R2"));
  robotfile::RobotFile r;
  r.icons[4] = bytesOf("0123456789");
  makeRobot("Cut", 1, r);
  // Without sounds the icon data starts at offset 141, so the ten bytes of icon 4 end at offset
  // 150. Cutting the file to 150 bytes takes away the last of them.
  fs::resize_file(robot("Cut"), 150);  // icon 4 now runs past the end of the file

  // act is one command that has to fail, and fileInMessage is the path its error message must
  // name.
  struct Case {
    const char* what;
    std::function<bool()> act;
    std::string fileInMessage;
  };
  const Case cases[] = {
      {"reload of a vanished file keeps the slot", [&] { return slots.reloadMachineCode(2); }, robot("R2").string()},
      {"load of a vanished file", [&] { return slots.putRobot(2, robot("R2")); }, robot("R2").string()},
      {"load of a cut file over a robot", [&] { return slots.putRobot(3, robot("Cut")); }, robot("Cut").string()},
      {"load of a cut file into an empty slot", [&] { return slots.putRobot(4, robot("Cut")); },
       robot("Cut").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter.messages.clear();
    EXPECT_FALSE(c.act());
    // One message with the error icon and no question: a file that is missing or cut short is not
    // offered for conversion.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].text.find(c.fileInMessage), std::string::npos) << prompter.messages[0].text;
    EXPECT_EQ(prompter.messages[0].icon, host::Icon::Error);
  }
  // No robot moved and none was half loaded: slot 3 still runs R3, slot 4 is empty again.
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R2", "R3", "-", "-", "-"}));
  EXPECT_EQ(slots.slot(3).path, robot("R3"));
  EXPECT_EQ(slots.selectedRobot(), 3);
}

TEST_F(SlotsTest, LoadRobotFillsTheFirstEmptySlotAndSelectsIt) {
  fill(1);
  makeRobot("New");
  prompter.chosen = {robot("New")};
  slots.loadRobot();
  ASSERT_EQ(prompter.dialogs.size(), 1u);
  EXPECT_EQ(prompter.dialogs[0].title, "Please choose a Robot");
  EXPECT_EQ(prompter.dialogs[0].filter, "Robots|*.BKR|All Files|*.*|");
  EXPECT_EQ(prompter.dialogs[0].kind, host::FileDialog::Kind::Open);
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "New", "-", "-", "-", "-"}));
  EXPECT_EQ(slots.selectedRobot(), 2);
  // Loading a robot changes who fights, so the histories are reset, once for this load.
  EXPECT_EQ(historyResets, 1);
  // The label of the first empty slot is shown, and the one after it is not.
  EXPECT_TRUE(slots.loadLabelVisible(3));
  EXPECT_FALSE(slots.loadLabelVisible(4));

  // Cancelling changes nothing; with Repeat Battle on the histories stay.
  prompter.chosen = {std::nullopt};
  slots.loadRobot();
  slots.setRepeatBattle(true);
  // The same file goes into four slots in turn; a robot may be loaded more than once.
  for (int k = 3; k <= 6; ++k) {
    prompter.chosen = {robot("New")};
    slots.loadRobot();
  }
  EXPECT_EQ(historyResets, 1);
  EXPECT_EQ(slots.occupiedCount(), 6);
  EXPECT_EQ(slots.fileMenu(), kSlotSixFilled);

  slots.loadRobot();  // nothing to ask with every slot taken
  // One dialog for the first load, one that was cancelled and four with Repeat Battle on make 6.
  // The last call adds none.
  EXPECT_EQ(prompter.dialogs.size(), 6u);
}

TEST_F(SlotsTest, Load3ReplacesOnlyTheRobotInSlot3) {
  fill(4);
  slots.nameLabelClicked(2);
  slots.slot(3).team = 2;
  makeRobot("Other", 99);
  prompter.chosen = {robot("Other")};
  slots.loadLabelClicked(3);
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R2", "Other", "R4", "-", "-"}));
  EXPECT_EQ(slots.slot(3).machineCode[0], 99);
  EXPECT_EQ(slots.slot(3).team, 2);  // the team belongs to the slot
  // Unlike Load Robot, a load label replaces the robot in its own slot and leaves the selection
  // where it was.
  EXPECT_EQ(slots.selectedRobot(), 2);
  EXPECT_EQ(historyResets, 1);
}

// While a battle runs no command may change a slot, whoever calls it.
TEST_F(SlotsTest, ALockedArenaRefusesEveryCommandThatChangesTheSlots) {
  fill(3);
  slots.nameLabelClicked(2);
  // Slot 2 is selected and has a team, so Close, Delete, Team 3 or keypad - would show in the
  // checks below if it got through.
  slots.slot(2).team = 1;
  // A file and answers are queued so that a command that is not refused would find what it asks
  // for and go on.
  prompter.chosen = {robot("R1")};
  prompter.answers = {host::Answer::Yes, host::Answer::Ok};
  slots.setLocked(true);
  // Refusal is silent: the loop expects neither a dialog nor a message from any of these, besides
  // unchanged slots.
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"New Robot", [&] { slots.newRobot(); }},       {"Load Robot", [&] { slots.loadRobot(); }},
      {"Load1", [&] { slots.loadLabelClicked(1); }},  {"Duplicate", [&] { slots.duplicate(); }},
      {"Save Robot As", [&] { slots.saveRobotAs(); }}, {"Close", [&] { slots.close(); }},
      {"Rename Robot", [&] { slots.renameRobot(); }}, {"Delete Robot", [&] { slots.deleteRobot(); }},
      {"Team 3", [&] { slots.setTeam(3); }},          {"keypad +", [&] { slots.assignTeams(); }},
      {"keypad -", [&] { slots.clearTeams(); }},      {"Set Password", [&] { slots.setPassword(); }},
      {"Drafting Board", [&] { EXPECT_FALSE(slots.mayOpen(EditingWindow::DraftingBoard)); }},
  };
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    command();
    EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R2", "R3", "-", "-", "-"}));
    EXPECT_EQ(slots.slot(2).team, 1);
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(fs::exists(robot("R2")));
  }
  // The same command works again once unlocked, which shows that the lock was what held it back.
  slots.setLocked(false);
  slots.clearTeams();
  EXPECT_EQ(slots.slot(2).team, 0);
}

TEST_F(SlotsTest, LoadLabelsAreIgnoredWhenTheyCannotBeUsed) {
  fill(2);
  // With the window hidden, even the label of an occupied slot does nothing.
  slots.setWindowHidden(true);
  slots.loadLabelClicked(2);
  slots.setWindowHidden(false);
  slots.loadLabelClicked(4);  // not shown: slot 3 is empty
  EXPECT_TRUE(prompter.dialogs.empty());

  // Load1 selects slot 1 when nothing is selected; Load6 fills the last slot.
  makeRobot("X");
  prompter.chosen = {robot("X")};
  slots.loadLabelClicked(1);
  EXPECT_EQ(slots.selectedRobot(), 1);
  // This loads slots 1 to 5 afresh and leaves slot 6 as the next one to fill.
  fill(5);
  prompter.chosen = {robot("X")};
  slots.loadLabelClicked(6);
  EXPECT_EQ(slots.fileMenu(), kSlotSixFilled);
  // Load6 fills its slot without selecting it, so slot 1 stays selected.
  EXPECT_EQ(slots.selectedRobot(), 1);
}

TEST_F(SlotsTest, CloseMovesTheFollowingRobotsUp) {
  fill(5);
  // Team and points are given to R3 so that it can be seen whether they move up with the robot.
  slots.slot(3).team = 3;
  slots.slot(3).pointsShown = 7;
  slots.nameLabelClicked(2);
  slots.close();
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R3", "R4", "R5", "-", "-"}));
  // The number of the selected slot stays the same, so R3, which moved up into it, is now the
  // selected robot.
  EXPECT_EQ(slots.selectedRobot(), 2);
  const RobotSlot& moved = slots.slot(2);
  EXPECT_EQ(moved.path, robot("R3"));
  // 30 is the marker of R3.
  EXPECT_EQ(moved.machineCode[0], 30);
  EXPECT_EQ(moved.team, 3);
  EXPECT_EQ(moved.pointsShown, 7);
  EXPECT_EQ(moved.picture, bytesOf("slot3-0"));  // the picture travels with its robot
  // Slot 5 gave its robot to slot 4 and has to be cleared completely, or its old picture and team
  // would still show.
  const RobotSlot& emptied = slots.slot(5);
  EXPECT_FALSE(emptied.displaysShown);
  EXPECT_EQ(emptied.team, 0);
  EXPECT_TRUE(emptied.picture.empty());
  EXPECT_EQ(slots.nameLabel(5), "No Robot Selected");
  EXPECT_TRUE(slots.loadLabelVisible(5));
  EXPECT_FALSE(slots.loadLabelVisible(6));

  slots.nameLabelClicked(4);  // the last robot: the selection moves back
  slots.close();
  EXPECT_EQ(slots.selectedRobot(), 3);

  // Separate slots with one robot: when the only robot leaves, there is nothing to fall back on
  // and the selection is empty.
  RobotSlots alone(prompter, program(), [] {});
  ASSERT_TRUE(alone.putRobot(1, robot("R1")));
  alone.nameLabelClicked(1);
  alone.close();
  EXPECT_EQ(alone.selectedRobot(), kNoSelection);
  EXPECT_EQ(alone.occupiedCount(), 0);
}

TEST_F(SlotsTest, CloseEnablesTheMenuAgain) {
  fill(6);
  makeRobot("X");
  prompter.chosen = {robot("X")};
  // Load6 is used because it disables the menu. With no robot selected it does not select slot 6
  // either, as Load1 would do for slot 1.
  slots.loadLabelClicked(6);
  ASSERT_EQ(slots.fileMenu(), kSlotSixFilled);
  slots.close();  // nothing selected: no robot leaves, but the menu comes back
  EXPECT_EQ(slots.fileMenu(), FileMenuState{});
  EXPECT_EQ(slots.occupiedCount(), 6);
}

TEST_F(SlotsTest, PageUpAndPageDownWrap) {
  // One key press: how many robots are loaded, which slot is selected before, the direction, and
  // the slot expected afterwards.
  struct Case {
    int robots;
    int from;
    bool down;
    int expected;
  };
  // The selection wraps within the loaded robots, not within the six slots: with 4 robots, down
  // from 4 gives 1. With nothing selected both keys go to the last robot, and with no robots the
  // selection stays empty.
  const Case cases[] = {
      {4, 4, true, 1},  {4, 1, false, 4}, {4, 2, true, 3}, {4, 3, false, 2}, {6, 6, true, 1},
      {4, kNoSelection, true, 4}, {4, kNoSelection, false, 4},
      {0, kNoSelection, true, kNoSelection}, {0, kNoSelection, false, kNoSelection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cat(num(c.robots), " robots, from ", num(c.from), c.down ? " down" : " up"));
    // Each case gets its own slots, because a selection left by one case would change the start of
    // the next.
    RobotSlots s(prompter, program(), [] {});
    for (int k = 1; k <= c.robots; ++k) ASSERT_TRUE(s.putRobot(k, makeRobot(cat("P", num(k)))));
    if (c.from >= 1) s.nameLabelClicked(c.from);
    ASSERT_EQ(s.selectedRobot(), c.from);
    c.down ? s.pageDown() : s.pageUp();
    EXPECT_EQ(s.selectedRobot(), c.expected);
  }
}

TEST_F(SlotsTest, TabOntoTheFirstPicturesMovesTheSelection) {
  fill(3);
  slots.nameLabelClicked(1);
  // Focus on picture 1 steps back from slot 1 and wraps to 3. Focus on picture 2 then steps
  // forward from 3 and wraps to 1. Neither selects the slot that has the focus.
  slots.pictureFocused(1);
  EXPECT_EQ(slots.selectedRobot(), 3);
  slots.pictureFocused(2);
  EXPECT_EQ(slots.selectedRobot(), 1);
  // A click, unlike focus, selects the slot that was clicked.
  slots.pictureClicked(2);
  EXPECT_EQ(slots.selectedRobot(), 2);
  slots.nameLabelClicked(5);  // empty: nothing happens
  EXPECT_EQ(slots.selectedRobot(), 2);
}

TEST_F(SlotsTest, TeamCommands) {
  struct Case {
    int robots;
    std::vector<int> expected;
  };
  // Six robots make two teams of three; four or five make two pairs. Below four the command does
  // nothing.
  const Case cases[] = {
      {6, {1, 1, 1, 2, 2, 2}},
      {5, {1, 1, 2, 2, 3, 0}},  // slot 5 keeps its team
      {4, {1, 1, 2, 2, 0, 0}},
      {3, {3, 3, 3, 0, 0, 0}},  // too few: nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cat(num(c.robots), " robots"));
    RobotSlots s(prompter, program(), [] {});
    for (int k = 1; k <= c.robots; ++k) {
      ASSERT_TRUE(s.putRobot(k, makeRobot(cat("T", num(k)))));
      s.nameLabelClicked(k);
      // Each robot starts on team 3, which the command does not hand out in these cases, so a 3 in
      // the result means the slot was left alone.
      s.setTeam(3);
    }
    s.assignTeams();
    std::vector<int> teams;
    for (int k = 1; k <= 6; ++k) teams.push_back(s.slot(k).team);
    EXPECT_EQ(teams, c.expected);
    s.clearTeams();
    // clearTeams also reaches the robots that the assignment had passed over.
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(s.slot(k).team, 0);
  }

  EXPECT_EQ(teamLabel(1).text, "Team 1");
  EXPECT_EQ(teamLabel(1).colour, (Rgb{128, 128, 255}));
  EXPECT_EQ(teamLabel(2).text, "Team 2");
  EXPECT_EQ(teamLabel(3).text, "Team 3");
  EXPECT_EQ(teamLabel(0).text, "");
  slots.setTeam(2);  // nothing selected: nothing to change, and no failure
  EXPECT_EQ(slots.slot(1).team, 0);
}

TEST_F(SlotsTest, RenameRefusesForbiddenCharactersAndOffersRetry) {
  fill(1);
  slots.nameLabelClicked(1);
  // The first name is refused for its colon, Retry asks again, and the second name is taken.
  prompter.typed = {"C:Bot", "Good"};
  prompter.answers = {host::Answer::Retry};
  slots.renameRobot();
  ASSERT_EQ(prompter.inputs.size(), 2u);
  EXPECT_EQ(prompter.inputs[0].prompt, "Please enter the new name for 'R1'.");
  EXPECT_EQ(prompter.inputs[0].defaultValue, "R1");
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text,
            "The name you've specified contain a character that Windows doesn't allow to be used in filenames.\r\n"
            "The following characters can't be used: ? / \\ : * \"");
  EXPECT_EQ(prompter.messages[0].title, "Illegal character in the new file name");
  EXPECT_EQ(prompter.messages[0].buttons, host::Buttons::RetryCancel);
  EXPECT_EQ(slots.slot(1).name, "Good");
  // The slot's path has to follow the file, or later reloads would look for R1.
  EXPECT_EQ(slots.slot(1).path, robot("Good"));
  EXPECT_TRUE(fs::exists(robot("Good")));
  EXPECT_FALSE(fs::exists(robot("R1")));

  // The remaining forbidden characters of the message. Cancel ends the command, so the name stays
  // as it was.
  for (const char* bad : {"a?b", "a/b", "a\\b", "a*b", "a\"b"}) {
    SCOPED_TRACE(bad);
    prompter.typed = {bad};
    prompter.answers = {host::Answer::Cancel};
    slots.renameRobot();
    EXPECT_EQ(slots.slot(1).name, "Good");
  }
  // An empty name gives up the renaming; no answer is queued for it.
  prompter.typed = {""};
  slots.renameRobot();
  EXPECT_EQ(slots.slot(1).name, "Good");
}

TEST_F(SlotsTest, RenameInOtherLetterCaseAsksNothing) {
  fill(1);
  slots.nameLabelClicked(1);
  // The names differ only in letter case, so they stand for the robot's own file and the question
  // about replacing another robot must not come up.
  prompter.typed = {"r1"};
  slots.renameRobot();
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(slots.slot(1).name, "r1");
  EXPECT_TRUE(fs::exists(robot("r1")));
  EXPECT_FALSE(fs::exists(robot("R1")));
}

TEST_F(SlotsTest, RenameOntoAnotherRobotAsksBeforeReplacingIt) {
  fill(1);
  makeRobot("Taken", 77);
  slots.nameLabelClicked(1);
  // One name and one answer for each of the two calls: the first is cancelled, the second
  // confirmed.
  prompter.typed = {"Taken", "Taken"};
  prompter.answers = {host::Answer::Cancel, host::Answer::Ok};
  slots.renameRobot();
  EXPECT_EQ(slots.slot(1).name, "R1");
  // Refusing the replacement leaves the robot's own file in place.
  EXPECT_TRUE(fs::exists(robot("R1")));
  slots.renameRobot();
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[1].text, "Do you want to replace Taken?");
  EXPECT_EQ(prompter.messages[1].title, "Robot already exists");
  EXPECT_EQ(slots.slot(1).name, "Taken");
  EXPECT_FALSE(fs::exists(robot("R1")));
  // The word would be 77 if the file that was there before had been kept.
  EXPECT_EQ(robotfile::readMachineCode(robot("Taken"))[0], 10);  // R1's program under the new name
}

TEST_F(SlotsTest, DuplicateCopiesTheSelectedRobotWithItsTeam) {
  fill(4);
  slots.nameLabelClicked(2);
  slots.setTeam(2);
  // The copy goes into the first empty slot, 5, and brings the team and the program of slot 2 with
  // it.
  slots.duplicate();
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R2", "R3", "R4", "R2", "-"}));
  EXPECT_EQ(slots.slot(5).team, 2);
  EXPECT_EQ(slots.slot(5).machineCode[0], 20);
  EXPECT_EQ(slots.fileMenu(), FileMenuState{});
  slots.duplicate();  // into slot 6: New Robot stays enabled
  EXPECT_EQ(slots.fileMenu(), (FileMenuState{true, false, false, false}));
  slots.duplicate();  // full: nothing happens
  // The third call finds no empty slot. It says nothing, as the check for messages below shows,
  // and the selection has not followed the copies.
  EXPECT_EQ(slots.occupiedCount(), 6);
  EXPECT_EQ(slots.selectedRobot(), 2);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(SlotsTest, DuplicateNeedsARobot) {
  slots.duplicate();
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "No robot present to duplicate.");
  EXPECT_EQ(prompter.messages[0].title, "No Robot Present");
  // What counts is the selection and not whether robots are loaded, so the slot count stays at 1.
  fill(1);  // loaded without selecting it: Duplicate has nothing to copy
  slots.duplicate();
  EXPECT_EQ(slots.occupiedCount(), 1);
}

TEST_F(SlotsTest, NewRobotCopiesTheTemplate) {
  fill(2);
  slots.nameLabelClicked(1);
  // The missing extension is supplied by the command, and the slot shows the name without it.
  prompter.chosen = {root / "robots" / "Fresh"};  // typed without extension
  slots.newRobot();
  ASSERT_EQ(prompter.dialogs.size(), 1u);
  EXPECT_EQ(prompter.dialogs[0].kind, host::FileDialog::Kind::Save);
  EXPECT_EQ(prompter.dialogs[0].filter, "Robot|*.BKR|");
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R2", "Fresh", "-", "-", "-"}));
  // The template's program is nothing but END, so this word shows where the new robot came from.
  EXPECT_EQ(slots.slot(3).machineCode[0], lang::op::End);
  EXPECT_EQ(slots.selectedRobot(), 1);  // New Robot does not select
  EXPECT_EQ(historyResets, 0);

  // An existing file: Cancel keeps it, OK replaces it.
  const fs::path existing = makeRobot("Existing", 55);
  // The same existing file is chosen twice, once to be kept and once to be replaced.
  prompter.chosen = {existing, existing};
  prompter.answers = {host::Answer::Cancel, host::Answer::Ok};
  slots.newRobot();
  // 55 is the old marker, so the cancelled command has not touched the file.
  EXPECT_EQ(robotfile::readMachineCode(existing)[0], 55);
  slots.newRobot();
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[0].text, cat("Do you want to replace ", existing.string(), "?"));
  EXPECT_EQ(prompter.messages[0].title, "Robot already exists");
  EXPECT_EQ(robotfile::readMachineCode(existing)[0], lang::op::End);
  // R1, R2, Fresh and the replaced Existing make four; the cancelled attempt added no robot.
  EXPECT_EQ(slots.occupiedCount(), 4);
}

TEST_F(SlotsTest, NewRobotWithAllSlotsFullCreatesTheFileOnly) {
  fill(5);
  prompter.chosen = {robot("Sixth"), robot("Seventh")};
  slots.newRobot();
  EXPECT_EQ(slots.fileMenu(), kSlotSixFilled);
  // The command still runs when called with the slots full. It creates Seventh on disk, and the
  // six slots keep their robots.
  slots.newRobot();
  EXPECT_TRUE(fs::exists(robot("Seventh")));
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5", "Sixth"}));
}

TEST_F(SlotsTest, SaveRobotAsCopiesTheFileIntoTheNextSlot) {
  fill(2);
  slots.nameLabelClicked(1);
  slots.setTeam(3);
  prompter.chosen = {robot("Copy")};
  slots.saveRobotAs();
  // 10 is the marker of R1, so the new file holds the selected robot's program.
  EXPECT_EQ(robotfile::readMachineCode(robot("Copy"))[0], 10);
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R2", "Copy", "-", "-", "-"}));
  EXPECT_EQ(slots.slot(3).path, robot("Copy"));
  // The copy takes over the team of the robot it was made from.
  EXPECT_EQ(slots.slot(3).team, 3);
  EXPECT_EQ(slots.slot(1).path, robot("R1"));  // the source keeps its file
  EXPECT_EQ(slots.selectedRobot(), 1);

  // An empty path from the dialog counts as no choice, so no slot is filled.
  prompter.chosen = {fs::path()};
  slots.saveRobotAs();
  EXPECT_EQ(slots.occupiedCount(), 3);

  // Fresh slots without a robot: saving has no source, and the command says so.
  RobotSlots none(prompter, program(), [] {});
  none.saveRobotAs();
  EXPECT_EQ(prompter.messages.back().text, "There is no Robot present as source.");
  EXPECT_EQ(prompter.messages.back().title, "No Robot Present");
}

TEST_F(SlotsTest, DeleteAsksThenRemovesTheFileAndClosesTheSlot) {
  fill(3);
  slots.nameLabelClicked(2);
  // No keeps the file and the slot; the second call gets Yes.
  prompter.answers = {host::Answer::No, host::Answer::Yes};
  slots.deleteRobot();
  EXPECT_TRUE(fs::exists(robot("R2")));
  EXPECT_EQ(prompter.messages[0].text, "Are you sure you want to delete 'R2'?");
  EXPECT_EQ(prompter.messages[0].title, "Delete");
  EXPECT_EQ(prompter.messages[0].buttons, host::Buttons::YesNo);
  slots.deleteRobot();
  EXPECT_FALSE(fs::exists(robot("R2")));
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R3", "-", "-", "-", "-"}));
  // R3 moved up into slot 2, and the selection stays on that number.
  EXPECT_EQ(slots.selectedRobot(), 2);
}

TEST_F(SlotsTest, CommandsWithoutASelectedRobotSayWhy) {
  // One command called with no robot selected, and the exact message it has to give.
  struct Case {
    std::function<void()> act;
    std::string text;
    std::string title;
  };
  // The four editing windows share this ending; only the window's name in front of it differs.
  const std::string hint = " because no robot is selected. To select a robot, use the PageUp and PageDown keys.";
  const Case cases[] = {
      {[&] { slots.renameRobot(); }, "There is no robot present to rename.", "Can't rename"},
      {[&] { slots.deleteRobot(); }, "There is no Robot present to delete.", "No Robot Present"},
      {[&] { EXPECT_FALSE(slots.mayOpen(EditingWindow::DraftingBoard)); }, cat("Can't show Drafting Board", hint),
       "No Robot Selected"},
      {[&] { EXPECT_FALSE(slots.mayOpen(EditingWindow::HardwareStore)); }, cat("Can't show Hardware Store", hint),
       "No Robot Selected"},
      {[&] { EXPECT_FALSE(slots.mayOpen(EditingWindow::IconFactory)); }, cat("Can't show Icon Factory", hint),
       "No Robot Selected"},
      {[&] { EXPECT_FALSE(slots.mayOpen(EditingWindow::RecordingStudio)); }, cat("Can't show Recording Studio", hint),
       "No Robot Selected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    prompter.messages.clear();
    c.act();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, c.text);
    EXPECT_EQ(prompter.messages[0].title, c.title);
  }
  fill(1);
  slots.nameLabelClicked(1);
  prompter.messages.clear();
  EXPECT_TRUE(slots.mayOpen(EditingWindow::IconFactory));
  slots.setPassword();
  // One message in total: opening the Icon Factory with a robot selected said nothing, so this one
  // comes from Set Password.
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].title, "Sorry");
}

TEST_F(SlotsTest, AfterEditingEverySlotOfTheSameFileRunsTheNewCode) {
  fill(2);
  // R1 now sits in slots 1 and 3, and only slot 1 is selected.
  ASSERT_TRUE(slots.putRobot(3, robot("R1")));
  slots.nameLabelClicked(1);
  // The new program goes straight into the file, past the slots. They still hold the old code
  // until codeEditorClosed makes them read it again.
  robotfile::storeCompiledProgram(robot("R1"), {{7, 8, lang::op::End}, 3, false}, "7 8", 0);
  slots.codeEditorClosed();
  EXPECT_EQ(slots.slot(1).machineCode[0], 7);
  EXPECT_EQ(slots.slot(3).machineCode[1], 8);
  // R2 is a different file and keeps its own program.
  EXPECT_EQ(slots.slot(2).machineCode[0], 20);
}

TEST_F(SlotsTest, ABattleTakesCodeHardwareTeamsIconsAndSounds) {
  // This robot has some icons and sounds of its own but leaves gaps, icon 0 among them, so that
  // both its own data and the defaults can be seen in the roster.
  robotfile::RobotFile r;
  r.header.hardware.proSpeed = 30;
  r.header.autoIcons.hit = true;
  r.icons[1] = bytesOf("own-1");
  r.icons[5] = bytesOf("own-5");
  r.sounds[0] = bytesOf("death");
  r.sounds[3] = bytesOf("three");
  r.sounds[6] = bytesOf("six");
  makeRobot("Loud", 0, r);
  fill(1);
  ASSERT_TRUE(slots.putRobot(2, robot("Loud")));
  slots.nameLabelClicked(2);
  slots.setTeam(1);

  const auto roster = slots.battleRoster();
  ASSERT_TRUE(roster.has_value());
  // The roster counts from 0 and the slots from 1, so resources[0] belongs to slot 1.
  ASSERT_EQ(roster->resources.size(), 2u);
  const record::BattleResources& plain = roster->resources[0];
  // R1 brings no icons, so icons 0 and 1 are the defaults of its slot and icon 9 is the shared
  // one.
  EXPECT_EQ(plain.icons[0], bytesOf("slot1-0"));
  EXPECT_EQ(plain.icons[1], bytesOf("slot1-1"));
  EXPECT_EQ(plain.icons[9], bytesOf("none"));
  const record::BattleResources& loud = roster->resources[1];
  // Each icon is chosen by itself: icon 0 is missing in the file and comes from slot 2's default,
  // while 1 and 5 are the robot's own.
  EXPECT_EQ(loud.icons[0], bytesOf("slot2-0"));
  EXPECT_EQ(loud.icons[1], bytesOf("own-1"));
  EXPECT_EQ(loud.icons[5], bytesOf("own-5"));
  EXPECT_EQ(loud.icons[4], bytesOf("none"));
  EXPECT_EQ(loud.sounds[6], bytesOf("six"));
  // Sounds have no default; a missing one stays empty.
  EXPECT_TRUE(loud.sounds[1].empty());

  const auto& entries = roster->entries;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].ownSounds, 0);
  // The entry's code stops at the first END and does not include what the slot holds behind it.
  EXPECT_EQ(entries[0].code, (std::vector<lang::InstructionWord>{10, lang::op::End}));
  EXPECT_EQ(entries[0].name, "R1");
  EXPECT_EQ(entries[1].hardware.proSpeed, 30);
  EXPECT_EQ(entries[1].team, 1);
  EXPECT_TRUE(entries[1].autoIcons.hit);
  EXPECT_FALSE(entries[1].autoIcons.shield);
  // One bit per sound that belongs to an event: sounds 0 and 3 give 1 + 8 = 9.
  EXPECT_EQ(entries[1].ownSounds, 0b1001);  // sound 6 stands for no event

  // The robot is still loaded in slot 2, but the roster needs its file as well. Without it there
  // is no roster at all, not one with the remaining robot, and the message names the file.
  fs::remove(robot("Loud"));
  EXPECT_FALSE(slots.battleRoster().has_value());
  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_NE(prompter.messages.back().text.find(robot("Loud").string()), std::string::npos);
}

}  // namespace
}  // namespace brakmor::app
