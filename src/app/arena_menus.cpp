#include "app/arena_menus.h"

namespace brakmor::app {

namespace {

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

}  // namespace

std::string menuCaption(ArenaModel& model, const MenuItem& item) {
  switch (item.command) {
    case Command::Scoring: return model.settings().scoringCaption();
    case Command::ChangeResolution: return model.changeResolutionCaption();
    case Command::Pause: return model.pauseCaption();
    default: return std::string(item.caption);
  }
}

bool menuChecked(ArenaModel& model, Command command) {
  const ArenaSettings& s = model.settings();
  if (const auto mode = speedModeOf(command)) return s.isChecked(*mode);
  switch (command) {
    case Command::ViewArena: return true;
    case Command::RepeatBattle: return s.repeatBattle();
    case Command::Sounds: return s.soundsChecked();
    case Command::ChrononLimit: return s.chrononLimit();
    case Command::DisallowMoveAndShoot: return s.disallowMoveAndShoot();
    case Command::AllowOverload: return s.allowOverload();
    case Command::AutoNoSound: return s.autoNoSound();
    case Command::AutoChangeResolution: return s.autoChangeResolution();
    case Command::ShowMoveAndShootMessages: return s.showMoveAndShootMessages();
    case Command::DeactivateDebug: return s.debugDeactivated();
    default: return false;
  }
}

bool menuOpen(ArenaModel& model, std::string_view menu) {
  if (menu != "File" && menu != "Arena" && menu != "View") return true;
  return model.menusEnabled() || (menu == "Arena" && model.pauseAvailable());
}

bool menuEnabled(ArenaModel& model, const MenuItem& item) {
  if (item.command == Command::Pause) return model.pauseAvailable();
  // A battle turns off the File, Arena and View menus as a whole.
  if ((item.menu == "File" || item.menu == "Arena" || item.menu == "View") && !model.menusEnabled()) return false;
  const FileMenuState& file = model.slots().fileMenu();
  switch (item.command) {
    case Command::NewRobot: return file.newRobot;
    case Command::LoadRobot: return file.loadRobot;
    case Command::Duplicate: return file.duplicate;
    case Command::SaveRobotAs: return file.saveRobotAs;
    case Command::Sounds: return model.settings().soundsEnabled();
    default: return true;
  }
}

WindowAction perform(ArenaModel& model, Command command) {
  ArenaSettings& s = model.settings();
  RobotSlots& slots = model.slots();
  if (const auto mode = speedModeOf(command)) {
    s.chooseSpeedMode(*mode);
    return WindowAction::None;
  }
  switch (command) {
    case Command::NewRobot: slots.newRobot(); break;
    case Command::LoadRobot: slots.loadRobot(); break;
    case Command::Duplicate: slots.duplicate(); break;
    case Command::SaveRobotAs: slots.saveRobotAs(); break;
    case Command::Close: slots.close(); break;
    case Command::RenameRobot: slots.renameRobot(); break;
    case Command::DeleteRobot: slots.deleteRobot(); break;
    case Command::OpenBattleRecord: return model.menusEnabled() ? WindowAction::OpenWindow : WindowAction::None;
    case Command::Quit: return WindowAction::Quit;
    case Command::ViewArena: break;
    case Command::DraftingBoard:
      return slots.mayOpen(EditingWindow::DraftingBoard) ? WindowAction::OpenWindow : WindowAction::None;
    case Command::HardwareStore:
      return slots.mayOpen(EditingWindow::HardwareStore) ? WindowAction::OpenWindow : WindowAction::None;
    case Command::IconFactory:
      return slots.mayOpen(EditingWindow::IconFactory) ? WindowAction::OpenWindow : WindowAction::None;
    case Command::RecordingStudio:
      return slots.mayOpen(EditingWindow::RecordingStudio) ? WindowAction::OpenWindow : WindowAction::None;
    case Command::SetPassword: slots.setPassword(); break;
    case Command::NoTeam: slots.setTeam(0); break;
    case Command::Team1: slots.setTeam(1); break;
    case Command::Team2: slots.setTeam(2); break;
    case Command::Team3: slots.setTeam(3); break;
    case Command::ResetHistory: model.resetHistory(); break;
    case Command::ShowHistory: return model.menusEnabled() ? WindowAction::ShowHistory : WindowAction::None;
    case Command::RepeatBattle: model.setRepeatBattle(!s.repeatBattle()); break;
    case Command::Tournament:
    case Command::TestRobot: return model.menusEnabled() ? WindowAction::OpenWindow : WindowAction::None;
    case Command::Scoring: model.setLegacyScoring(!s.legacyScoring()); break;
    case Command::ChooseColor: model.chooseColour(); break;
    case Command::SetGameSpeed: model.setGameSpeed(); break;
    case Command::Pause: model.togglePause(); break;
    case Command::Sounds:
      if (s.soundsEnabled()) s.setSounds(!s.soundsChecked());
      break;
    case Command::ChrononLimit: s.setChrononLimit(!s.chrononLimit()); break;
    case Command::DisallowMoveAndShoot: s.setDisallowMoveAndShoot(!s.disallowMoveAndShoot()); break;
    case Command::AllowOverload: s.setAllowOverload(!s.allowOverload()); break;
    case Command::AutoNoSound: s.toggleAutoNoSound(); break;
    case Command::AutoChangeResolution: s.setAutoChangeResolution(!s.autoChangeResolution()); break;
    case Command::ChangeResolution: model.changeResolution(); break;
    case Command::ShowMoveAndShootMessages: s.setShowMoveAndShootMessages(!s.showMoveAndShootMessages()); break;
    case Command::DeactivateDebug: model.setDebugDeactivated(!s.debugDeactivated()); break;
    case Command::Help:
    case Command::Tutorial: return WindowAction::OpenHelpPage;
    case Command::About: model.about(); break;
    case Command::KnownBugs: model.knownBugs(); break;
    case Command::UseDebugger: model.useDebugger(); break;
    default: break;
  }
  return WindowAction::None;
}

}  // namespace brakmor::app
