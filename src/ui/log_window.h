#pragma once
// "Creating Tournament Log": the log writer's progress, with Cancel. Not modal: the arena
// stays usable while the log is written, though no new run may start.

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace brakmor::ui {

class LogWindow : public QDialog {
 public:
  explicit LogWindow(QWidget* parent = nullptr);
  void showPercent(int percent);
  QLabel& percentLabel() { return *percent_; }
  QPushButton& cancelButton() { return *cancel_; }
  std::function<void()> onCancel;

 private:
  QLabel* percent_;
  QPushButton* cancel_;
};

}  // namespace brakmor::ui
