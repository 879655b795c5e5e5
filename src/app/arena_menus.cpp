/*
 * Answers what the arena window's menus show for each command (caption, check mark, enabled or
 * not) and carries a chosen command out. The rows of kArenaMenus describe the items, and the
 * changing state is read from ArenaModel at each call, so nothing is cached here. A row may name a
 * getter and setter of the preferences; such switches are handled generically, while other
 * commands go through the switches below. perform acts on the model and returns whether the
 * window, page or quit named by the item's opens field should follow.
 */
#include "app/arena_menus.h"

#include <algorithm>
#include <stdexcept>

namespace brakmor::app {

namespace {

// An empty result means the command is no speed mode, which lets menuChecked and perform treat all
// the modes in one step and go on with other commands.
std::optional<SpeedMode> speedModeOf(Command command) {
  switch (command) {
    case Command::Slowest: return SpeedMode::Slowest;
    case Command::Slower: return SpeedMode::Slower;
    case Command::Slow: return SpeedMode::Slow;
    case Command::Normal: return SpeedMode::Normal;
    case Command::Fast: return SpeedMode::Fast;
    case Command::AutoRedrawFast: return SpeedMode::AutoRedrawFast;
    case Command::NoDisplay: return SpeedMode::NoDisplay;
    default: return std::nullopt;
  }
}

std::optional<ZoomStep> zoomStepOf(Command command) {
  switch (command) {
    case Command::ZoomIn: return ZoomStep::In;
    case Command::ZoomOut: return ZoomStep::Out;
    case Command::ActualSize: return ZoomStep::ActualSize;
    default: return std::nullopt;
  }
}

std::optional<EditingWindow> editingWindowOf(Opens opens) {
  switch (opens) {
    case Opens::DraftingBoard: return EditingWindow::DraftingBoard;
    case Opens::HardwareStore: return EditingWindow::HardwareStore;
    case Opens::IconFactory: return EditingWindow::IconFactory;
    case Opens::RecordingStudio: return EditingWindow::RecordingStudio;
    default: return std::nullopt;
  }
}

}  // namespace

// Each command passed here needs a row in the table; a missing one is a programming error, hence
// logic_error. With two rows for one command, the first would be used.
const MenuItem& menuItem(Command command) {
  const auto it = std::ranges::find(kArenaMenus, command, &MenuItem::command);
  if (it == kArenaMenus.end()) throw std::logic_error("a command without a menu item");
  return *it;
}

// Null when no item has the key. The test for 0 keeps a key of 0 from matching a row whose keypad
// field is 0.
const MenuItem* keypadItem(char key) {
  const auto it = std::ranges::find(kArenaMenus, key, &MenuItem::keypad);
  return key != 0 && it != kArenaMenus.end() ? &*it : nullptr;
}

std::string menuCaption(ArenaModel& model, const MenuItem& item) {
  switch (item.command) {
    case Command::Scoring: return model.settings().scoringCaption();
    case Command::ChangeResolution: return model.changeResolutionCaption();
    case Command::Pause: return model.pauseCaption();
    default: return std::string(item.caption);
  }
}

// A stored preference decides first, then the speed mode, then the single cases; a command that
// none of them covers is unchecked.
bool menuChecked(ArenaModel& model, Command command) {
  const MenuItem& item = menuItem(command);
  if (item.stored.get) return (model.preferences().*item.stored.get)();
  const ArenaSettings& s = model.settings();
  if (const auto mode = speedModeOf(command)) return s.isChecked(*mode);
  switch (command) {
    case Command::ViewArena: return true;
    case Command::RepeatBattle: return s.repeatBattle();
    case Command::AutoNoSound: return s.autoNoSound();
    case Command::ShowMoveAndShootMessages: return s.showMoveAndShootMessages();
    case Command::DeactivateDebug: return s.debugDeactivated();
    default: return false;
  }
}

// A menu is open as long as at least one of its items is enabled; a name that no row carries gives
// false.
bool menuOpen(ArenaModel& model, std::string_view menu) {
  return std::ranges::any_of(kArenaMenus,
                             [&](const MenuItem& item) { return item.menu == menu && menuEnabled(model, item); });
}

// The order matters: Pause is settled before the lock test, so it depends on pauseAvailable alone
// even while the menus are disabled. A locked item is then refused before its own condition is
// looked at, and an item without a condition is enabled.
bool menuEnabled(ArenaModel& model, const MenuItem& item) {
  if (item.command == Command::Pause) return model.pauseAvailable();
  if (item.locked && !model.menusEnabled()) return false;
  // A zoom step is enabled only if it can be taken from the zoom now stored for the arena window,
  // the same value perform steps.
  if (const auto step = zoomStepOf(item.command))
    return canZoom(storedZoom(model.preferences(), kArenaWindowZoom), *step);
  const FileMenuState& file = model.slots().fileMenu();
  switch (item.command) {
    case Command::NewRobot: return file.newRobot;
    case Command::LoadRobot: return file.loadRobot;
    case Command::Duplicate: return file.duplicate;
    case Command::SaveRobotAs: return file.saveRobotAs;
    case Command::SaveBattleRecord: return model.battleRecords().canSave();
    case Command::Sounds: return model.settings().soundsEnabled();
    default: return true;
  }
}

bool perform(ArenaModel& model, Command command) {
  const MenuItem& item = menuItem(command);
  if (item.stored.set) {
    // A switch that is off (Sounds under Auto No Sound, Scoring during a battle) stays as it is.
    host::Preferences& prefs = model.preferences();
    if (menuEnabled(model, item)) (prefs.*item.stored.set)(!(prefs.*item.stored.get)());
    return false;
  }
  // For an editing window the slots alone decide, and their answer is returned at once; the lock
  // test at the end is not reached.
  if (const auto window = editingWindowOf(item.opens)) return model.slots().mayOpen(*window);
  if (const auto step = zoomStepOf(command)) {
    stepZoom(model.preferences(), kArenaWindowZoom, *step);
    return false;
  }
  ArenaSettings& s = model.settings();
  if (const auto mode = speedModeOf(command)) {
    s.chooseSpeedMode(*mode);
    return false;
  }
  RobotSlots& slots = model.slots();
  // Each case breaks rather than returns, so a command can act and still have something opened by
  // the return below. Commands that only open something fall to the default.
  switch (command) {
    case Command::NewRobot: slots.newRobot(); break;
    case Command::LoadRobot: slots.loadRobot(); break;
    case Command::Duplicate: slots.duplicate(); break;
    case Command::SaveRobotAs: slots.saveRobotAs(); break;
    case Command::Close: slots.close(); break;
    case Command::RenameRobot: slots.renameRobot(); break;
    case Command::DeleteRobot: slots.deleteRobot(); break;
    case Command::SaveBattleRecord: model.saveBattleRecord(); break;
    case Command::SetPassword: slots.setPassword(); break;
    case Command::NoTeam: slots.setTeam(0); break;
    case Command::Team1: slots.setTeam(1); break;
    case Command::Team2: slots.setTeam(2); break;
    case Command::Team3: slots.setTeam(3); break;
    case Command::ResetHistory: model.resetHistory(); break;
    // The setter takes the new state, so passing the opposite of the current one makes the item a
    // toggle.
    case Command::RepeatBattle: model.setRepeatBattle(!s.repeatBattle()); break;
    case Command::ChooseColor: model.chooseColour(); break;
    case Command::SetGameSpeed: model.setGameSpeed(); break;
    case Command::Pause: model.togglePause(); break;
    case Command::AutoNoSound: s.toggleAutoNoSound(); break;
    case Command::ChangeResolution: model.changeResolution(); break;
    case Command::ShowMoveAndShootMessages: s.setShowMoveAndShootMessages(!s.showMoveAndShootMessages()); break;
    case Command::DeactivateDebug: model.setDebugDeactivated(!s.debugDeactivated()); break;
    case Command::About: model.about(); break;
    case Command::KnownBugs: model.knownBugs(); break;
    case Command::UseDebugger: model.useDebugger(); break;
    default: break;
  }
  // Quit and the help pages are always there; the other windows (the history, a record,
  // the run set-ups) wait for the battle or run to end.
  if (item.opens == Opens::Quit) return true;
  // With the menus disabled, a locked item that opens a window gives false and an unlocked one
  // true; an item that opens nothing gives false either way.
  return item.opens != Opens::Nothing && (!item.locked || model.menusEnabled());
}

}  // namespace brakmor::app
