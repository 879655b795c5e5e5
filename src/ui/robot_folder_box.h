#pragma once
// The folder and file list of the set-up windows: the folder the robots are read from, a
// way to choose another or go back to the program's own, and its robot files.

#include <QFileSystemWatcher>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/prompter.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace brakmor::ui {

class RobotFolderBox : public QWidget {
 public:
  RobotFolderBox(host::Prompter& prompter, std::filesystem::path programFolder, const QString& homeCaption,
                 QWidget* parent = nullptr);

  // Shows `folder` and its robot files. The list is read again whenever the box is shown
  // and whenever a file in the folder comes, goes or is renamed, keeping the selection.
  void showFolder(const std::filesystem::path& folder);
  void relist();
  // The selected file's name, as the list shows it.
  std::optional<std::string> selectedFile() const;

  // The player moved to another folder.
  std::function<void(const std::filesystem::path&)> onFolderChosen;
  std::function<void()> onFileDoubleClicked;
  std::function<void()> onFileRightClicked;

  QListWidget& files() { return *files_; }
  QPushButton& homeButton() { return *home_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  host::Prompter& prompter_;
  std::filesystem::path programFolder_;
  std::filesystem::path folder_;
  QLineEdit* path_;
  QListWidget* files_;
  QPushButton* home_;
  QFileSystemWatcher watcher_;
};

}  // namespace brakmor::ui
