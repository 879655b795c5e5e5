/*
 * Shows a run's standings as a two-column table with a progress line below. Each showStandings()
 * call rewrites all rows and the line from what it is given, so the panel keeps no figures of its
 * own; progressText() builds the line without touching the panel.
 */
#include "ui/standings_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace brakmor::ui {

StandingsPanel::StandingsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("Standings");
  table_ = new QTableWidget(0, 2);
  table_->setHorizontalHeaderLabels({"Robot", "Points"});
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  progress_ = new QLabel;
  progress_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel("<b>Standings</b>"));
  layout->addWidget(table_, 1);
  layout->addWidget(progress_);
  // Hidden explicitly, so showing the parent window does not bring the panel up with it.
  hide();
}

void StandingsPanel::showStandings(const std::vector<tournament::Standing>& lines, const Progress& progress) {
  // Set before the rows are filled, since setItem() needs an existing row; the table owns the
  // items and deletes those it replaces.
  table_->setRowCount(static_cast<int>(lines.size()));
  for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
    const auto& line = lines[static_cast<std::size_t>(row)];
    auto* name = new QTableWidgetItem(QString::fromStdString(line.name));
    auto* points = new QTableWidgetItem(QString::number(line.score));
    points->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->setItem(row, 0, name);
    table_->setItem(row, 1, points);
  }
  progress_->setText(progressText(progress));
}

QString progressText(const StandingsPanel::Progress& p) {
  QString text = QString("%1 of %2 battles").arg(p.done).arg(p.total);
  // Without a finished battle or any elapsed time there is no rate to divide by, so rate and time
  // left are omitted.
  if (p.seconds > 0 && p.done > 0) {
    const double rate = p.done / p.seconds;
    text += QString(", %1 per second").arg(rate, 0, 'f', rate < 10 ? 1 : 0);
    // With 12 of 40 done in 3.4 seconds the rate is about 3.53, shown as 3.5, and 28 / 3.53 rounds
    // to 8, shown as 0:08. Minutes are not split into hours: 3700 seconds read 61:40.
    const auto left = static_cast<long long>(std::llround(std::max<std::int64_t>(p.total - p.done, 0) / rate));
    text += QString(", %1:%2 left").arg(left / 60).arg(left % 60, 2, 10, QChar('0'));
  }
  text += QString("\nSeed %1").arg(p.seed);
  return text;
}

}  // namespace brakmor::ui
