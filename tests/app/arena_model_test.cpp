// The arena model's Battle operation, Halt, Show History and Reset History, with robots
// loaded into its slots from robot files.

#include "app/arena_menus.h"
#include "app/arena_model.h"
#include "app/attended_battle.h"
#include "app/chronon_pacer.h"
#include "app/debugger_controls.h"
#include "app/robot_drag.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "host/temp_program_folder.h"
#include "lang/compiler.h"
#include "robotfile/robot_file.h"
#include "support/robot_test.h"
#include "support/scripted_prompter.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;

// Gives a test its own temporary program folder, a prompter that answers from a script and an
// arena model built on both. The members are initialised in the order they stand, so the model
// comes last because it is handed the other two, and it is destroyed first. Tests put robots in
// slots through load, then either let battle run the whole fight or drive it themselves with
// startBattle, repeated stepBattle, halt and finishBattle. Attended builds on this fixture for
// battles with sounds and questions.
struct Arena {
  TempProgramFolder program;
  ScriptedPrompter prompter;
  app::ArenaModel model{prompter, program.folder(), 7};

  // Battles run without a display unless a test chooses another speed mode after this.
  Arena() {
    model.settings().chooseSpeedMode(app::SpeedMode::NoDisplay);
  }
  // A failed ASSERT_TRUE returns from this helper only: the test is marked as failed but goes on
  // with the slot as it is.
  void load(int k, const std::string& name, const std::string& source) {
    ASSERT_TRUE(model.slots().putRobot(k, writeRobot(program.folder().root() / "robots", name, source)));
  }
};

// Watches the arena model from inside its battle, as a window would.
class Window : public RecordingObserver {
 public:
  explicit Window(app::ArenaModel& model) : model_(model) {}
  // The default can never match, since chronons is counted up from 0 before it is compared, so a
  // Window presses the button only when a test sets this.
  int haltAt = -1;
  int chronons = 0;
  std::string caption;
  bool menus = true;
  // Samples the caption and the menu state while the battle is still running. The values of the
  // last chronon stay in the fields, so a test can compare them with what the model says after the
  // battle.
  void chrononEnded(const vm::BattleState& state) override {
    RecordingObserver::chrononEnded(state);
    caption = model_.battleButtonCaption();
    menus = model_.menusEnabled();
    if (++chronons == haltAt) model_.battle();  // the button reads "Halt"
  }

 private:
  app::ArenaModel& model_;
};

TEST(ArenaModel, ABattleOfTheSlotsIsRecorded) {
  Arena a;
  a.load(1, "Shooter", "0 AIM' STORE loop: 30 FIRE' STORE SYNC loop JUMP");
  a.load(2, "Target", "loop: SYNC loop JUMP");
  Window window(a.model);
  ASSERT_TRUE(a.model.slots().slot(2).occupied);
  // Start positions are random: whoever wins, the battle runs to its end and is recorded.
  const auto result = a.model.battle(window);
  ASSERT_TRUE(result);
  EXPECT_EQ(window.caption, "Halt");
  EXPECT_FALSE(window.menus);
  EXPECT_EQ(a.model.battleButtonCaption(), "Battle");
  EXPECT_TRUE(a.model.menusEnabled());
  EXPECT_EQ(result->robotCount, 2);
  // The first battle of a fresh model takes this entry from 0 to 1, and resetHistory below must
  // bring it back to 0.
  EXPECT_EQ(a.model.kept().history[1][1], 1);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(a.model.slots().slot(k).pointsShown, a.model.kept().pointsTotal[k]);
    EXPECT_EQ(a.model.slots().slot(k).energyShown, result->robots[k].energy);
    EXPECT_EQ(a.model.slots().slot(k).damageShown, result->robots[k].damage);
  }
  // The model is new, so the totals hold this battle's points alone. Adding both robots together
  // keeps the check independent of who won.
  EXPECT_EQ(a.model.kept().pointsTotal[1] + a.model.kept().pointsTotal[2],
            result->robots[1].survivalPoints + result->robots[1].kills +
                result->robots[2].survivalPoints + result->robots[2].kills);

  a.model.resetHistory();
  EXPECT_EQ(a.model.slots().slot(1).pointsShown, 0);
  EXPECT_EQ(a.model.kept().history[1][1], 0);
}

