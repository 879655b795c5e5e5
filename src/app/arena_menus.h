#pragma once
// The arena window's menus, declared once: every item with its menu, caption, shortcut,
// command, whether a battle locks it, the window it opens, the stored switch it flips and
// its keypad key. The window builds its menu bar from this table and forwards each command
// here; which items are checked, enabled and how they read come from the model.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/arena_model.h"
#include "app/arena_zoom.h"

namespace brakmor::app {

enum class Command {
  NewRobot, LoadRobot, Duplicate, SaveRobotAs, Close, RenameRobot, DeleteRobot, OpenBattleRecord, SaveBattleRecord, Quit,
  ViewArena, DraftingBoard, HardwareStore, IconFactory, RecordingStudio, SetPassword, ZoomIn, ZoomOut, ActualSize,
  NoTeam, Team1, Team2, Team3, ResetHistory, ShowHistory, RepeatBattle, Tournament, TestRobot,
  Scoring, ChooseColor, SetGameSpeed, Pause,
  Fast, Normal, Slow, Slower, Slowest, AutoRedrawFast, NoDisplay,
  Sounds, ChrononLimit, DisallowMoveAndShoot, AllowOverload, AutoNoSound, AutoChangeResolution,
  ChangeResolution, ShowMoveAndShootMessages, DeactivateDebug, KeepBattleRecords,
  Help, Tutorial, About, KnownBugs, UseDebugger,
};

// What the window opens once the model has done its part of a command.
enum class Opens {
  Nothing,
  History,          // the history window with the model's figures
  BattleRecord,     // the file dialog, then the replay window
  DraftingBoard,    // the selected robot's windows, from this one on
  HardwareStore,
  IconFactory,
  RecordingStudio,
  Tournament,       // the set-up windows of a run
  TestRun,
  HelpPage,         // the system viewer on the page the model names
  TutorialPage,
  Quit,             // the window closes, and the program with it
};

// F1..F5: the arena and the selected robot's four windows, in every window that has them.
struct RobotWindowKey {
  std::string_view key;
  std::string_view caption;
  std::optional<EditingWindow> window;  // nothing: back to the arena
};
inline constexpr std::array kRobotWindowKeys{
    RobotWindowKey{"F1", "Arena", std::nullopt},
    RobotWindowKey{"F2", "Drafting Board", EditingWindow::DraftingBoard},
    RobotWindowKey{"F3", "Hardware Store", EditingWindow::HardwareStore},
    RobotWindowKey{"F4", "Icon Factory", EditingWindow::IconFactory},
    RobotWindowKey{"F5", "Recording Studio", EditingWindow::RecordingStudio},
};

// A check mark kept in the preference file and nowhere else: the item shows it and flips it.
struct StoredSwitch {
  bool (host::Preferences::*get)() const = nullptr;
  void (host::Preferences::*set)(bool) = nullptr;
};

struct MenuItem {
  std::string_view menu;
  std::string_view submenu;  // empty for an item of the menu itself
  std::string_view caption;  // as first shown; see menuCaption for the ones that change
  std::string_view shortcut; // in the portable text form "Ctrl+N", "Shift+Del"; alternatives joined by "; "
  Command command;
  bool checkable;
  bool locked;               // off while a battle runs, and from Run! to the end of a run
  Opens opens = Opens::Nothing;
  StoredSwitch stored = {};
  char keypad = 0;           // the keypad key on the Battle button that does the same
  bool startsGroup = false;  // a separator above it
};

namespace menu_rows {
constexpr MenuItem view(std::size_t i, Command command, bool checkable, Opens opens) {
  return {"View", "", kRobotWindowKeys[i].caption, kRobotWindowKeys[i].key, command, checkable, true, opens};
}
// The arena's size can change while a battle runs: the zoom items stay open.
constexpr MenuItem zoom(std::size_t i, Command command) {
  return {"View", "",    kZoomItems[i].caption, kZoomItems[i].shortcuts, command, false, false, Opens::Nothing, {},
          0,      i == 0};
}
constexpr StoredSwitch stored(bool (host::Preferences::*get)() const, void (host::Preferences::*set)(bool)) {
  return {get, set};
}
using P = host::Preferences;
}  // namespace menu_rows

inline constexpr std::array kArenaMenus{
    MenuItem{"File", "", "New Robot", "Ctrl+N", Command::NewRobot, false, true},
    MenuItem{"File", "", "Load Robot", "Ctrl+O", Command::LoadRobot, false, true},
    MenuItem{"File", "", "Duplicate", "Ctrl+D", Command::Duplicate, false, true},
    MenuItem{"File", "", "Save Robot As", "Ctrl+A", Command::SaveRobotAs, false, true},
    MenuItem{"File", "", "Close", "Ctrl+W", Command::Close, false, true},
    MenuItem{"File", "", "Rename Robot", "Ctrl+C", Command::RenameRobot, false, true},
    MenuItem{"File", "", "Delete Robot", "Shift+Del", Command::DeleteRobot, false, true},
    MenuItem{"File", "", "Open Battle Record", "Ctrl+Shift+O", Command::OpenBattleRecord, false, true, Opens::BattleRecord},
    MenuItem{"File", "", "Save Battle Record", "Ctrl+Shift+S", Command::SaveBattleRecord, false, true},
    MenuItem{"File", "", "Quit", "Ctrl+Q", Command::Quit, false, true, Opens::Quit},
    menu_rows::view(0, Command::ViewArena, true, Opens::Nothing),
    menu_rows::view(1, Command::DraftingBoard, false, Opens::DraftingBoard),
    menu_rows::view(2, Command::HardwareStore, false, Opens::HardwareStore),
    menu_rows::view(3, Command::IconFactory, false, Opens::IconFactory),
    menu_rows::view(4, Command::RecordingStudio, false, Opens::RecordingStudio),
    MenuItem{"View", "", "Set Password", "", Command::SetPassword, false, true},
    menu_rows::zoom(0, Command::ZoomIn),
    menu_rows::zoom(1, Command::ZoomOut),
    menu_rows::zoom(2, Command::ActualSize),
    MenuItem{"Arena", "", "No Team", "Shift+F4", Command::NoTeam, false, true, Opens::Nothing, {}, '0'},
    MenuItem{"Arena", "", "Team 1", "Shift+F1", Command::Team1, false, true, Opens::Nothing, {}, '1'},
    MenuItem{"Arena", "", "Team 2", "Shift+F2", Command::Team2, false, true, Opens::Nothing, {}, '2'},
    MenuItem{"Arena", "", "Team 3", "Shift+F3", Command::Team3, false, true, Opens::Nothing, {}, '3'},
    MenuItem{"Arena", "", "Reset History", "Del", Command::ResetHistory, false, true},
    MenuItem{"Arena", "", "Show History", "Ctrl+H", Command::ShowHistory, false, true, Opens::History},
    MenuItem{"Arena", "", "Repeat Battle", "Ctrl+R", Command::RepeatBattle, true, true},
    MenuItem{"Arena", "", "Tournament", "Ctrl+T", Command::Tournament, false, true, Opens::Tournament},
    MenuItem{"Arena", "", "Test Robot", "Ctrl+Y", Command::TestRobot, false, true, Opens::TestRun},
    MenuItem{"Arena", "", "Scoring: Standard", "", Command::Scoring, false, true, Opens::Nothing,
             menu_rows::stored(&menu_rows::P::legacyScoring, &menu_rows::P::setLegacyScoring)},
    MenuItem{"Arena", "", "Choose Color", "", Command::ChooseColor, false, true},
    MenuItem{"Arena", "", "Set Game Speed", "", Command::SetGameSpeed, false, true},
    // The one way to freeze a battle: open while it runs.
    MenuItem{"Arena", "", "Pause", "P", Command::Pause, false, false},
    MenuItem{"Preference", "Speed", "Fast", "Ctrl+F5", Command::Fast, true, false},
    MenuItem{"Preference", "Speed", "Normal", "Ctrl+F4", Command::Normal, true, false},
    MenuItem{"Preference", "Speed", "Slow", "Ctrl+F3", Command::Slow, true, false},
    MenuItem{"Preference", "Speed", "Slower", "Ctrl+F2", Command::Slower, true, false},
    MenuItem{"Preference", "Speed", "Slowest", "Ctrl+F1", Command::Slowest, true, false},
    MenuItem{"Preference", "Speed", "Auto Redraw Fast", "Ctrl+F7", Command::AutoRedrawFast, true, false},
    MenuItem{"Preference", "Speed", "No Display (Fastest)", "Ctrl+F6", Command::NoDisplay, true, false},
    MenuItem{"Preference", "", "Sounds", "Ctrl+S", Command::Sounds, true, false, Opens::Nothing,
             menu_rows::stored(&menu_rows::P::sounds, &menu_rows::P::setSounds)},
    MenuItem{"Preference", "", "1500 Chronors Limit", "Ctrl+L", Command::ChrononLimit, true, false, Opens::Nothing,
             menu_rows::stored(&menu_rows::P::chrononLimit, &menu_rows::P::setChrononLimit)},
    MenuItem{"Preference", "", "Disallow Move and Shoot ", "Ctrl+M", Command::DisallowMoveAndShoot, true, false,
             Opens::Nothing, menu_rows::stored(&menu_rows::P::disallowMoveAndShoot, &menu_rows::P::setDisallowMoveAndShoot)},
    MenuItem{"Preference", "", "Allow less than -200 Energy", "Ctrl+E", Command::AllowOverload, true, false, Opens::Nothing,
             menu_rows::stored(&menu_rows::P::allowOverload, &menu_rows::P::setAllowOverload)},
    MenuItem{"Preference", "", "Auto No Sound", "", Command::AutoNoSound, true, false},
    MenuItem{"Preference", "", "Auto Change Resolution", "", Command::AutoChangeResolution, true, false, Opens::Nothing,
             menu_rows::stored(&menu_rows::P::autoChangeResolution, &menu_rows::P::setAutoChangeResolution)},
    MenuItem{"Preference", "", "Change Resolution", "", Command::ChangeResolution, false, false},
    MenuItem{"Preference", "", "Show Move + shoot messages", "Ctrl+V", Command::ShowMoveAndShootMessages, true, false},
    MenuItem{"Preference", "", "Deactivate the \"Debug\" inst", "Ctrl+I", Command::DeactivateDebug, true, false},
    MenuItem{"Preference", "", "Keep every battle record", "", Command::KeepBattleRecords, true, false, Opens::Nothing,
             menu_rows::stored(&menu_rows::P::keepBattleRecords, &menu_rows::P::setKeepBattleRecords)},
    MenuItem{"Help", "", "Help", "", Command::Help, false, false, Opens::HelpPage},
    MenuItem{"Help", "", "Tutorial", "", Command::Tutorial, false, false, Opens::TutorialPage},
    MenuItem{"Help", "", "About Brakmor 5", "", Command::About, false, false},
    MenuItem{"Help", "", "Known Bugs", "", Command::KnownBugs, false, false},
    MenuItem{"Help", "", "Use Debugger", "Ctrl+B", Command::UseDebugger, false, false},
};

// The row of a command.
const MenuItem& menuItem(Command command);
// The row the keypad key (on the Battle button) stands for, if any.
const MenuItem* keypadItem(char key);

// The caption an item shows now (the scoring rule, the resolution switch and Pause change
// theirs).
std::string menuCaption(ArenaModel& model, const MenuItem& item);
bool menuChecked(ArenaModel& model, Command command);
bool menuEnabled(ArenaModel& model, const MenuItem& item);
// A menu is open while any of its items is: a battle turns off File as a whole, View but
// its zoom items, and Arena but while its Pause item is the one way to freeze the battle.
bool menuOpen(ArenaModel& model, std::string_view menu);

// Carries out a command on the model; every question goes through the model's Prompter.
// True when the window is to open what the item opens.
bool perform(ArenaModel& model, Command command);

}  // namespace brakmor::app
