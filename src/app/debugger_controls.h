#pragma once
// The debugger window's buttons without widgets: the choice a stop waits for, stopping and
// terminating debugging, and the window's position kept in the preferences.

#include <functional>
#include <optional>

#include "app/arena_model.h"
#include "vm/debugger.h"

namespace brakmor::app {

class DebuggerControls {
 public:
  explicit DebuggerControls(ArenaModel& model) : model_(model) {}

  // A stop is shown: the battle waits until outcome() holds the way on. `decided` is called
  // when a control gives it one, so the window's wait can end then.
  void waitStarted(std::function<void()> decided = {}) {
    choice_.reset();
    waiting_ = true;
    decided_ = std::move(decided);
  }
  // The player's choice, Halt once the battle was halted meanwhile, or nothing yet. Ends
  // the wait when it holds one.
  std::optional<vm::DebugChoice> outcome();

  bool waiting() const { return waiting_; }
  // What the window shows: a stop (waiting, or the last one while the battle runs on to
  // the next); nothing at all once nobody is debugged; otherwise idle, between battles, when
  // Step and Chronon have nothing to do.
  enum class Shows { Stop, Idle, Closed };
  Shows shows() const {
    if (waiting_) return Shows::Stop;
    if (model_.debugRobot() == 0) return Shows::Closed;
    return model_.battleRunning() ? Shows::Stop : Shows::Idle;
  }
  void step() { choose(vm::DebugChoice::Step); }
  void chronon() { choose(vm::DebugChoice::Chronon); }
  // "Stop Debugging" and closing the window: debugging ends at once (the marker goes), and
  // a waiting battle goes on without the debugger.
  void stopDebugging();
  // "Terminate": as Stop Debugging, and the DEBUG instruction is switched off too.
  void terminate();
  // Halt was pressed in the arena (or the game is quitting): a waiting stop that has no
  // choice yet ends the battle.
  void halted() {
    if (!choice_) choose(vm::DebugChoice::Halt);
  }

  // The window's left edge: where it opens, and where the player left it.
  int position() const { return model_.preferences().debuggerPosition(); }
  void moved(int left);

 private:
  void choose(vm::DebugChoice choice) {
    if (!waiting_) return;
    choice_ = choice;  // the last control pressed before the wait ends counts
    if (decided_) decided_();
  }

  ArenaModel& model_;
  std::optional<vm::DebugChoice> choice_;
  bool waiting_ = false;
  std::function<void()> decided_;
};

}  // namespace brakmor::app