// Closing a slot moves the robots after it up with their points totals.
TEST(ArenaModel, PointsTotalsMoveUpWithTheirRobots) {
  Arena a;
  a.load(1, "A", "loop: SYNC loop JUMP");
  a.load(2, "B", "loop: SYNC loop JUMP");
  a.load(3, "C", "loop: SYNC loop JUMP");
  a.model.battle();  // nobody falls: one survival point each
  ASSERT_EQ(a.model.slots().slot(3).pointsShown, 1);
  a.model.slots().slot(3).pointsShown = 5;  // as if C had done better before
  // The click selects slot 1 and close empties the selected slot, so C moves from slot 3 to slot 2
  // and its 5 points have to move with it.
  a.model.slots().nameLabelClicked(1);
  a.model.slots().close();
  EXPECT_EQ(a.model.slots().slot(2).name, "C");
  EXPECT_EQ(a.model.slots().slot(2).pointsShown, 5);
  const auto result = a.model.battle();
  ASSERT_TRUE(result);
  // The figure carried over is the base the next battle adds to: C now fights as robot 2, so its
  // total is 5 plus what it earned for surviving.
  EXPECT_EQ(result->pointsTotal[2], 5 + result->robots[2].survivalPoints);
}

TEST(ArenaModel, PressingTheButtonDuringABattleHalts) {
  Arena a;
  a.load(1, "Idle", "loop: SYNC loop JUMP");
  a.load(2, "Idle2", "loop: SYNC loop JUMP");
  Window window(a.model);
  window.haltAt = 50;
  const auto result = a.model.battle(window);
  ASSERT_TRUE(result);
  // The button is pressed as chronon 50 ends, and a halted battle still plays one more chronon
  // before it stops, hence 51.
  EXPECT_EQ(result->chronons, 51);
}

// A battle record that cannot be written throws out of the chronon: the window must not take
// the battle for one still stuck inside it, or it would never step it again.
TEST(ArenaModel, AChrononLeftByAnExceptionIsOver) {
  // Throws only the first time, so that the same observer can see the battle through to its end
  // afterwards. The flag is set before the throw, because nothing after the throw runs.
  class UnwritableRecord : public vm::BattleObserver {
   public:
    explicit UnwritableRecord(app::ArenaModel& model) : model_(model) {}
    bool sawInside = false;
    void chrononEnded(const vm::BattleState&) override {
      sawInside = model_.insideChronon();
      if (!thrown_) {
        thrown_ = true;
        throw std::runtime_error("cannot write the trace file full.txt");
      }
    }

   private:
    app::ArenaModel& model_;
    bool thrown_ = false;
  };
  Arena a;
  a.load(1, "Idle", "loop: SYNC loop JUMP");
  UnwritableRecord record(a.model);
  ASSERT_TRUE(a.model.startBattle(record));
  EXPECT_THROW(a.model.stepBattle(), std::runtime_error);
  EXPECT_TRUE(record.sawInside);
  EXPECT_FALSE(a.model.insideChronon());
  // The battle can still be halted and ended.
  a.model.halt();
  while (a.model.stepBattle()) {
  }
  // The chronon the exception left counts as the first, and the one that halt still lets finish is
  // the second.
  EXPECT_EQ(a.model.finishBattle().chronons, 2);
}

TEST(ArenaModel, TheSpeedModeChoosesTheEngine) {
  for (const auto mode : {app::SpeedMode::NoDisplay, app::SpeedMode::Fast}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Arena a;
    a.model.settings().chooseSpeedMode(mode);
    a.load(1, "Idle", "loop: SYNC loop JUMP");
    Window window(a.model);
    // The idle robot never ends the battle by itself soon, so the window halts it after three
    // chronons; that is enough to tell whether any were shown.
    window.haltAt = 3;
    a.model.battle(window);
    EXPECT_EQ(window.chrononsShown > 0, mode == app::SpeedMode::Fast);
  }
}

