#pragma once
// The robots a set-up window has chosen, with Remove Robot (or a double-click) and Remove
// All. The names live in the window's set-up; this box shows them and forwards the removals.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/prompter.h"

class QListWidget;
class QPushButton;

namespace brakmor::ui {

class RobotListBox : public QWidget {
 public:
  explicit RobotListBox(const QString& caption, QWidget* parent = nullptr);

  // Shows the names as they are now, keeping the selection where it can.
  void showNames(const std::vector<std::string>& names);
  // Teams come and go whole: Remove Robot is then off.
  void setSingleRemoval(bool allowed);
  // Remove Robot or a double-click, on the row selected; Remove All.
  std::function<void(int row)> onRemove;
  std::function<void()> onRemoveAll;

  QListWidget& list() { return *list_; }

 private:
  QListWidget* list_;
  QPushButton* removeOne_;
};

// "Change": where a run's results file goes, asked with the save dialog; ".txt" is added to
// a name without an extension. Nothing when cancelled.
std::optional<std::filesystem::path> chooseResultsFile(host::Prompter& prompter, const std::filesystem::path& folder,
                                                       const std::string& fileName);

}  // namespace brakmor::ui
