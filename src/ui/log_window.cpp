/*
 * Shows how far the log has got and passes Cancel on to the owner's callback; the click itself
 * neither closes the window nor stops the writing.
 */
#include "ui/log_window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brakmor::ui {

LogWindow::LogWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("CreatingLog");
  setWindowTitle("Creating Tournament Log");
  setModal(false);
  percent_ = new QLabel("0 %");
  percent_->setAlignment(Qt::AlignCenter);
  cancel_ = new QPushButton("Cancel");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(percent_);
  layout->addWidget(cancel_);
  // The callback is looked up at the click, so it may be set after construction.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (onCancel) onCancel();
  });
  setFixedSize(220, 90);
}

void LogWindow::showPercent(int percent) { percent_->setText(QString::number(percent) + " %"); }

}  // namespace brakmor::ui