TEST(ArenaModel, ABattleLeftForTheEditorSelectsTheFaultyRobot) {
  Arena a;
  a.model.settings().chooseSpeedMode(app::SpeedMode::Normal);
  a.load(1, "Idle", "loop: SYNC loop JUMP");
  // The first DROP takes the 1 off the stack and the second finds nothing to take. Counted from
  // one, that second DROP is instruction 4, the number expected from gotoInstNr below.
  a.load(2, "Crasher", "SYNC 1 DROP DROP");
  Window window(a.model);
  // Answers the error report in advance; this choice abandons the battle rather than ending it
  // with a result to record.
  window.errorAnswers.push_back(vm::ErrorAnswer::ShowInEditor);
  const auto result = a.model.battle(window);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, arena::BattleEnd::Abandoned);
  EXPECT_EQ(a.model.slots().selectedRobot(), 2);
  EXPECT_EQ(a.model.gotoInstNr(), 4);
  EXPECT_EQ(a.model.kept().history[1][1], 0);  // nothing recorded
  // The labels keep the robots' own figures, not a result that was never scored.
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    const app::RobotSlot& slot = a.model.slots().slot(k);
    EXPECT_EQ(slot.damageShown, slot.hardware.damage);
    EXPECT_EQ(slot.energyShown, slot.hardware.energy);
  }
}

// Debugging cannot point at the robots of a run: its battles are unattended, in slots the
// run fills with its own robots.
TEST(ArenaModel, ARunEndsDebugging) {
  Arena a;
  a.load(1, "One", "loop: SYNC loop JUMP");
  a.model.slots().nameLabelClicked(1);
  a.model.useDebugger();
  ASSERT_EQ(a.model.debugRobot(), 1);
  // Starting the run is enough to clear the debugged robot; endRun below only closes what was
  // opened here.
  a.model.beginRun();
  EXPECT_EQ(a.model.debugRobot(), 0);
  a.model.endRun();
}

TEST(ArenaModel, AFirstStartHasUsableSettingsAndALaterStartKeepsTheChoices) {
  TempProgramFolder program;
  ScriptedPrompter prompter;
  {
    // The block destroys this model before the next one is created, so the later model can know
    // the changed chronon limit only from what was kept in the program folder they share.
    app::ArenaModel first(prompter, program.folder(), 1);
    const vm::BattleSettings s = first.settings().battleSettings();
    EXPECT_EQ(s.chrononLimit, 1500);
    EXPECT_TRUE(s.soundsOn);
    EXPECT_TRUE(first.settings().autoNoSound());
    EXPECT_TRUE(first.settings().isChecked(app::SpeedMode::Normal));
    EXPECT_TRUE(first.preferences().syntaxColoring());
    first.preferences().setChrononLimit(false);
  }
  app::ArenaModel later(prompter, program.folder(), 1);
  EXPECT_EQ(later.settings().battleSettings().chrononLimit, vm::kNoChrononLimit);
  EXPECT_TRUE(later.settings().soundsChecked());
  // Neither start may bother the user: a folder without settings yet is an ordinary first start,
  // not an error to report.
  EXPECT_TRUE(prompter.messages.empty());
}

TEST(ArenaModel, ColourResolutionAboutAndHelp) {
  Arena a;
  // The prompter hands these out one per question: the first call of chooseColour gets a colour,
  // the second gets nullopt, which stands for Cancel.
  a.prompter.colours = {0x00123456, std::nullopt};
  a.model.chooseColour();
  EXPECT_EQ(a.model.backgroundColour(), 0x00123456);
  EXPECT_EQ(a.model.preferences().backgroundColour(), 0x00123456);
  a.model.chooseColour();  // cancelled: the colour stays
  EXPECT_EQ(a.model.backgroundColour(), 0x00123456);

  EXPECT_EQ(a.model.changeResolutionCaption(), "Change Resolution");
  // The same command switches both ways, and the caption names what the next press will do: after
  // the first press it offers the way back, after the second the resolution counts as unchanged.
  a.model.changeResolution();
  EXPECT_EQ(a.model.changeResolutionCaption(), "Change Back");
  a.model.changeResolution();
  EXPECT_FALSE(a.model.resolutionChanged());

  a.model.about();
  a.model.knownBugs();
  ASSERT_EQ(a.prompter.messages.size(), 2u);
  EXPECT_EQ(a.prompter.messages[0].title, "Brakmor 5 for Windows.");
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix
  // and leaves the rest of the text free.
  EXPECT_EQ(a.prompter.messages[0].text.rfind("Version 5.2.5", 0), 0u);
  EXPECT_EQ(a.prompter.messages[1].title, "Know Bugs");
  EXPECT_EQ(a.model.helpPage(), a.program.folder().root() / "Help.htm");
  EXPECT_EQ(a.model.tutorialPage(), a.program.folder().root() / "Tutorial.htm");
}

