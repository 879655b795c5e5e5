#pragma once
// The debugger window's buttons without widgets: the choice a stop waits for, stopping and
// terminating debugging, and the window's position kept in the preferences.

#include <optional>

#include "app/arena_model.h"
#include "vm/debugger.h"

namespace brakmor::app {

class DebuggerControls {
 public:
  explicit DebuggerControls(ArenaModel& model) : model_(model) {}

  // A stop is shown: the battle waits until outcome() holds the way on.
  void waitStarted() {
    choice_.reset();
    waiting_ = true;
  }
  // The player's choice, Halt once the battle was halted meanwhile, or nothing yet. Ends
  // the wait when it holds one.
  std::optional<vm::DebugChoice> outcome();

  bool waiting() const { return waiting_; }
  void step() { choose(vm::DebugChoice::Step); }
  void chronon() { choose(vm::DebugChoice::Chronon); }
  // "Stop Debugging" and closing the window: a waiting battle goes on without the
  // debugger; otherwise debugging ends at once.
  void stopDebugging();
  // "Terminate": as Stop Debugging, and the DEBUG instruction is switched off too.
  void terminate();

  // The window's left edge: where it opens, and where the player left it.
  int position() const { return model_.preferences().debuggerPosition(); }
  void moved(int left);

 private:
  void choose(vm::DebugChoice choice) {
    if (waiting_) choice_ = choice;
  }

  ArenaModel& model_;
  std::optional<vm::DebugChoice> choice_;
  bool waiting_ = false;
};

}  // namespace brakmor::app
