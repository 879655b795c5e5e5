/*
 * Gathers button presses and a halt into one choice, which the battle reads through outcome()
 * while a stop is shown.
 */
#include "app/debugger_controls.h"

namespace brakmor::app {

std::optional<vm::DebugChoice> DebuggerControls::outcome() {
  if (!choice_ && model_.haltPressed()) choice_ = vm::DebugChoice::Halt;
  if (choice_) {
    waiting_ = false;
    decided_ = nullptr;
  }
  return choice_;
}

void DebuggerControls::stopDebugging() {
  // Done even when no stop is waiting, a case in which choose() does nothing.
  model_.endDebugging();
  choose(vm::DebugChoice::StopDebugging);
}

void DebuggerControls::terminate() {
  model_.setDebugDeactivated(true);
  stopDebugging();
}

void DebuggerControls::moved(int left) {
  const auto x = static_cast<std::int16_t>(left);
  if (x != model_.preferences().debuggerPosition()) model_.preferences().setDebuggerPosition(x);
}

}  // namespace brakmor::app
