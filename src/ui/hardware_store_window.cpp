/*
 * Builds the rows of clickable values and the weapon boxes from the app layer's tables, and keeps
 * them in step with the store model. A click writes one field to the store and then calls refresh,
 * which reads the whole state back, so the store and not the widgets decides what is shown. The
 * lists of pictures and choices are filled in the order of storeRows, and refresh finds them again
 * by the same indexes.
 */
#include "ui/hardware_store_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "lang/windows1252.h"
#include "ui/clickable_label.h"

namespace brakmor::ui {

HardwareStoreWindow::HardwareStoreWindow(app::ArenaModel& model, QWidget* parent)
    : WorkshopDialog(app::EditingWindow::HardwareStore, parent),
      model_(model),
      store_(model.prompter(), model.slots(), model.slots().slot(model.slots().selectedRobot()).path) {
  setWindowTitle("Hardware Store");
  setObjectName("HardwareWindow");
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  int row = 0;
  for (const app::StoreRow& r : app::storeRows()) {
    auto* caption = new QLabel(QString("<b>%1</b>").arg(r.caption));
    grid->addWidget(caption, row, 0);
    auto* picture = new QLabel;
    picture->setFixedSize(20, 20);
    pictures_.push_back(picture);
    grid->addWidget(picture, row, 1);
    int column = 2;
    choices_.emplace_back();
    for (const auto& [value, text] : r.values) {
      auto* choice = new ClickableLabel(text);
      choices_.back().push_back(choice);
      choice->setCursor(Qt::PointingHandCursor);
      choice->setAccessibleName(QString("%1: %2").arg(r.caption, text));
      // The handler outlives this loop, so it captures copies of the field and the value.
      const app::HardwareField field = r.field;
      const std::int32_t v = value;
      choice->onClick = [this, field, v] {
        store_.choose(field, v);
        refresh();
      };
      grid->addWidget(choice, row, column++);
    }
    ++row;
  }
  auto* weapons = new QGridLayout;
  int i = 0;
  for (const app::StoreBox& b : app::storeBoxes()) {
    auto* box = new QCheckBox(b.caption);
    const app::HardwareField field = b.field;
    // The clicked signal comes from the player's clicks and not from setChecked, so refresh can
    // set the boxes without ticking the store again.
    connect(box, &QCheckBox::clicked, this, [this, field](bool on) {
      store_.tick(field, on);
      refresh();
    });
    boxes_.emplace_back(field, box);
    // Four boxes to a line: the sixth box, i = 5, lands in row 1, column 1.
    weapons->addWidget(box, i / 4, i % 4);
    ++i;
  }
  points_ = new QLabel;
  points_->setObjectName("Points");
  class_ = new QLabel;
  class_->setObjectName("Class");
  auto* rating = new QHBoxLayout;
  rating->addWidget(new QLabel("Points:"));
  rating->addWidget(points_);
  rating->addSpacing(20);
  rating->addWidget(new QLabel("Class:"));
  rating->addWidget(class_);
  rating->addLayout(buttonRow());

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(weapons);
  layout->addLayout(rating);
  // Comes last because refresh writes into the labels made above.
  if (opened()) refresh();
}

void HardwareStoreWindow::refresh() {
  const auto& rows = app::storeRows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // A value with no row leaves the picture where it was.
    if (const auto file = store_.rowPicture(rows[r]))
      pictures_[r]->setPixmap(QPixmap(QString::fromStdString(model_.folder().miscdata(*file).string())));
    // The chosen value stands out, so the choice reads without the picture.
    for (std::size_t v = 0; v < rows[r].values.size(); ++v) {
      // The field is a pointer to a member of the hardware, so one comparison serves all the rows.
      const bool chosen = store_.hardware().*rows[r].field == rows[r].values[v].first;
      choices_[r][v]->setStyleSheet(chosen ? "font-weight: bold; color: #0000C0; text-decoration: underline;" : "");
    }
  }
  for (const auto& [field, box] : boxes_) box->setChecked(store_.ticked(field));
  QString points = QString::fromStdString(lang::utf8FromWindows1252(store_.pointsText()));
  // Carriage returns become line feeds so that the label breaks its lines there.
  points.replace('\r', '\n');
  points_->setText(points);
  class_->setText(QString::fromStdString(store_.classText()));
}

// On activation the store is told first and the widgets are then redrawn from it, after the
// dialog's own handling. A store that did not open, or a window already closing, is left alone.
bool HardwareStoreWindow::event(QEvent* e) {
  const bool handled = QDialog::event(e);
  if (e->type() == QEvent::WindowActivate && opened() && !closing()) {
    store_.activated();
    refresh();
  }
  return handled;
}

}  // namespace brakmor::ui
