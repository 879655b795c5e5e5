/*
 * Shows the chosen robots by name and passes removal requests on without changing the list itself.
 * The row goes out through onRemove, and the list changes when showNames() is called with the new
 * names. chooseResultsFile() stands apart and just runs the save dialog.
 */
#include "ui/robot_list_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace brakmor::ui {

RobotListBox::RobotListBox(const QString& caption, QWidget* parent) : QWidget(parent) {
  list_ = new QListWidget;
  list_->setObjectName("RobotList");
  removeOne_ = new QPushButton("Remove Robot");
  auto* removeAll = new QPushButton("Remove All");
  const auto removeSelected = [this] {
    // With no current row this passes -1, so the handler has to expect it.
    if (onRemove) onRemove(list_->currentRow());
  };
  connect(removeOne_, &QPushButton::clicked, this, removeSelected);
  connect(list_, &QListWidget::itemDoubleClicked, this, removeSelected);
  connect(removeAll, &QPushButton::clicked, this, [this] {
    if (onRemoveAll) onRemoveAll();
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(removeOne_);
  buttons->addWidget(removeAll);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (!caption.isEmpty()) layout->addWidget(new QLabel(caption));
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
}

void RobotListBox::showNames(const std::vector<std::string>& names) {
  // Read first, because clear() loses the current row.
  const int row = list_->currentRow();
  list_->clear();
  for (const std::string& name : names) list_->addItem(QString::fromStdString(name));
  // The row number is kept, not the name: after row 1 of three is removed, the next robot moves up
  // and is selected. After row 2 is removed, 2 is no longer below the count and no row is set.
  if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
}

void RobotListBox::setSingleRemoval(bool allowed) { removeOne_->setEnabled(allowed); }

std::optional<std::filesystem::path> chooseResultsFile(host::Prompter& prompter, const std::filesystem::path& folder,
                                                       const std::string& fileName) {
  host::FileDialog dialog;
  dialog.kind = host::FileDialog::Kind::Save;
  dialog.title = "Please choose a location for the tournament results text file";
  dialog.filter = "Text File (.txt)|*.txt|";
  dialog.folder = folder;
  dialog.fileName = fileName;
  auto file = prompter.chooseFile(dialog);
  // A name such as "results" becomes "results.txt", while "results.log" stays as typed.
  if (file && !file->has_extension()) file->replace_extension(".txt");
  return file;
}

}  // namespace brakmor::ui
