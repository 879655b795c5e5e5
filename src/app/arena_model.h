#pragma once
// The arena window's model: the robot slots, the preferences and menus, the values kept
// across battles, and the Battle operation. The game window draws it and forwards clicks
// and keys; the tournament drivers use it as they would use the window.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/history_view.h"
#include "app/robot_slots.h"
#include "app/arena_settings.h"
#include "app/battle_keeper.h"
#include "arena/battle.h"
#include "host/preferences.h"
#include "host/program_folder.h"
#include "host/prompter.h"

namespace brakmor::app {

class ArenaModel {
 public:
  // Opens the preferences and applies them; the random source is seeded from the clock
  // unless a seed is given.
  ArenaModel(host::Prompter& prompter, host::ProgramFolder folder, std::optional<std::uint64_t> seed = std::nullopt);

  ArenaModel(const ArenaModel&) = delete;
  ArenaModel& operator=(const ArenaModel&) = delete;

  // The program's arguments: a robot file for slot 1 (or several for slots 1, 2, ...).
  void start(const std::vector<std::string>& arguments);

  host::Prompter& prompter() { return prompter_; }
  RobotSlots& slots() { return slots_; }
  ArenaSettings& settings() { return settings_; }
  host::Preferences& preferences() { return preferences_; }
  vm::KeptAcrossBattles& kept() { return kept_; }
  const host::ProgramFolder& folder() const { return folder_; }

  // The Battle button, for a window that steps the battle from its event loop: set-up,
  // then one chronon per call, then the record. While the battle runs the button reads
  // "Halt" and the File, Arena and View menus are off. startBattle is false when the
  // battle could not start (a robot file could not be read) or one is running already.
  bool startBattle(vm::BattleObserver& observer = vm::noObserver(), bool unattended = false);
  // One chronon, with the speed and sound menus as they are now. False once the battle is
  // over (limit reached, halted, or ended by the player's answer to a question).
  bool stepBattle();
  // Scores and records the battle that stepBattle ended.
  arena::BattleResult finishBattle();

  // The whole battle at once: the Battle button for callers that need not keep a window
  // alive in between (tests, the unattended drivers). Pressed while a battle runs (from
  // the observer) it halts instead and returns nothing.
  std::optional<arena::BattleResult> battle(vm::BattleObserver& observer = vm::noObserver(),
                                            bool unattended = false);
  void halt();

  // Arena -> "Pause" (P): a displayed battle freezes between chronons until the same command
  // resumes it. Halt still ends a paused battle. Only a battle being drawn can be paused:
  // one without display has nothing to look at.
  bool pauseAvailable() const { return running_ && !over_ && battleSettings_.display; }
  bool paused() const { return paused_; }
  void togglePause() {
    if (pauseAvailable()) paused_ = !paused_;
  }
  std::string pauseCaption() const { return paused_ ? "Resume" : "Pause"; }

  // --- Tournaments and test runs ---------------------------------------------------------
  // From Run! to the end of the run the button reads "Stop Tournament" and the File, Arena
  // and View menus stay off, between battles too.
  // A team run hides the slots' points and captions while it lasts. A run's battles are
  // unattended and put other robots in the slots, so the debugged robot's marker would point
  // at a robot nobody debugs: debugging ends with the run's start.
  void beginRun(bool teams = false) {
    runInProgress_ = true;
    slots_.setTeamRun(teams);
    endDebugging();
  }
  void endRun() {
    runInProgress_ = false;
    slots_.setTeamRun(false);
  }
  bool runInProgress() const { return runInProgress_; }
  // The seed of a run, drawn from the arena's random numbers: a model made with a seed
  // starts the same runs.
  std::uint64_t runSeed();
  // A battle of a run, shown here: the slots are filled with the run's robot files (for
  // the names, pictures and sounds), but the run's entries fight with the run's kept values
  // and random numbers and under its rules; display, sound and pacing follow the menus.
  // Stepped and finished like the Battle button's battle. False when a file could not be
  // read again (the player was told).
  bool startRunBattle(std::span<const vm::RobotEntry> robots, std::span<const std::filesystem::path> files,
                      const vm::BattleSettings& rules, vm::KeptAcrossBattles& kept, vm::Random& random,
                      vm::BattleObserver& observer);
  // Halt was pressed in the running battle: the debugger's wait ends on it.
  bool haltPressed() const { return haltPressed_; }
  // A chronon is running (the debugger may be waiting inside it): nothing may step the
  // battle again until it returns.
  bool insideChronon() const { return battle_ && battle_->inChronon(); }
  bool battleRunning() const { return running_; }
  std::string battleButtonCaption() const {
    return runInProgress_ ? "Stop Tournament" : battleRunning() ? "Halt" : "Battle";
  }
  bool menusEnabled() const { return !battleRunning() && !runInProgress_; }
  // The battle running or last run, for drawing and dragging; null before the first.
  vm::BattleState* battleState() { return battle_ ? &battle_->state() : nullptr; }
  // The icons and sounds of the battle's robots, in slot order.
  const std::vector<record::BattleResources>& battleResources() const { return resources_; }
  // The record of the last battle shown, File -> "Save Battle Record" and the kept records.
  BattleKeeper& battleRecords() { return records_; }
  void saveBattleRecord() {
    if (menusEnabled()) records_.save();
  }

