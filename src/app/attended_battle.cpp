/*
 * Turns a battle's callbacks into questions for the player and into sounds. Each question goes
 * through the model's Prompter, and the button pressed becomes the answer the battle acts on;
 * sounds are looked up as WAV bytes and handed to the port.
 */
#include "app/attended_battle.h"

#include "vm/runtime_error.h"

namespace brakmor::app {

vm::PrintAnswer AttendedBattle::printValue(int robot, std::int32_t value) {
  std::string title = "Print ";
  // Until battleStarted() has set battle_, the title carries no name.
  title += battle_ ? battle_->names[robot] : std::string();
  const std::string text = std::to_string(value) + "\r\rWould you like to stop the Battle?";
  return model_.prompter().message({text, title, host::Buttons::YesNo, host::Answer::No, host::Icon::Information}) == host::Answer::Yes
             ? vm::PrintAnswer::StopBattle
             : vm::PrintAnswer::Continue;
}

vm::ErrorAnswer AttendedBattle::robotStopped(const vm::RobotStop& stop) {
  const std::string text =
      vm::bugAlertText(stop, vm::runtimeErrorMessage(stop.errorNumber, stop.wordAtIp, stop.token));
  // No, the preselected button, falls to the default: whatever is neither Yes nor Cancel lets the
  // battle go on.
  switch (model_.prompter().message({text, vm::kBugAlertTitle, host::Buttons::YesNoCancel, host::Answer::No, host::Icon::Error})) {
    case host::Answer::Yes: return vm::ErrorAnswer::ShowInEditor;
    case host::Answer::Cancel: return vm::ErrorAnswer::StopBattle;
    default: return vm::ErrorAnswer::Continue;
  }
}

bool AttendedBattle::moveAndShootViolation(const vm::MoveAndShoot& report) {
  return model_.prompter().message({vm::moveAndShootText(report), vm::kMoveAndShootTitle, host::Buttons::YesNo,
                                    host::Answer::No, host::Icon::Warning}) == host::Answer::Yes;
}

void AttendedBattle::robotSound(int robot, int n) {
  const auto& resources = model_.battleResources();
  // Robots count from 1 but the list from 0, so robot 1 reads entry 0. Testing robot < 1 first
  // keeps a negative number from turning huge in the cast.
  if (robot < 1 || static_cast<std::size_t>(robot) > resources.size() || n < 0 || n > 9) return;
  const auto& wav = resources[static_cast<std::size_t>(robot - 1)].sounds[static_cast<std::size_t>(n)];
  // A robot without sound n plays nothing.
  if (!wav.empty()) sound_.play(wav);
}

void AttendedBattle::standardSound(vm::StandardSound sound) {
  const auto& wav = standard_[static_cast<std::size_t>(sound)];
  if (!wav.empty()) sound_.play(wav);
}

}  // namespace brakmor::app
