#include "ui/workshop_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace brakmor::ui {

WorkshopDialog::WorkshopDialog(app::EditingWindow self, QWidget* parent) : QDialog(parent), self_(self) {}

QHBoxLayout* WorkshopDialog::buttonRow() {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton("Allright");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, [this] { allright(); });
  connect(cancel, &QPushButton::clicked, this, [this] { cancelClicked(); });
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

void WorkshopDialog::cancelClicked() {
  if (cancelModel()) finish(std::nullopt);
}

void WorkshopDialog::finish(NextWindow next) {
  if (!closeModel()) return;  // could not save: the player was told, the window stays
  next_ = next;
  closing_ = true;
  QDialog::accept();
}

void WorkshopDialog::keyPressEvent(QKeyEvent* e) {
  // A window's own key does nothing; the others close it and say where to go.
  if (const auto next = windowKey(e->key()); next && *next != self_) {
    finish(*next);
    return;
  }
  if (windowKey(e->key())) return;
  QDialog::keyPressEvent(e);
}

void WorkshopDialog::closeEvent(QCloseEvent* e) {
  if (closing_) {
    e->accept();
    return;
  }
  // The title-bar button closes with saving.
  if (!closeModel()) {
    e->ignore();
    return;
  }
  closing_ = true;
  e->accept();
  QDialog::accept();
}

}  // namespace brakmor::ui
