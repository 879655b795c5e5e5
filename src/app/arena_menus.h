#pragma once
// The arena window's menus, declared once: every item with its menu, caption, shortcut and
// command. The window builds its menu bar from this table and forwards each command here;
// which items are checked, enabled and how they read come from the model.

#include <array>
#include <string>
#include <string_view>

#include "app/arena_model.h"

namespace brakmor::app {

enum class Command {
  NewRobot, LoadRobot, Duplicate, SaveRobotAs, Close, RenameRobot, DeleteRobot, OpenBattleRecord, Quit,
  ViewArena, DraftingBoard, HardwareStore, IconFactory, RecordingStudio, SetPassword,
  NoTeam, Team1, Team2, Team3, ResetHistory, ShowHistory, RepeatBattle, Tournament, TestRobot,
  Scoring, ChooseColor, SetGameSpeed, Pause,
  Fast, Normal, Slow, Slower, Slowest, AutoRedrawFast, NoDisplay,
  Sounds, ChrononLimit, DisallowMoveAndShoot, AllowOverload, AutoNoSound, AutoChangeResolution,
  ChangeResolution, ShowMoveAndShootMessages, DeactivateDebug,
  Help, Tutorial, About, KnownBugs, UseDebugger,
};

struct MenuItem {
  std::string_view menu;
  std::string_view submenu;  // empty for an item of the menu itself
  std::string_view caption;  // as first shown; see menuCaption for the ones that change
  std::string_view shortcut; // in the portable text form "Ctrl+N", "Shift+Del"
  Command command;
  bool checkable;
};

inline constexpr std::array kArenaMenus{
    MenuItem{"File", "", "New Robot", "Ctrl+N", Command::NewRobot, false},
    MenuItem{"File", "", "Load Robot", "Ctrl+O", Command::LoadRobot, false},
    MenuItem{"File", "", "Duplicate", "Ctrl+D", Command::Duplicate, false},
    MenuItem{"File", "", "Save Robot As", "Ctrl+A", Command::SaveRobotAs, false},
    MenuItem{"File", "", "Close", "Ctrl+W", Command::Close, false},
    MenuItem{"File", "", "Rename Robot", "Ctrl+C", Command::RenameRobot, false},
    MenuItem{"File", "", "Delete Robot", "Shift+Del", Command::DeleteRobot, false},
    MenuItem{"File", "", "Open Battle Record", "Ctrl+Shift+O", Command::OpenBattleRecord, false},
    MenuItem{"File", "", "Quit", "Ctrl+Q", Command::Quit, false},
    MenuItem{"View", "", "Arena", "F1", Command::ViewArena, true},
    MenuItem{"View", "", "Drafting Board", "F2", Command::DraftingBoard, false},
    MenuItem{"View", "", "Hardware Store", "F3", Command::HardwareStore, false},
    MenuItem{"View", "", "Icon Factory", "F4", Command::IconFactory, false},
    MenuItem{"View", "", "Recording Studio", "F5", Command::RecordingStudio, false},
    MenuItem{"View", "", "Set Password", "", Command::SetPassword, false},
    MenuItem{"Arena", "", "No Team", "Shift+F4", Command::NoTeam, false},
    MenuItem{"Arena", "", "Team 1", "Shift+F1", Command::Team1, false},
    MenuItem{"Arena", "", "Team 2", "Shift+F2", Command::Team2, false},
    MenuItem{"Arena", "", "Team 3", "Shift+F3", Command::Team3, false},
    MenuItem{"Arena", "", "Reset History", "Del", Command::ResetHistory, false},
    MenuItem{"Arena", "", "Show History", "Ctrl+H", Command::ShowHistory, false},
    MenuItem{"Arena", "", "Repeat Battle", "Ctrl+R", Command::RepeatBattle, true},
    MenuItem{"Arena", "", "Tournament", "Ctrl+T", Command::Tournament, false},
    MenuItem{"Arena", "", "Test Robot", "Ctrl+Y", Command::TestRobot, false},
    MenuItem{"Arena", "", "Scoring: Standard", "", Command::Scoring, false},
    MenuItem{"Arena", "", "Choose Color", "", Command::ChooseColor, false},
    MenuItem{"Arena", "", "Set Game Speed", "", Command::SetGameSpeed, false},
    MenuItem{"Arena", "", "Pause", "P", Command::Pause, false},
    MenuItem{"Preference", "Speed", "Fast", "Ctrl+F5", Command::Fast, true},
    MenuItem{"Preference", "Speed", "Normal", "Ctrl+F4", Command::Normal, true},
    MenuItem{"Preference", "Speed", "Slow", "Ctrl+F3", Command::Slow, true},
    MenuItem{"Preference", "Speed", "Slower", "Ctrl+F2", Command::Slower, true},
    MenuItem{"Preference", "Speed", "Slowest", "Ctrl+F1", Command::Slowest, true},
    MenuItem{"Preference", "Speed", "Auto Redraw Fast", "Ctrl+F7", Command::AutoRedrawFast, true},
    MenuItem{"Preference", "Speed", "No Display (Fastest)", "Ctrl+F6", Command::NoDisplay, true},
    MenuItem{"Preference", "", "Sounds", "Ctrl+S", Command::Sounds, true},
    MenuItem{"Preference", "", "1500 Chronors Limit", "Ctrl+L", Command::ChrononLimit, true},
    MenuItem{"Preference", "", "Disallow Move and Shoot ", "Ctrl+M", Command::DisallowMoveAndShoot, true},
    MenuItem{"Preference", "", "Allow less than -200 Energy", "Ctrl+E", Command::AllowOverload, true},
    MenuItem{"Preference", "", "Auto No Sound", "", Command::AutoNoSound, true},
    MenuItem{"Preference", "", "Auto Change Resolution", "", Command::AutoChangeResolution, true},
    MenuItem{"Preference", "", "Change Resolution", "", Command::ChangeResolution, false},
    MenuItem{"Preference", "", "Show Move + shoot messages", "Ctrl+V", Command::ShowMoveAndShootMessages, true},
    MenuItem{"Preference", "", "Deactivate the \"Debug\" inst", "Ctrl+I", Command::DeactivateDebug, true},
    MenuItem{"Help", "", "Help", "", Command::Help, false},
    MenuItem{"Help", "", "Tutorial", "", Command::Tutorial, false},
    MenuItem{"Help", "", "About Brakmor 5", "", Command::About, false},
    MenuItem{"Help", "", "Known Bugs", "", Command::KnownBugs, false},
    MenuItem{"Help", "", "Use Debugger", "Ctrl+B", Command::UseDebugger, false},
};

// What a command leaves for the window to do after the model has done its part.
enum class WindowAction {
  None,
  ShowHistory,   // the history window with the model's figures
  OpenWindow,    // an editing, tournament, debugger or replay window (see the command)
  OpenHelpPage,  // the system viewer on the page the model names
  Quit,
};

// The caption an item shows now (the scoring rule, the resolution switch and Pause change
// theirs).
std::string menuCaption(ArenaModel& model, const MenuItem& item);
bool menuChecked(ArenaModel& model, Command command);
bool menuEnabled(ArenaModel& model, const MenuItem& item);
// A battle turns off the File, Arena and View menus, except that Arena stays open while
// its Pause item is the one way to freeze the battle.
bool menuOpen(ArenaModel& model, std::string_view menu);

// Carries out a command on the model; every question goes through the model's Prompter.
WindowAction perform(ArenaModel& model, Command command);

}  // namespace brakmor::app
