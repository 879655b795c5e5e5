#pragma once
// The standings while a tournament or test run goes on: each robot's points so far, the
// battles done, battles per second, the time left and the run's seed.

#include <QWidget>
#include <cstdint>
#include <vector>

#include "tournament/run_report.h"

class QLabel;
class QTableWidget;

namespace brakmor::ui {

class StandingsPanel : public QWidget {
 public:
  struct Progress {
    std::int64_t done = 0;
    std::int64_t total = 0;
    double seconds = 0;  // since the run began
    std::uint64_t seed = 0;
  };
  explicit StandingsPanel(QWidget* parent = nullptr);

  // `lines` best first.
  void showStandings(const std::vector<tournament::Standing>& lines, const Progress& progress);

  QTableWidget& table() { return *table_; }
  QLabel& progressLabel() { return *progress_; }

 private:
  QTableWidget* table_;
  QLabel* progress_;
};

// "12 of 40 battles, 3.5 per second, 0:08 left": what the progress line says.
QString progressText(const StandingsPanel::Progress& progress);

}  // namespace brakmor::ui
