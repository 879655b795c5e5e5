#pragma once
// "Tournament Results" and the other results windows: the run's results text, at the size
// the text asks for, with a bar chart of the final standings beside it that can be saved as
// a PNG picture. Modal; OK closes it.

#include <QDialog>
#include <QImage>
#include <filesystem>
#include <vector>

#include "host/prompter.h"
#include "tournament/run_report.h"

class QPushButton;

namespace brakmor::ui {

// The standings as horizontal bars, best first, each with its name and score.
QImage standingsChart(const std::vector<tournament::Standing>& standings, int width);
// The height of one line of results text, in the program's normal text size (at least the
// 13 pixels the window's sizes were made for).
int resultsLineHeight();

class ResultsWindow : public QDialog {
 public:
  // No chart without standings.
  ResultsWindow(const tournament::ResultsWindowText& results, std::vector<tournament::Standing> standings,
                host::Prompter& prompter, QWidget* parent = nullptr);

  QWidget& textArea() { return *text_; }
  QPushButton& okButton() { return *ok_; }
  QPushButton* saveChartButton() { return saveChart_; }
  // "Save Chart...": asks where, then writes the chart. False when cancelled or not written.
  bool saveChart();

 private:
  std::vector<tournament::Standing> standings_;
  host::Prompter& prompter_;
  QWidget* text_;
  QPushButton* ok_;
  QPushButton* saveChart_ = nullptr;
};

}  // namespace brakmor::ui
