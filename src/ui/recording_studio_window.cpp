/*
 * Builds one line of label and buttons per sound slot and keeps each line in step with studio_. A
 * click goes to the studio first, then showRow() redraws that line from what the studio now holds,
 * so the widgets keep no state of their own.
 */
#include "ui/recording_studio_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brakmor::ui {

RecordingStudioWindow::RecordingStudioWindow(app::ArenaModel& model, app::SoundPort& sound, QWidget* parent)
    : WorkshopDialog(app::EditingWindow::RecordingStudio, parent), studio_(model.prompter(), model.slots(), sound) {
  setWindowTitle("Recording Studio");
  setObjectName("SoundEditor");
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setColumnMinimumWidth(1, 90);
  for (int i = 0; i < robotfile::kSlotCount; ++i) {
    Row& r = rows_[static_cast<std::size_t>(i)];
    grid->addWidget(new QLabel(QString("%1.").arg(i)), i, 0);
    r.text = new QLabel;
    r.text->setObjectName(QString("SoundText%1").arg(i));
    r.choose = new QPushButton("Choose");
    r.play = new QPushButton("Play");
    r.remove = new QPushButton("Delete");
    for (QPushButton* b : {r.choose, r.play, r.remove}) {
      // In a dialog Enter presses an auto-default button that has the focus; these leave it to the
      // others.
      b->setAutoDefault(false);
      // Hidden buttons keep their room: the window does not widen once a sound is chosen.
      QSizePolicy keep = b->sizePolicy();
      keep.setRetainSizeWhenHidden(true);
      b->setSizePolicy(keep);
    }
    connect(r.choose, &QPushButton::clicked, this, [this, i] {
      // Nothing was chosen, so the row and the focus stay as they are.
      if (!studio_.choose(i)) return;
      showRow(i);
      // showRow() has just hidden the Choose button that was clicked; the focus moves to one that
      // took its place.
      rows_[static_cast<std::size_t>(i)].play->setFocus();
    });
    connect(r.play, &QPushButton::clicked, this, [this, i] { studio_.play(i); });
    connect(r.remove, &QPushButton::clicked, this, [this, i] {
      studio_.remove(i);
      showRow(i);
      // Delete is hidden by now, and Choose is the one button left in the row.
      rows_[static_cast<std::size_t>(i)].choose->setFocus();
    });
    grid->addWidget(r.text, i, 1);
    grid->addWidget(r.choose, i, 2);
    grid->addWidget(r.play, i, 3);
    grid->addWidget(r.remove, i, 4);
    // The rows are filled from the studio only if it opened.
    if (opened()) showRow(i);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(buttonRow());
}

void RecordingStudioWindow::showRow(int i) {
  const Row& r = rows_[static_cast<std::size_t>(i)];
  const bool present = studio_.present(i);
  r.text->setText(QString::fromStdString(studio_.rowText(i)));
  // An empty row offers only Choose; a full one Play and Delete.
  r.choose->setVisible(!present);
  r.play->setVisible(present);
  r.remove->setVisible(present);
}

}  // namespace brakmor::ui
