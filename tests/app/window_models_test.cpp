// What the arena window and its helpers show that the models decide, without widgets:
// pausing a battle, the Debug window between stops, dragging while the debugger follows a
// robot, the slots' displays in team runs, readable colours, the file dialogs' filters, and
// the menu table's stored check marks, locks and keypad keys.

#include <gtest/gtest.h>

#include <functional>

#include "app/arena_menus.h"
#include "app/arena_model.h"
#include "app/debugger_controls.h"
#include "app/robot_drag.h"
#include "app/workshop/recording_studio.h"
#include "host/temp_program_folder.h"
#include "lang/compiler.h"
#include "robotfile/robot_file.h"
#include "support/scripted_prompter.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;

// Discards each sound call, so a RecordingStudio can be built here without any audio device. The
// studio is handed it by reference, so the object is declared before the studio and outlives it.
struct SilentSound : app::SoundPort {
  void play(const robotfile::Bytes&) override {}
  void stop() override {}
};

// The model is built from the prompter and the program folder, so both must stay declared above
// it: members are constructed in that order and destroyed in reverse. Cases script dialog answers
// through prompter and reopen preferences through program.
struct Arena {
  TempProgramFolder program;
  ScriptedPrompter prompter;
  app::ArenaModel model{prompter, program.folder(), 11};

  // Slots 1..n hold robots that only wait.
  void fill(int n) {
    // Compiled once and shared by every slot. The assertions here leave fill alone, not the case
    // that called it, so after a failure the case runs on with fewer robots than it asked for.
    const lang::CompileResult idle = lang::CompileRobot("loop: sync loop jump", lang::CompileMode::Interactive);
    ASSERT_TRUE(idle.ok);
    robotfile::RobotFile robot;
    robot.machineCode.assign(idle.words.begin(), idle.words.end());
    robot.sourceBytes = idle.sourceToStore + "\r\n";
    fs::create_directories(program.folder().root() / "robots");
    for (int k = 1; k <= n; ++k) {
      // Each slot gets a file of its own: fill(2) writes robots/Idle1.BKR and robots/Idle2.BKR and
      // puts them in slots 1 and 2.
      const fs::path file = program.folder().root() / "robots" / ("Idle" + std::to_string(k) + ".BKR");
      robotfile::createRobotFile(file, robot);
      ASSERT_TRUE(model.slots().putRobot(k, file));
    }
  }
  const app::MenuItem& item(app::Command command) const {
    // Iterates by reference because the caller receives a reference to the table's own entry; a
    // copy made by the loop would be gone on return.
    for (const app::MenuItem& i : app::kArenaMenus)
      if (i.command == command) return i;
    // A command absent from the menu table ends the test with an exception, so callers can use the
    // result without checking it.
    throw std::out_of_range("no such item");
  }
};