  // "Repeat Battle": the battle menu's check mark, which also stops loading a robot from
  // resetting the history.
  void setRepeatBattle(bool on) {
    if (!menusEnabled()) return;
    settings_.setRepeatBattle(on);
    slots_.setRepeatBattle(on);
  }
  // "Set Game Speed" of the Arena menu.
  void setGameSpeed() {
    if (menusEnabled()) settings_.setGameSpeed();
  }

  // "Reset History": every points total and history entry back to 0.
  void resetHistory();

  // "Show History": the window's figures, or nothing after the message that slot 1 is empty.
  std::optional<HistoryView> showHistory();

  // "Choose Color": the background of the arena and the chronon display.
  void chooseColour();
  std::int32_t backgroundColour() const { return preferences_.backgroundColour(); }

  // "Change Resolution": the switch between the desktop's mode and 640x480. Switching the
  // display mode is left to the platform; the model keeps the state and the caption.
  void changeResolution() { resolutionChanged_ = !resolutionChanged_; }
  bool resolutionChanged() const { return resolutionChanged_; }
  std::string changeResolutionCaption() const {
    return resolutionChanged_ ? "Change Back" : "Change Resolution";
  }

  // "About Brakmor 5" and "Known Bugs".
  void about();
  void knownBugs();
  // "Help" and "Tutorial": the pages the system viewer opens.
  std::filesystem::path helpPage() const { return folder_.page("Help.htm"); }
  std::filesystem::path tutorialPage() const { return folder_.page("Tutorial.htm"); }

  // "Use Debugger": the selected robot becomes the debugged robot, or stops being it; with
  // no robot selected nobody is debugged. A battle without display has no debugger, so
  // that speed gives way to Normal.
  void useDebugger();
  // "Deactivate the "Debug" inst", from its menu or Terminate: in force at once, in the
  // battle running too.
  void setDebugDeactivated(bool on);
  // Stop Debugging, Terminate, or the debugger window closed.
  void endDebugging() { kept_.debugRobot = 0; }
  // The slot whose robot is debugged (its marker shows), 0 for none.
  int debugRobot() const { return kept_.debugRobot; }

  // After a battle abandoned for the code editor: the instruction it is to select
  // (counted from 1), 0 otherwise. The selected slot is the faulty robot's.
  std::int32_t gotoInstNr() const { return gotoInstNr_; }

 private:
  void showTotals();
  bool beginBattle(std::span<const vm::RobotEntry> entries, std::span<const std::filesystem::path> files,
                   vm::KeptAcrossBattles& kept, vm::Random& random, vm::BattleObserver& observer);

  host::Prompter& prompter_;
  host::ProgramFolder folder_;
  host::Preferences preferences_;
  ArenaSettings settings_;
  vm::KeptAcrossBattles kept_;
  vm::KeptAcrossBattles* battleKept_ = &kept_;  // the run's during a run's battle
  RobotSlots slots_;
  vm::Random random_;
  BattleKeeper records_;  // outlives the battle, which holds its recorder
  std::unique_ptr<arena::Battle> battle_;
  std::vector<record::BattleResources> resources_;
  vm::BattleSettings battleSettings_;
  arena::BattleEnd end_ = arena::BattleEnd::ChrononLimit;
  bool running_ = false;
  bool over_ = false;  // stepBattle has ended the battle; finishBattle is to come
  bool haltPressed_ = false;
  bool paused_ = false;
  std::int32_t gotoInstNr_ = 0;
  bool resolutionChanged_ = false;
  bool runInProgress_ = false;
};

}  // namespace brakmor::app
