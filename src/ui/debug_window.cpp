/*
 * Fills the debugger's labels at each stop and then blocks in a local event loop until the player
 * chooses. The buttons only report to controls_, which records the outcome and ends the loop
 * through the callback that wait() registers. Closing the window passes through closeEvent(), so
 * it counts as an answer too. Between stops follow() greys out or closes the window, and the next
 * wait() undoes the greying.
 */
#include "ui/debug_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/robot_drag.h"

namespace brakmor::ui {

namespace {

QString joined(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << QString::fromStdString(line);
  return text.join('\n');
}

}  // namespace

DebugWindow::DebugWindow(app::ArenaModel& model, QWidget* parent) : QDialog(parent), controls_(model) {
  setWindowTitle("Debug");
  setObjectName("DebuggingWindow");
  setModal(false);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  state_ = new QLabel;
  state_->setFont(fixed);
  state_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  state_->setMinimumWidth(220);
  interrupts_ = new QLabel;
  interrupts_->setObjectName("Ints");
  interrupts_->setFont(fixed);
  interrupts_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  interrupts_->setFrameShape(QFrame::StyledPanel);
  idle_ = new QLabel("Idle: the debugger stops again in the next battle.");
  idle_->setObjectName("IdleText");
  idle_->setWordWrap(true);
  // Shown or not, it keeps its room, so the buttons never move under the pointer.
  QSizePolicy keep = idle_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  idle_->setSizePolicy(keep);
  idle_->hide();

  auto* step = new QPushButton("Step");
  step->setObjectName("Step");
  step->setDefault(true);
  auto* chronon = new QPushButton("Chronon");
  chronon->setObjectName("ChrononStep");
  auto* stop = new QPushButton("Stop Debugging");
  stop->setObjectName("StopDebugging");
  auto* terminate = new QPushButton("Terminate");
  terminate->setObjectName("TerminateDebugging");
  // Neither button touches the loop in wait(); it ends through the callback given to
  // waitStarted().
  connect(step, &QPushButton::clicked, this, [this] { controls_.step(); });
  connect(chronon, &QPushButton::clicked, this, [this] { controls_.chronon(); });
  // Closing is the whole action here: closeEvent() tells the controls that debugging stops.
  connect(stop, &QPushButton::clicked, this, [this] { close(); });
  connect(terminate, &QPushButton::clicked, this, [this] {
    // Terminate has to be reported before close(), because closeEvent() then reports
    // stopDebugging() as well.
    controls_.terminate();
    close();
  });

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {step, chronon, stop, terminate}) buttons->addWidget(b);
  buttons->addStretch();
  auto* right = new QVBoxLayout;
  right->addLayout(buttons);
  right->addWidget(interrupts_, 1);
  auto* columns = new QHBoxLayout;
  columns->addWidget(state_, 1);
  columns->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addWidget(idle_);
}

// A hidden window has nothing to update. During a stop the texts and buttons stay as wait() set
// them.
void DebugWindow::follow() {
  if (!isVisible()) return;
  switch (controls_.shows()) {
    case app::DebuggerControls::Shows::Stop: return;
    case app::DebuggerControls::Shows::Idle:
      button("Step").setEnabled(false);
      button("Chronon").setEnabled(false);
      idle_->show();
      return;
    case app::DebuggerControls::Shows::Closed: close(); return;
  }
}

// robot_ starts at 0, so before the first stop only the empty stateLines_ keeps a drag of robot 0
// from matching. The lines are changed in place; the rest still shows the stop.
void DebugWindow::robotMoved(int robot, std::int32_t x, std::int32_t y) {
  if (robot != robot_ || stateLines_.empty()) return;
  app::movePositionLines(stateLines_, x, y);
  state_->setText(joined(stateLines_));
}

// Looks the button up by its visible caption, so a changed caption must also change in follow()
// and wait(). An unknown caption throws.
QPushButton& DebugWindow::button(const QString& caption) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == caption) return *b;
  throw std::out_of_range("no button " + caption.toStdString());
}

vm::DebugChoice DebugWindow::wait(const vm::DebugStop& stop) {
  stateLines_ = vm::debugStateLines(stop);
  robot_ = stop.robot;
  state_->setText(joined(stateLines_));
  button("Step").setEnabled(true);
  button("Chronon").setEnabled(true);
  idle_->hide();
  interrupts_->setText(joined(vm::debugInterruptLines(stop)));
  if (!isVisible()) {
    // Opens where the player last left it, beside the arena the first time.
    const int left = controls_.position();
    // A stored position of 0 counts as none. Beside an arena whose frame ends at x = 899 the
    // window opens at 907.
    if (left != 0) move(left, y());
    else if (parentWidget()) move(parentWidget()->frameGeometry().right() + 8, parentWidget()->y());
    show();
  }
  raise();
  // The controls end the wait: the buttons here, closing this window, and Halt or closing
  // in the arena.
  QEventLoop wait;
  // The callback refers to the local loop, so it must not be called once this function has
  // returned. An outcome that is already there skips exec(), since a quit() given before exec() is
  // lost.
  controls_.waitStarted([&wait] { wait.quit(); });
  if (!controls_.outcome()) {
    wait.exec();
    // A control ends it with a choice; only the application quitting ends it without one,
    // and then the battle ends too.
    controls_.halted();
  }
  const vm::DebugChoice choice = *controls_.outcome();
  // The button pressed keeps the focus, so Enter repeats it.
  if (choice == vm::DebugChoice::Chronon) button("Chronon").setFocus();
  if (choice == vm::DebugChoice::Step) button("Step").setFocus();
  return choice;
}

// Notes the horizontal position first, for the next wait() that has to show the window again; the
// height is not stored with it.
void DebugWindow::closeEvent(QCloseEvent* e) {
  controls_.moved(x());
  controls_.stopDebugging();
  e->accept();
}

}  // namespace brakmor::ui