// Each row pairs a description with a check that drives the model through the same menu calls the
// window would use. An ASSERT inside a check returns from that lambda only, so the rows after it
// still run.
TEST(WindowModels, EachCaseHoldsWithoutWidgets) {
  const struct {
    const char* what;
    std::function<void(Arena&)> check;
  } cases[] = {
      {"Pause freezes a displayed battle between chronons; Resume and Halt go on",
       [](Arena& a) {
         a.fill(2);
         // The speed must be a displayed one before the battle starts, since without display Pause
         // is ignored, as a later case shows.
         a.model.settings().chooseSpeedMode(app::SpeedMode::Normal);
         EXPECT_FALSE(app::menuEnabled(a.model, a.item(app::Command::Pause)));  // no battle yet
         ASSERT_TRUE(a.model.startBattle());
         ASSERT_TRUE(a.model.stepBattle());
         // Taken after one step, so the comparisons below are against a battle already under way.
         const std::int32_t at = a.model.battleState()->chronon;
         app::perform(a.model, app::Command::Pause);
         EXPECT_TRUE(a.model.paused());
         EXPECT_EQ(app::menuCaption(a.model, a.item(app::Command::Pause)), "Resume");
         // The battle locks the menus, but Arena stays open for its Pause item alone.
         EXPECT_TRUE(app::menuOpen(a.model, "Arena"));
         EXPECT_FALSE(app::menuOpen(a.model, "File"));
         EXPECT_TRUE(app::menuEnabled(a.model, a.item(app::Command::Pause)));
         EXPECT_FALSE(app::menuEnabled(a.model, a.item(app::Command::ResetHistory)));
         // A paused battle still returns true from stepBattle: the result says that the battle is
         // not over, not that a chronon passed. A loop that steps until false would therefore
         // never end while paused.
         for (int i = 0; i < 5; ++i) EXPECT_TRUE(a.model.stepBattle());
         EXPECT_EQ(a.model.battleState()->chronon, at);
         app::perform(a.model, app::Command::Pause);
         EXPECT_EQ(app::menuCaption(a.model, a.item(app::Command::Pause)), "Pause");
         ASSERT_TRUE(a.model.stepBattle());
         EXPECT_EQ(a.model.battleState()->chronon, at + 1);
         // Pausing again first makes halt act on a paused battle. It must clear the pause too, and
         // the next stepBattle then reports the end; finishBattle follows before the menus are
         // checked as unlocked.
         app::perform(a.model, app::Command::Pause);
         a.model.halt();  // Halt stays as it was: the battle ends
         EXPECT_FALSE(a.model.paused());
         EXPECT_FALSE(a.model.stepBattle());
         a.model.finishBattle();
         EXPECT_FALSE(app::menuEnabled(a.model, a.item(app::Command::Pause)));
         EXPECT_TRUE(app::menuOpen(a.model, "File"));
       }},
      {"Each stored check mark flips in the preference file alone, and a switched-off item stays as it is",
       [](Arena& a) {
         const host::Preferences& p = a.model.preferences();
         const struct {
           app::Command command;
           bool (host::Preferences::*stored)() const;
         } switches[] = {{app::Command::Sounds, &host::Preferences::sounds},
                         {app::Command::ChrononLimit, &host::Preferences::chrononLimit},
                         {app::Command::DisallowMoveAndShoot, &host::Preferences::disallowMoveAndShoot},
                         {app::Command::AllowOverload, &host::Preferences::allowOverload},
                         {app::Command::AutoChangeResolution, &host::Preferences::autoChangeResolution},
                         {app::Command::Scoring, &host::Preferences::legacyScoring}};
         for (const auto& s : switches) {
           // Compares with the value found rather than a fixed default, so the row holds whichever
           // way a switch starts out.
           const bool before = (p.*s.stored)();
           EXPECT_FALSE(app::perform(a.model, s.command));  // nothing to open
           EXPECT_NE((p.*s.stored)(), before);
           // Items without a check mark have no mark to compare, but their stored value is still
           // tested on both sides of this block.
           if (app::menuItem(s.command).checkable) {
             EXPECT_EQ(app::menuChecked(a.model, s.command), !before);
           }
           // A second object on the same folder shares only the file with the first, so this shows
           // that the flip was written at once and not just held in memory.
           host::Preferences reopened(a.program.folder());
           EXPECT_EQ((reopened.*s.stored)(), !before);
         }
         EXPECT_EQ(app::menuCaption(a.model, a.item(app::Command::Scoring)), "Scoring: Legacy (4.5.2)");
         // Sounds is off while Auto No Sound silences the fast modes; Scoring while a battle runs.
         a.model.settings().chooseSpeedMode(app::SpeedMode::Fast);
         // Guards the next check: with Auto No Sound off, Sounds would be free to flip and the
         // comparison would test nothing.
         ASSERT_TRUE(a.model.settings().autoNoSound());
         const bool sounds = p.sounds();
         app::perform(a.model, app::Command::Sounds);
         EXPECT_EQ(p.sounds(), sounds);
         a.fill(2);
         ASSERT_TRUE(a.model.startBattle());
         // The loop above left legacy scoring on, so an ignored command must leave it true; a flip
         // would make it false.
         app::perform(a.model, app::Command::Scoring);
         EXPECT_TRUE(p.legacyScoring());
         // Nor does a locked item open its window during a battle; Quit always closes.
         EXPECT_FALSE(app::perform(a.model, app::Command::ShowHistory));
         // A true result tells the caller that there is something to open or close. The switches
         // return false even when they work, and so does a locked item.
         EXPECT_TRUE(app::perform(a.model, app::Command::Quit));
         a.model.halt();
         // After halt the battle is stepped until it reports its end, and only then finished.
         // ShowHistory, refused a few lines earlier, is accepted once that is done.
         while (a.model.stepBattle()) {
         }
         a.model.finishBattle();
         EXPECT_TRUE(app::perform(a.model, app::Command::ShowHistory));
       }},
      {"View's zoom steps by one between 1x and 4x, Actual Size returns to 1x, each step is kept at once, and it "
       "works during a battle; a stored zoom outside 1..4 is the actual size",
       [](Arena& a) {
         host::Preferences& p = a.model.preferences();
         EXPECT_EQ(p.arenaZoom(), 1);  // a first start
         // Each row gives a command and the zoom expected after it, starting from 1. Zooming out
         // at 1 and in at 4 changes nothing, and the last row leaves 2, which is why the step
         // during the battle below yields 3.
         const struct {
           app::Command command;
           int zoom;
         } steps[] = {{app::Command::ZoomOut, 1},    {app::Command::ZoomIn, 2}, {app::Command::ZoomIn, 3},
                      {app::Command::ZoomIn, 4},     {app::Command::ZoomIn, 4}, {app::Command::ZoomOut, 3},
                      {app::Command::ActualSize, 1}, {app::Command::ZoomIn, 2}};
         for (const auto& s : steps) {
           EXPECT_FALSE(app::perform(a.model, s.command));
           EXPECT_EQ(host::Preferences(a.program.folder()).arenaZoom(), s.zoom);
           EXPECT_EQ(app::menuEnabled(a.model, a.item(app::Command::ZoomIn)), s.zoom < app::kMaxZoom);
           EXPECT_EQ(app::menuEnabled(a.model, a.item(app::Command::ZoomOut)), s.zoom > app::kMinZoom);
         }
         EXPECT_EQ(p.replayZoom(), 1);  // the replay window keeps its own
         a.fill(2);
         ASSERT_TRUE(a.model.startBattle());
         EXPECT_TRUE(app::menuOpen(a.model, "View"));
         // An open menu does not free all its items: View opens in battle for the zoom, while the
         // Drafting Board stays locked.
         EXPECT_FALSE(app::menuEnabled(a.model, a.item(app::Command::DraftingBoard)));
         app::perform(a.model, app::Command::ZoomIn);
         EXPECT_EQ(p.arenaZoom(), 3);
         // The setter takes these values as they are, and the range is applied on reading. With 5
         // stored, the zoom reads as 1 and a step in gives 2, not 6 and not the limit 4; 32767 is
         // the largest value the type holds.
         for (const std::int16_t stored : {0, -1, 5, 32767}) {
           p.setArenaZoom(stored);
           EXPECT_EQ(app::storedZoom(p, app::kArenaWindowZoom), 1) << stored;
           EXPECT_TRUE(app::menuEnabled(a.model, a.item(app::Command::ZoomIn)));
           EXPECT_EQ(app::stepZoom(p, app::kArenaWindowZoom, app::ZoomStep::In), 2) << stored;
         }
       }},
      {"The keypad's team keys are the Arena menu's team items",
       [](Arena&) {
         for (const auto& [key, command] : {std::pair{'0', app::Command::NoTeam}, std::pair{'1', app::Command::Team1},
                                           std::pair{'2', app::Command::Team2}, std::pair{'3', app::Command::Team3}}) {
           ASSERT_NE(app::keypadItem(key), nullptr);
           EXPECT_EQ(app::keypadItem(key)->command, command);
         }
         EXPECT_EQ(app::keypadItem('4'), nullptr);
         // This is the character with code zero, not the digit '0', which maps to No Team above.
         EXPECT_EQ(app::keypadItem(0), nullptr);
       }},
      {"A battle without display has nothing to pause",
       [](Arena& a) {
         a.fill(2);
         a.model.settings().chooseSpeedMode(app::SpeedMode::NoDisplay);
         ASSERT_TRUE(a.model.startBattle());
         app::perform(a.model, app::Command::Pause);
         EXPECT_FALSE(a.model.paused());
         EXPECT_FALSE(app::menuOpen(a.model, "Arena"));
         ASSERT_TRUE(a.model.stepBattle());
         // One step reaches chronon 1, so the ignored Pause did not hold the battle back.
         EXPECT_EQ(a.model.battleState()->chronon, 1);
       }},
      {"Stop Debugging at a stop takes the marker off at once; the Debug window then idles or closes",
       [](Arena& a) {
         a.fill(2);
         // The robot has to be selected first, because UseDebugger acts on the selected slot.
         a.model.slots().nameLabelClicked(2);
         app::perform(a.model, app::Command::UseDebugger);
         app::DebuggerControls controls(a.model);
         using Shows = app::DebuggerControls::Shows;
         EXPECT_EQ(controls.shows(), Shows::Idle);  // between battles Step has nothing to do
         // Reports a debugger stop directly, so the case needs no running battle.
         controls.waitStarted();
         EXPECT_EQ(controls.shows(), Shows::Stop);
         controls.stopDebugging();
         EXPECT_EQ(a.model.debugRobot(), 0);  // before the battle has gone on
         EXPECT_EQ(controls.outcome(), vm::DebugChoice::StopDebugging);
         EXPECT_EQ(controls.shows(), Shows::Closed);
         app::perform(a.model, app::Command::UseDebugger);
         EXPECT_EQ(controls.shows(), Shows::Idle);
         app::perform(a.model, app::Command::UseDebugger);  // Ctrl+B again: nobody debugged
         EXPECT_EQ(controls.shows(), Shows::Closed);
       }},
      {"Dragging while the debugger follows a robot blanks, redraws and moves its position lines",
       [](Arena&) {
         using app::dragShows;
         // The first argument is the debugged slot, 0 for nobody; the second says whether a battle
         // is on and the third whether it is paused. The last combination shows that without a
         // battle neither a debugged robot nor the pause flag has any effect.
         const app::DragShows debugging = dragShows(2, true, false), paused = dragShows(0, true, true),
                              running = dragShows(0, true, false), between = dragShows(2, false, true);
         EXPECT_TRUE(debugging.blankOnPress && debugging.redrawOnRelease && debugging.openDebugger);
         EXPECT_TRUE(!paused.blankOnPress && paused.redrawOnRelease && !paused.openDebugger);
         EXPECT_TRUE(!running.blankOnPress && !running.redrawOnRelease && !running.openDebugger);
         EXPECT_TRUE(!between.blankOnPress && !between.redrawOnRelease && !between.openDebugger);
         // "Speedx 1" is there because it also contains "x 1": only the lines that are the
         // position itself may change.
         std::vector<std::string> lines = {"Debugging Tank", "Chronon = 3", "Look 0", "x 10", "y 20", "Speedx 1"};
         app::movePositionLines(lines, 150, 160);
         EXPECT_EQ(lines,
                   (std::vector<std::string>{"Debugging Tank", "Chronon = 3", "Look 0", "x 150", "y 160", "Speedx 1"}));
       }},
      {"A team run hides the points and the captions of every slot until it ends",
       [](Arena& a) {
         a.fill(3);
         const app::SlotDisplays all{true, true, true, true}, figures{true, true, false, false}, none{};
         a.model.beginRun(true);
         EXPECT_EQ(a.model.slots().displays(1), figures);
         EXPECT_EQ(a.model.slots().displays(3), figures);
         // Slot 4 was left empty by fill(3), so it displays nothing whether or not a run is on.
         EXPECT_EQ(a.model.slots().displays(4), none);
         a.model.endRun();
         EXPECT_EQ(a.model.slots().displays(1), all);
         a.model.beginRun(false);
         EXPECT_EQ(a.model.slots().displays(2), all);
         a.model.endRun();
       }},
      {"Team labels and captions read on any background the player chooses",
       [](Arena&) {
         // The list includes 128,128,255, the very colour Team 1 has on black; unchanged, that
         // label would have a contrast of 1 and vanish.
         const app::Rgb backgrounds[] = {{192, 192, 192}, {255, 255, 255}, {0, 0, 0},   {0, 0, 128},
                                         {128, 128, 128}, {128, 128, 255}, {0, 255, 0}, {255, 0, 0}};
         for (const app::Rgb& bg : backgrounds) {
           for (int team = 1; team <= 3; ++team)
             EXPECT_GE(app::contrastRatio(app::teamLabel(team, bg).colour, bg), app::kReadableContrast)
                 << "team " << team << " on " << bg.r << "," << bg.g << "," << bg.b;
           EXPECT_GE(app::contrastRatio(app::textColourOn(bg), bg), app::kReadableContrast);
         }
         // On the default grey Team 1 is a darker blue, still blue; a readable colour stays.
         const app::Rgb team1 = app::teamLabel(1, {192, 192, 192}).colour;
         // Equal red and green with blue well above them is what keeps the darkened colour
         // recognisably blue.
         EXPECT_GT(team1.b, team1.r + 50);
         EXPECT_EQ(team1.r, team1.g);
         EXPECT_EQ(app::teamLabel(1, {0, 0, 0}).colour, (app::Rgb{128, 128, 255}));
         EXPECT_EQ(app::teamLabel(0, {192, 192, 192}).text, "");
         // Black on white is the extreme of the ratio: (1 + 0.05) / (0 + 0.05) = 21.
         EXPECT_NEAR(app::contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
       }},
      {"File dialogs offer their filters as written",
       [](Arena& a) {
         a.fill(1);
         a.model.slots().nameLabelClicked(1);
         // One answer for each dialog, in the order of the calls below: load, new, then the
         // studio's choose. An empty answer is a cancel, so no file has to exist and choose
         // returns false.
         a.prompter.chosen = {std::nullopt, std::nullopt, std::nullopt};
         a.model.slots().loadRobot();
         a.model.slots().newRobot();
         SilentSound sound;
         app::RecordingStudio studio(a.prompter, a.model.slots(), sound);
         ASSERT_TRUE(studio.opened());
         EXPECT_FALSE(studio.choose(4));
         // Stops here if a dialog was not shown, before the indexing below could run past the end.
         ASSERT_EQ(a.prompter.dialogs.size(), 3u);
         EXPECT_EQ(a.prompter.dialogs[0].filter, "Robots|*.BKR|All Files|*.*|");
         EXPECT_EQ(a.prompter.dialogs[1].filter, "Robot|*.BKR|");
         EXPECT_EQ(a.prompter.dialogs[2].title, "Please choose a sound for your robot");
         EXPECT_EQ(a.prompter.dialogs[2].filter, "Windows Wave|*.wav|");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder, preference file and model for each row, so switches flipped by one case cannot
    // reach the next; the zoom case relies on this for its first start at 1.
    Arena a;
    c.check(a);
  }
}

}  // namespace
}  // namespace brakmor::test
