#pragma once
// The robots a set-up window has chosen, with Remove Robot (or a double-click) and Remove
// All. The names live in the window's set-up; this box shows and edits them.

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
  RobotListBox(std::vector<std::string>& names, const QString& caption, QWidget* parent = nullptr);

  // Shows the names as they are now, keeping the selection where it can.
  void showNames();
  // Teams come and go whole: single robots may then not be removed.
  void setSingleRemoval(bool allowed);
  // The list changed.
  std::function<void()> onChanged;

  QListWidget& list() { return *list_; }

 private:
  std::vector<std::string>& names_;
  QListWidget* list_;
  QPushButton* removeOne_;
  bool singleRemoval_ = true;
};

// "Change": where a run's results file goes, asked with the save dialog; ".txt" is added to
// a name without an extension. Nothing when cancelled.
std::optional<std::filesystem::path> chooseResultsFile(host::Prompter& prompter, const std::filesystem::path& folder,
                                                       const std::string& fileName);

}  // namespace brakmor::ui
