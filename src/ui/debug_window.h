#pragma once
// "Debug": the debugged robot's processor state, sensors and interrupt settings at each stop,
// with Step, Chronon, Stop Debugging and Terminate. Not modal: the arena stays usable (Halt,
// dragging, the speed keys) while a stop waits.

#include <QDialog>

#include "app/debugger_controls.h"

class QLabel;
class QPushButton;

namespace brakmor::ui {

class DebugWindow : public QDialog {
 public:
  DebugWindow(app::ArenaModel& model, QWidget* parent = nullptr);

  // Shows the stop and waits for the player's choice, letting the window system deliver
  // events meanwhile (the battle is in the middle of a robot's turn).
  vm::DebugChoice wait(const vm::DebugStop& stop);

  app::DebuggerControls& controls() { return controls_; }
  QLabel& stateText() { return *state_; }
  QLabel& interruptText() { return *interrupts_; }
  QPushButton& button(const QString& caption) const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override { close(); }

 private:
  app::DebuggerControls controls_;
  QLabel* state_;
  QLabel* interrupts_;
};

}  // namespace brakmor::ui
