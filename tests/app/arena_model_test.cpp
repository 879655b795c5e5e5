// The arena model's Battle operation, Halt, Show History and Reset History, with robots
// loaded into its slots from robot files.

#include "app/arena_model.h"

#include <gtest/gtest.h>

#include "app/temp_program_folder.h"
#include "lang/compiler.h"
#include "robotfile/robot_file.h"
#include "support/robot_test.h"
#include "support/scripted_prompter.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;

// A robot file compiled from source text.
fs::path writeRobot(const fs::path& folder, const std::string& name, const std::string& source) {
  const lang::CompileResult compiled = lang::CompileRobot(source, lang::CompileMode::Interactive);
  EXPECT_TRUE(compiled.ok) << source;
  robotfile::RobotFile robot;
  robot.machineCode.assign(compiled.words.begin(), compiled.words.end());
  robot.sourceBytes = compiled.sourceToStore + "\r\n";
  fs::create_directories(folder);
  const fs::path file = folder / (name + ".BKR");
  robotfile::createRobotFile(file, robot);
  return file;
}

struct Arena {
  TempProgramFolder program;
  ScriptedPrompter prompter;
  app::ArenaModel model{prompter, program.folder(), 7};

  Arena() {
    model.settings().chooseSpeedMode(app::SpeedMode::NoDisplay);
  }
  void load(int k, const std::string& name, const std::string& source) {
    ASSERT_TRUE(model.slots().putRobot(k, writeRobot(program.folder().root() / "robots", name, source)));
  }
};

// Watches the arena model from inside its battle, as a window would.
class Window : public RecordingObserver {
 public:
  explicit Window(app::ArenaModel& model) : model_(model) {}
  int haltAt = -1;
  int chronons = 0;
  std::string caption;
  bool menus = true;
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
  EXPECT_EQ(a.model.kept().history[1][1], 1);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(a.model.slots().slot(k).pointsShown, a.model.kept().pointsTotal[k]);
    EXPECT_EQ(a.model.slots().slot(k).energyShown, result->robots[k].energy);
  }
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
  a.model.slots().nameLabelClicked(1);
  a.model.slots().close();
  EXPECT_EQ(a.model.slots().slot(2).name, "C");
  EXPECT_EQ(a.model.slots().slot(2).pointsShown, 5);
  const auto result = a.model.battle();
  ASSERT_TRUE(result);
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
  EXPECT_EQ(result->chronons, 51);
}

TEST(ArenaModel, TheSpeedModeChoosesTheEngine) {
  for (const auto mode : {app::SpeedMode::NoDisplay, app::SpeedMode::Fast}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Arena a;
    a.model.settings().chooseSpeedMode(mode);
    a.load(1, "Idle", "loop: SYNC loop JUMP");
    Window window(a.model);
    window.haltAt = 3;
    a.model.battle(window);
    EXPECT_EQ(window.chrononsShown > 0, mode == app::SpeedMode::Fast);
  }
}

TEST(ArenaModel, ABattleLeftForTheEditorSelectsTheFaultyRobot) {
  Arena a;
  a.model.settings().chooseSpeedMode(app::SpeedMode::Normal);
  a.load(1, "Idle", "loop: SYNC loop JUMP");
  a.load(2, "Crasher", "SYNC 1 DROP DROP");
  Window window(a.model);
  window.errorAnswers.push_back(vm::ErrorAnswer::ShowInEditor);
  const auto result = a.model.battle(window);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, arena::BattleEnd::Abandoned);
  EXPECT_EQ(a.model.slots().selectedRobot(), 2);
  EXPECT_EQ(a.model.gotoInstNr(), 4);
  EXPECT_EQ(a.model.kept().history[1][1], 0);  // nothing recorded
}

TEST(ArenaModel, AFirstStartHasUsableSettingsAndALaterStartKeepsTheChoices) {
  TempProgramFolder program;
  ScriptedPrompter prompter;
  {
    app::ArenaModel first(prompter, program.folder(), 1);
    const vm::BattleSettings s = first.settings().battleSettings();
    EXPECT_EQ(s.chrononLimit, 1500);
    EXPECT_TRUE(s.soundsOn);
    EXPECT_TRUE(first.settings().autoNoSound());
    EXPECT_TRUE(first.settings().isChecked(app::SpeedMode::Normal));
    first.settings().setChrononLimit(false);
  }
  app::ArenaModel later(prompter, program.folder(), 1);
  EXPECT_EQ(later.settings().battleSettings().chrononLimit, vm::kNoChrononLimit);
  EXPECT_TRUE(later.settings().soundsChecked());
  EXPECT_TRUE(prompter.messages.empty());
}

TEST(ArenaModel, ColourResolutionAboutAndHelp) {
  Arena a;
  a.prompter.colours = {0x00123456, std::nullopt};
  a.model.chooseColour();
  EXPECT_EQ(a.model.backgroundColour(), 0x00123456);
  EXPECT_EQ(a.model.preferences().backgroundColour(), 0x00123456);
  a.model.chooseColour();  // cancelled: the colour stays
  EXPECT_EQ(a.model.backgroundColour(), 0x00123456);

  EXPECT_EQ(a.model.changeResolutionCaption(), "Change Resolution");
  a.model.changeResolution();
  EXPECT_EQ(a.model.changeResolutionCaption(), "Change Back");
  a.model.changeResolution();
  EXPECT_FALSE(a.model.resolutionChanged());

  a.model.about();
  a.model.knownBugs();
  ASSERT_EQ(a.prompter.messages.size(), 2u);
  EXPECT_EQ(a.prompter.messages[0].title, "Brakmor 5 for Windows.");
  EXPECT_EQ(a.prompter.messages[0].text.rfind("Version 5.0.0", 0), 0u);
  EXPECT_EQ(a.prompter.messages[1].title, "Know Bugs");
  EXPECT_EQ(a.model.helpPage(), a.program.folder().root() / "Help.htm");
  EXPECT_EQ(a.model.tutorialPage(), a.program.folder().root() / "Tutorial.htm");
}

TEST(ArenaModel, ShowHistory) {
  Arena a;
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
