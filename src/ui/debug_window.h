#pragma once
// "Debug": the debugged robot's processor state, sensors and interrupt settings at each stop,
// with Step, Chronon, Stop Debugging and Terminate. Not modal: the arena stays usable (Halt,
// dragging, the speed keys) while a stop waits.

#include <QDialog>
#include <string>
#include <vector>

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
  // Between stops: idle while a robot is still debugged (Step and Chronon off), closed once
  // nobody is.
  void follow();
  // The debugged robot was dragged to (x, y): its position lines follow.
  void robotMoved(int robot, std::int32_t x, std::int32_t y);

  app::DebuggerControls& controls() { return controls_; }
  QLabel& stateText() { return *state_; }
  QLabel& interruptText() { return *interrupts_; }
  QLabel& idleText() { return *idle_; }
  QPushButton& button(const QString& caption) const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override { close(); }

 private:
  app::DebuggerControls controls_;
  QLabel* state_;
  QLabel* interrupts_;
  QLabel* idle_;
  std::vector<std::string> stateLines_;  // of the last stop
  int robot_ = 0;                        // whose they are
};

}  // namespace brakmor::ui