TEST(ArenaModel, ShowHistory) {
  Arena a;
  // With no robot in the slots there is no view to return, and the user is told so once.
  EXPECT_FALSE(a.model.showHistory());
  ASSERT_EQ(a.prompter.messages.size(), 1u);
  EXPECT_EQ(a.prompter.messages[0].title, "No Robot Loaded");

  a.load(1, "Solo", "loop: SYNC loop JUMP");
  const auto view = a.model.showHistory();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->rows[1]->name, "Solo");
}

}  // namespace
}  // namespace brakmor::test

namespace brakmor::test {
namespace {

// Lets a short text stand in for the contents of a sound file; RecordingSound turns the bytes back
// into text, so expected sounds can be written as plain strings.
robotfile::Bytes bytesOf(std::string_view s) { return robotfile::Bytes(s.begin(), s.end()); }

// The sound port of a test: what would have been heard, in order.
struct RecordingSound : app::SoundPort {
  std::vector<std::string> played;
  void play(const robotfile::Bytes& wav) override { played.emplace_back(wav.begin(), wav.end()); }
  void stop() override {}
};

// A displayed battle as the window plays it: sounds from the standard set and the robots'
// own, questions through the Prompter, stepped one chronon at a time.
struct Attended : Arena {
  RecordingSound sound;
  app::StandardSounds standard;
  app::AttendedBattle observer{model, sound, standard};
  // Runs after Arena's constructor, so Normal replaces the NoDisplay chosen there. Each standard
  // sound gets its own file name as contents: when the gun is heard, the recorder notes "Gun.wav".
  Attended() {
    model.settings().chooseSpeedMode(app::SpeedMode::Normal);
    model.settings().setSounds(true);
    for (int i = 0; i < app::kStandardSoundCount; ++i)
      standard[static_cast<std::size_t>(i)] = bytesOf(app::standardSoundFile(static_cast<vm::StandardSound>(i)));
  }
  // Writes the robot first, then reads its file back, puts the sound at number n and writes it
  // again to the same path. The slot is filled last, so that it loads the file with the sound in
  // it.
  void loadWithSound(int k, const std::string& name, const std::string& source, int n, const std::string& wav) {
    const fs::path file = writeRobot(program.folder().root() / "robots", name, source);
    robotfile::RobotFile robot = robotfile::readRobotFile(file);
    robot.sounds[static_cast<std::size_t>(n)] = bytesOf(wav);
    robotfile::createRobotFile(file, robot);
    ASSERT_TRUE(model.slots().putRobot(k, file));
  }
  // Steps the battle at most the given number of times, then halts it and steps on until it is
  // over. With 3, three chronons are stepped and the halt lets one more finish; a battle that ends
  // earlier is not halted at all. The default is in effect no limit. The start is checked with
  // EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value.
  arena::BattleResult play(int chronons = 1 << 30) {
    EXPECT_TRUE(model.startBattle(observer));
    bool going = true;
    while ((going = model.stepBattle()) && --chronons > 0) {
    }
    if (going) {
      model.halt();
      while (model.stepBattle()) {
      }
    }
    return model.finishBattle();
  }
};

TEST(AttendedBattle, PlaysStandardSoundsAndTheRobotsOwnOnesWhileTheSwitchIsOn) {
  Attended a;
  a.loadWithSound(1, "Noisy", "BEEP SND6 SND2 0 AIM' STORE 20 FIRE' STORE SYNC loop: SYNC loop JUMP", 6, "own-six");
  a.load(2, "Quiet", "loop: SYNC loop JUMP");
  a.play(3);
  // SND2 names a sound the robot does not have: silence.
  EXPECT_EQ(a.sound.played, (std::vector<std::string>{"Sosumi.wav", "own-six", "Gun.wav"}));

  // With Auto No Sound, Fast is silent even when chosen in the middle of a battle.
  a.sound.played.clear();
  ASSERT_TRUE(a.model.settings().autoNoSound());
  ASSERT_TRUE(a.model.startBattle(a.observer));
  a.model.settings().chooseSpeedMode(app::SpeedMode::Fast);
  // The state is looked at only after a step that left the battle running; the order of the two
  // conditions matters, since the state is reached through a pointer-like result.
  while (a.model.stepBattle() && a.model.battleState()->chronon < 3) {
  }
  a.model.halt();
  while (a.model.stepBattle()) {
  }
  a.model.finishBattle();
  EXPECT_TRUE(a.sound.played.empty());
}

TEST(AttendedBattle, QuestionsOfADisplayedBattleGoThroughThePrompter) {
  struct Case {
    const char* source;
    host::Answer answer;
    arena::BattleEnd end;
    const char* title;
    host::Buttons buttons;
  };
  // The same answer means different things: Yes to a PRINT question stops the battle, while Yes to
  // a bug report abandons it and Cancel is what stops it.
  const Case cases[] = {
      {"7 PRINT loop: SYNC loop JUMP", host::Answer::Yes, arena::BattleEnd::Stopped, "Print Asker", host::Buttons::YesNo},
      {"SYNC 5 X' STORE", host::Answer::Cancel, arena::BattleEnd::Stopped, "Bug Alert", host::Buttons::YesNoCancel},
      {"SYNC 5 X' STORE", host::Answer::Yes, arena::BattleEnd::Abandoned, "Bug Alert", host::Buttons::YesNoCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Attended a;
    a.load(1, "Idle", "loop: SYNC loop JUMP");
    a.load(2, "Asker", c.source);
    a.prompter.answers = {c.answer};
    const auto result = a.play(50);
    EXPECT_EQ(result.end, c.end);
    // Exactly one question each: the answer settles the battle, so the script needs only a single
    // entry.
    ASSERT_EQ(a.prompter.messages.size(), 1u);
    EXPECT_EQ(a.prompter.messages[0].title, c.title);
    EXPECT_EQ(a.prompter.messages[0].buttons, c.buttons);
    EXPECT_EQ(a.prompter.messages[0].defaultButton, host::Answer::No);
  }
  Attended a;
  a.load(1, "Asker", "7 PRINT loop: SYNC loop JUMP");
  // No lets the battle go on. The text starts with the printed value, so the 7 comes from the
  // robot's program.
  a.prompter.answers = {host::Answer::No};
  a.play(5);
  EXPECT_EQ(a.prompter.messages[0].text, "7\r\rWould you like to stop the Battle?");
}

TEST(AttendedBattle, AYesToAMoveAndShootReportSwitchesTheReportsOff) {
  Attended a;
  a.model.preferences().setDisallowMoveAndShoot(true);
  // The loop moves and fires in every chronon, so it would be reported again and again. One
  // scripted answer and one message over the whole battle show that the Yes silenced the later
  // reports.
  a.load(1, "Mover", "loop: 3 MOVEX' STORE 20 FIRE' STORE SYNC loop JUMP");
  a.prompter.answers = {host::Answer::Yes};
  a.play(5);
  ASSERT_EQ(a.prompter.messages.size(), 1u);
  EXPECT_EQ(a.prompter.messages[0].title, "Move and Shoot violation");
  EXPECT_FALSE(a.model.settings().showMoveAndShootMessages());
}

TEST(AttendedBattle, TheSlotsAndMenusAreLockedOnlyWhileTheBattleRuns) {
  Attended a;
  a.load(1, "Idle", "loop: SYNC loop JUMP");
  ASSERT_TRUE(a.model.startBattle(a.observer));
  EXPECT_FALSE(a.model.startBattle(a.observer));  // one at a time
  EXPECT_TRUE(a.model.slots().locked());
  // While a battle runs these three do nothing. With a robot loaded and no colour scripted, none
  // of them may reach the prompter.
  a.model.resetHistory();
  a.model.showHistory();
  a.model.chooseColour();
  EXPECT_TRUE(a.prompter.messages.empty());
  a.model.halt();
  EXPECT_FALSE(a.model.stepBattle());  // the chronon in progress, then the end
  EXPECT_FALSE(a.model.stepBattle());  // and nothing after it
  const auto result = a.model.finishBattle();
  EXPECT_EQ(result.chronons, 1);
  EXPECT_FALSE(a.model.slots().locked());
  // A battle ended by halt is still recorded, even after a single chronon.
  EXPECT_EQ(a.model.kept().history[1][1], 1);
}

TEST(ChrononPacer, WaitsOnTheInjectedClockAndSleepsInWholeMilliseconds) {
  double now = 100.0;
  app::ChrononPacer pacer([&] { return now; });
  // A seventieth of a second is about 14.29 ms: 14 whole milliseconds, less one, gives 13. After
  // 13 ms about 1.29 remain, which gives 0, and 1.3 ms later the wait is over.
  pacer.waitFor(1.0 / 70);  // Normal at the standard speed
  EXPECT_FALSE(pacer.due());
  EXPECT_EQ(pacer.sleepMilliseconds(), 13);  // a timer wakes late: one short
  now += 0.013;
  EXPECT_FALSE(pacer.due());
  EXPECT_EQ(pacer.sleepMilliseconds(), 0);  // under two milliseconds left: ask again at once
  now += 0.0013;
  EXPECT_TRUE(pacer.due());
  pacer.waitFor(0.5);  // Slowest
  pacer.cancel();      // Halt
  // Due although the clock has not moved since the half-second wait was set.
  EXPECT_TRUE(pacer.due());
}

TEST(RobotDrag, PicksTheLastRobotUnderThePointerAndMovesItWithItsTurret) {
  vm::BattleState battle;
  battle.robotCount = 3;
  // Robots are numbered from 1 and this table from 0, hence the k - 1 below.
  const int at[][2] = {{100, 100}, {105, 100}, {200, 200}};
  for (int k = 1; k <= 3; ++k) vm::placeRobot(battle.robot(k), at[k - 1][0], at[k - 1][1]);
  // This point lies within reach of both robot 1 and robot 2; the higher number wins.
  EXPECT_EQ(app::robotAt(battle, 102, 101), 2);
  // Nine units left of robot 1 still hits it, while robot 2 is 14 away.
  EXPECT_EQ(app::robotAt(battle, 91, 100), 1);
  EXPECT_EQ(app::robotAt(battle, 190, 200), app::kNoRobot);  // 10 units away is outside
  app::dropRobot(battle, 2, 50.5, 60.4);
  EXPECT_EQ(battle.robot(2).posX, 50);  // half to even
  EXPECT_EQ(battle.robot(2).posY, 60);
  // The turret's end lies 10 units to the right of the robot's new, rounded position: 50 + 10 =
  // 60.
  EXPECT_EQ(battle.robot(2).turretX, 60);
  EXPECT_EQ(battle.robot(2).turretY, 60);
}

TEST(StandardSounds, AMissingFileIsSilentAndNamedOnce) {
  TempProgramFolder program;
  fs::create_directories(program.folder().miscdata());
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the sounds are loaded.
  std::ofstream(program.folder().miscdata("Gun.wav"), std::ios::binary) << "bang";
  std::ostringstream warnings;
  const app::StandardSounds sounds = app::loadStandardSounds(program.folder(), warnings);
  EXPECT_EQ(sounds[static_cast<std::size_t>(vm::StandardSound::Gun)], bytesOf("bang"));
  EXPECT_TRUE(sounds[static_cast<std::size_t>(vm::StandardSound::Beep)].empty());
  const std::string said = warnings.str();
  EXPECT_NE(said.find("Sosumi.wav"), std::string::npos);
  // Only Gun.wav exists, so every other standard sound gives one line of warning.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), app::kStandardSoundCount - 1);
}

}  // namespace
}  // namespace brakmor::test

namespace brakmor::test {
namespace {

TEST(ArenaModel, TheProgramArgumentsFillTheSlotsFromOne) {
  Arena a;
  const fs::path folder = a.program.folder().root() / "My Robots";
  const fs::path one = writeRobot(folder, "One", "loop: SYNC loop JUMP");
  const fs::path two = writeRobot(folder, "Two", "loop: SYNC loop JUMP");
  std::string quoted = "\"";
  quoted += two.string();
  quoted += '"';
  // The first path is passed bare and the second in quotation marks; both must lead to their file.
  a.model.start({one.string(), quoted});
  EXPECT_EQ(a.model.slots().nameLabel(1), "One");
  EXPECT_EQ(a.model.slots().nameLabel(2), "Two");
  EXPECT_EQ(a.model.slots().selectedRobot(), 1);

  // A path with a space that the shell split is still one robot.
  Arena b;
  const std::string path = one.string();
  const auto space = path.find(' ');
  // The folder name "My Robots" makes sure the path has a space to split at. The two halves must
  // be joined again into one robot, not taken as two. The file lies in the folder of the first
  // arena, which is still alive here.
  b.model.start({path.substr(0, space), path.substr(space + 1)});
  EXPECT_EQ(b.model.slots().nameLabel(1), "One");
  EXPECT_EQ(b.model.slots().occupiedCount(), 1);
}

}  // namespace
}  // namespace brakmor::test

namespace brakmor::test {
namespace {

// "Use Debugger" and the debugger window's buttons, with a battle whose robot 1 is
// debugged and answered from inside the stop, as the window's wait would.
class DebuggingWindow : public RecordingObserver {
 public:
  DebuggingWindow(app::ArenaModel& model, std::function<void(app::DebuggerControls&, int stop)> press)
      : controls_(model), press_(std::move(press)) {}
  int stops = 0;
  int decided = 0;  // the wait was told a control gave the way on
  // The wait must be started before the press, or the button would have no wait to decide. The
  // press acts at once, so the outcome can be read straight after it; if it decided nothing, the
  // battle goes on by one step. Stops are counted from 1.
  vm::DebugChoice debuggerStopped(const vm::DebugStop&) override {
    controls_.waitStarted([this] { ++decided; });
    press_(controls_, ++stops);
    return controls_.outcome().value_or(vm::DebugChoice::Step);
  }

