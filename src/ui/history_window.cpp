/*
 * Lays out a history view as a table, with a heading row and then one row for each slot from 1 to
 * 6 that has an entry. The constructor does all the work: it reads the view and the pictures once
 * and keeps no reference to them, so later changes to the statistics do not show in an open
 * window.
 */
#include "ui/history_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brakmor::ui {

HistoryWindow::HistoryWindow(const app::HistoryView& view, const std::array<QImage, 7>& pictures, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle("History");
  setObjectName("HistoryWindow");
  auto* layout = new QVBoxLayout(this);
  auto* general = new QLabel(QString::fromStdString(view.generalStats).trimmed());
  general->setObjectName("GenStats");
  layout->addWidget(general);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(14);
  const char* captions[] = {"Robot Name", "Kills", "Survival points", "Total Kills", "Total Survival Points",
                            "Total Score"};
  // The headings start in column 1, since column 0 belongs to the pictures.
  for (int c = 0; c < 6; ++c) {
    auto* caption = new QLabel(captions[c]);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    grid->addWidget(caption, 0, c + 1);
  }
  for (int k = 1; k <= 6; ++k) {
    const auto& row = view.rows[static_cast<std::size_t>(k)];
    // An empty slot leaves its grid row without widgets; the others keep the row and the object
    // names of their own slot number.
    if (!row) continue;
    // Six hexadecimal digits with leading zeros, as a style sheet needs: the number 255 gives
    // #0000ff.
    const QString colour = QString("color: #%1;").arg(row->colour, 6, 16, QChar('0'));
    auto* image = new QLabel;
    image->setObjectName("Image" + QString::number(k));
    image->setPixmap(QPixmap::fromImage(pictures[static_cast<std::size_t>(k)]));
    grid->addWidget(image, k, 0);
    // The cells must stand in the order of the captions above, since both are placed by the same
    // column index.
    const std::pair<const char*, const std::string*> cells[] = {
        {"R", &row->name},          {"Kills", &row->kills},           {"S", &row->survivalPoints},
        {"TotalKills", &row->totalKills}, {"TS", &row->totalSurvivalPoints}, {"PR", &row->totalScore}};
    for (int c = 0; c < 6; ++c) {
      auto* cell = new QLabel(QString::fromStdString(*cells[c].second));
      cell->setObjectName(cells[c].first + QString::number(k));
      cell->setStyleSheet(colour);
      grid->addWidget(cell, k, c + 1);
    }
  }
  layout->addLayout(grid);
  auto* close = new QPushButton("Close");
  close->setObjectName("OKButton");
  close->setDefault(true);  // Enter closes; Escape closes any dialog
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
  // The window takes its size from its contents and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace brakmor::ui
