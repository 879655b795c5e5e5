/*
 * Shows the robot files of one folder and keeps the list in step with the disk. showFolder() sets
 * the folder and points the watcher at it; showFolder(), the watcher and showEvent() all lead to
 * relist(), which rebuilds the list when the names differ. Clicks go out through the callbacks,
 * and a newly chosen folder is not shown here until showFolder() is called with it.
 */
#include "ui/robot_folder_box.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "tournament/robot_folder.h"

namespace brakmor::ui {

RobotFolderBox::RobotFolderBox(host::Prompter& prompter, std::filesystem::path programFolder,
                               const QString& homeCaption, QWidget* parent)
    : QWidget(parent), prompter_(prompter), programFolder_(std::move(programFolder)) {
  path_ = new QLineEdit;
  path_->setReadOnly(true);
  path_->setObjectName("FolderPath");
  auto* browse = new QPushButton("Folder...");
  browse->setObjectName("ChooseFolder");
  home_ = new QPushButton(homeCaption);
  files_ = new QListWidget;
  files_->setObjectName("FileList");
  // Mouse presses in a list reach its viewport, not the list itself, so eventFilter() watches
  // that.
  files_->viewport()->installEventFilter(this);

  auto* top = new QHBoxLayout;
  top->addWidget(path_, 1);
  top->addWidget(browse);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addWidget(files_, 1);
  layout->addWidget(home_, 0, Qt::AlignLeft);

  const auto choose = [this](const std::filesystem::path& folder) {
    if (onFolderChosen) onFolderChosen(folder);
  };
  connect(browse, &QPushButton::clicked, this, [this, choose] {
    host::FileDialog dialog;
    dialog.kind = host::FileDialog::Kind::Folder;
    dialog.title = "Choose the folder of the robots";
    dialog.folder = folder_;
    if (const auto folder = prompter_.chooseFile(dialog)) choose(*folder);
  });
  connect(home_, &QPushButton::clicked, this, [this, choose] { choose(programFolder_); });
  connect(files_, &QListWidget::itemDoubleClicked, this, [this] {
    if (onFileDoubleClicked) onFileDoubleClicked();
  });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { relist(); });
}

void RobotFolderBox::showFolder(const std::filesystem::path& folder) {
  if (folder == folder_) return;  // keeps the player's selection
  // removePaths() warns about an empty list, which is what the watcher has before the first
  // folder.
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  folder_ = folder;
  path_->setText(QString::fromStdString(folder.string()));
  // Emptied before relist(), so a selection in the old folder does not pass to a file of the same
  // name in the new one.
  files_->clear();
  watcher_.addPath(QString::fromStdString(folder.string()));
  relist();
}

void RobotFolderBox::relist() {
  // The box can be shown before it has been given a folder.
  if (folder_.empty()) return;
  QStringList names;
  for (const auto& file : tournament::robotFilesIn(folder_)) names << QString::fromStdString(file.filename().string());
  QStringList shown;
  for (int i = 0; i < files_->count(); ++i) shown << files_->item(i)->text();
  if (names == shown) return;  // nothing moves under the pointer
  const QListWidgetItem* current = files_->currentItem();
  // The text is copied because clear() deletes the items.
  const QString selected = current && current->isSelected() ? current->text() : QString();
  files_->clear();
  files_->addItems(names);
  // The selection follows the name, not the row: with b selected in a, b, c, the loss of a moves
  // it from row 1 to row 0. A file that has gone gives -1, and nothing is selected.
  if (const int row = static_cast<int>(names.indexOf(selected)); !selected.isEmpty() && row >= 0)
    files_->setCurrentRow(row);
}

void RobotFolderBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  relist();
}

std::optional<std::string> RobotFolderBox::selectedFile() const {
  const QListWidgetItem* item = files_->currentItem();
  if (!item || !item->isSelected()) return std::nullopt;
  return item->text().toStdString();
}

bool RobotFolderBox::eventFilter(QObject* watched, QEvent* event) {
  // Any button but the left one chooses the file under the pointer.
  if (watched == files_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
      if (QListWidgetItem* item = files_->itemAt(mouse->position().toPoint())) {
        // Selected before the callback runs, so selectedFile() already names this file.
        files_->setCurrentItem(item);
        if (onFileRightClicked) onFileRightClicked();
      }
      // The press stops here even over empty space, so the list does not handle it as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace brakmor::ui