 private:
  app::DebuggerControls controls_;
  std::function<void(app::DebuggerControls&, int)> press_;
};

TEST(Debugging, UseDebuggerTogglesTheSelectedRobotAndLeavesNoDisplay) {
  Arena a;
  a.load(1, "One", "loop: sync loop jump");
  a.load(2, "Two", "loop: sync loop jump");
  a.model.slots().nameLabelClicked(2);
  app::perform(a.model, app::Command::UseDebugger);
  EXPECT_EQ(a.model.debugRobot(), 2);
  // Debugging needs something to look at, so the NoDisplay mode set by the fixture gives way to
  // Normal. The second press ends debugging.
  EXPECT_EQ(a.model.settings().speedMode(), app::SpeedMode::Normal);
  app::perform(a.model, app::Command::UseDebugger);
  EXPECT_EQ(a.model.debugRobot(), 0);
}

TEST(Debugging, TheButtonsDecideHowTheBattleGoesOn) {
  struct Case {
    const char* what;
    // Gets the number of the stop as well, so that a case can press different buttons in turn: the
    // first one steps at stops 1 and 2 and leaves the debugger at stop 3.
    std::function<void(app::DebuggerControls&, int)> press;
    int stops;
    int debugRobotAfter;
    bool deactivatedAfter;
    arena::BattleEnd end;
  };
  const Case cases[] = {
      {"Stop Debugging on the third stop",
       [](app::DebuggerControls& c, int n) { n < 3 ? c.step() : c.stopDebugging(); }, 3, 0, false,
       arena::BattleEnd::ChrononLimit},
      {"Terminate", [](app::DebuggerControls& c, int) { c.terminate(); }, 1, 0, true, arena::BattleEnd::ChrononLimit},
      // One stop a chronon: twenty, and the one that Halt lets finish.
      {"Chronon", [](app::DebuggerControls& c, int) { c.chronon(); }, 21, 1, false, arena::BattleEnd::ChrononLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Arena a;
    a.model.settings().chooseSpeedMode(app::SpeedMode::Fast);
    a.model.settings().setDebugDeactivated(false);
    a.load(1, "One", "loop: sync loop jump");
    a.load(2, "Two", "loop: sync loop jump");
    a.model.slots().nameLabelClicked(1);
    a.model.useDebugger();
    DebuggingWindow window(a.model, c.press);
    ASSERT_TRUE(a.model.startBattle(window));
    // i grows only after a step that left the battle running, so at most 20 chronons are played
    // here and a battle that ends sooner leaves the loop at once.
    for (int i = 0; i < 20 && a.model.stepBattle();) ++i;
    a.model.halt();
    while (a.model.stepBattle()) {
    }
    EXPECT_EQ(a.model.finishBattle().end, c.end);
    EXPECT_EQ(window.stops, c.stops);
    // Each stop is answered by one button, and the wait hears of each exactly once.
    EXPECT_EQ(window.decided, c.stops);
    EXPECT_EQ(a.model.debugRobot(), c.debugRobotAfter);
    EXPECT_EQ(a.model.settings().debugDeactivated(), c.deactivatedAfter);
  }
}

// Halt pressed in the arena ends a wait only while no button has decided it; the last button
// pressed before the wait ends counts, and nothing is told once it has ended.
TEST(Debugging, HaltEndsAWaitWithoutAChoice) {
  Arena a;
  app::DebuggerControls controls(a.model);
  int decided = 0;
  controls.waitStarted([&] { ++decided; });
  controls.halted();
  EXPECT_EQ(decided, 1);
  EXPECT_EQ(controls.outcome(), vm::DebugChoice::Halt);
  EXPECT_FALSE(controls.waiting());

  controls.waitStarted([&] { ++decided; });
  controls.step();
  // Ignored, as step has already decided this wait; chronon then replaces step and is told as
  // well. That makes three: one from the first wait and two from this one.
  controls.halted();
  controls.chronon();
  EXPECT_EQ(decided, 3);
  EXPECT_EQ(controls.outcome(), vm::DebugChoice::Chronon);
  // Reading the outcome above closed the wait, so neither of these is told to anyone and the count
  // stays at 3.
  controls.step();
  controls.halted();
  EXPECT_EQ(decided, 3);
}

// Switching the DEBUG instruction off during a battle (Terminate, or its menu while the
// debugger waits) holds for the rest of that battle: the robot's next DEBUG does nothing.
TEST(Debugging, SwitchingDebugOffHoldsInTheBattleRunning) {
  const struct {
    const char* what;
    std::function<void(app::ArenaModel&, app::DebuggerControls&)> press;
  } cases[] = {
      {"Terminate", [](app::ArenaModel&, app::DebuggerControls& c) { c.terminate(); }},
      {"the menu, then Stop Debugging",
       [](app::ArenaModel& m, app::DebuggerControls& c) {
         app::perform(m, app::Command::DeactivateDebug);
         c.stopDebugging();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Arena a;
    a.model.settings().chooseSpeedMode(app::SpeedMode::Fast);
    a.model.settings().setDebugDeactivated(false);
    // No robot is chosen with Use Debugger here: the DEBUG instruction itself brings up the
    // debugger, once per round of the loop if it were left on. A single stop over some twenty
    // chronons shows that it stayed off.
    a.load(1, "Debugged", "loop: DEBUG SYNC loop JUMP");
    a.load(2, "Idle", "loop: SYNC loop JUMP");
    DebuggingWindow window(a.model, [&](app::DebuggerControls& controls, int) { c.press(a.model, controls); });
    ASSERT_TRUE(a.model.startBattle(window));
    for (int i = 0; i < 20 && a.model.stepBattle();) ++i;
    a.model.halt();
    while (a.model.stepBattle()) {
    }
    a.model.finishBattle();
    EXPECT_EQ(window.stops, 1);
    EXPECT_EQ(a.model.debugRobot(), 0);
    EXPECT_TRUE(a.model.settings().debugDeactivated());
  }
}

TEST(Debugging, HaltWhileTheDebuggerWaitsEndsTheBattleWithResults) {
  Arena a;
  a.model.settings().chooseSpeedMode(app::SpeedMode::Fast);
  a.load(1, "One", "loop: sync loop jump");
  a.load(2, "Two", "loop: sync loop jump");
  a.model.slots().nameLabelClicked(1);
  a.model.useDebugger();
  // Halts through the model instead of a debugger button. Halted inside a stop, the battle ends as
  // Stopped, whereas the cases above that halt between chronons end as ChrononLimit.
  DebuggingWindow window(a.model, [&](app::DebuggerControls&, int) { a.model.halt(); });
  ASSERT_TRUE(a.model.startBattle(window));
  EXPECT_FALSE(a.model.stepBattle());
  const arena::BattleResult result = a.model.finishBattle();
  EXPECT_EQ(result.end, arena::BattleEnd::Stopped);
  EXPECT_EQ(window.stops, 1);
  EXPECT_EQ(a.model.debugRobot(), 1);  // still debugged in the next battle
}

TEST(Debugging, ClosingTheWindowOutsideAStopEndsDebuggingAndKeepsItsPosition) {
  Arena a;
  a.load(1, "One", "loop: sync loop jump");
  a.model.slots().nameLabelClicked(1);
  a.model.useDebugger();
  // No wait is ever started on these controls, which is the state of a debugger window that is
  // open between stops.
  app::DebuggerControls controls(a.model);
  controls.moved(412);
  controls.stopDebugging();
  EXPECT_EQ(a.model.debugRobot(), 0);
  EXPECT_EQ(controls.position(), 412);
  // The position is held in the preferences too, not only in the controls, which go away with
  // their window.
  EXPECT_EQ(a.model.preferences().debuggerPosition(), 412);
}

}  // namespace
}  // namespace brakmor::test
