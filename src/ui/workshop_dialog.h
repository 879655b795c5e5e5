#pragma once
// What the robot's windows (Drafting Board, Hardware Store, Icon Factory, Recording Studio)
// share: modal over the arena, "Allright" and "Cancel" (the Drafting Board has its own
// buttons), saving on every way of closing, and F1..F5 to go back to the arena or on to
// another window of the same robot.

#include <QDialog>
#include <optional>

#include "app/robot_slots.h"
#include "ui/game_keys.h"

class QHBoxLayout;

namespace brakmor::ui {

class WorkshopDialog : public QDialog {
 public:
  NextWindow next() const { return next_; }
  void allright() { finish(std::nullopt); }
  void cancelClicked();

 protected:
  WorkshopDialog(app::EditingWindow self, QWidget* parent);
  // The model's closing, which saves unless Cancel said not to; false keeps the window open
  // (the player was told why).
  virtual bool closeModel() = 0;
  // The model's Cancel question; false keeps the window open.
  virtual bool cancelModel() = 0;
  // "Allright" (the default button) and "Cancel", right-aligned.
  QHBoxLayout* buttonRow();
  bool closing() const { return closing_; }
  void finish(NextWindow next);

  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override { close(); }

 private:
  app::EditingWindow self_;
  NextWindow next_;
  bool closing_ = false;
};

}  // namespace brakmor::ui
