#include "ui/results_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace brakmor::ui {

namespace {

constexpr int kDefaultWidth = 400;  // a results text without the Winners' Circle columns
constexpr int kLineHeight = 13;
constexpr int kChartWidth = 320;
constexpr int kBarHeight = 18;

QFont resultsFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(11);
  return font;
}

// The text, one line per CR from the top-left corner. Names are padded to 25 characters,
// so three tab stops must reach past them.
class ResultsText : public QWidget {
 public:
  explicit ResultsText(const std::string& text) : lines_(QString::fromLatin1(text.data(), static_cast<int>(text.size())).split('\r')) {
    setObjectName("ResultsText");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(resultsFont());
    const QFontMetricsF metrics(painter.font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(std::ceil(25 * metrics.horizontalAdvance('x') / 3.0) + 1);
    for (int i = 0; i < lines_.size(); ++i)
      painter.drawText(QRectF(8, 6 + i * kLineHeight, width() - 8, kLineHeight), lines_[i], option);
  }

 private:
  QStringList lines_;
};

}  // namespace

QImage standingsChart(const std::vector<tournament::Standing>& standings, int width) {
  const int height = 16 + kBarHeight * static_cast<int>(standings.size()) + 8;
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font = painter.font();
  font.setPixelSize(11);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, width, 16), Qt::AlignCenter, "Final standings");
  std::int32_t most = 1;
  for (const auto& s : standings) most = std::max(most, std::abs(s.score));
  const int nameWidth = 110, valueWidth = 44;
  const int barSpace = width - nameWidth - valueWidth - 8;
  for (std::size_t i = 0; i < standings.size(); ++i) {
    const auto& s = standings[i];
    const int top = 16 + kBarHeight * static_cast<int>(i);
    const QString name = painter.fontMetrics().elidedText(QString::fromStdString(s.name), Qt::ElideRight, nameWidth - 6);
    painter.setPen(Qt::black);
    painter.drawText(QRect(4, top, nameWidth - 6, kBarHeight), Qt::AlignVCenter | Qt::AlignLeft, name);
    const int length = static_cast<int>(std::lround(barSpace * (std::max(s.score, 0) / double(most))));
    painter.fillRect(QRect(nameWidth, top + 3, std::max(length, 1), kBarHeight - 6),
                     i == 0 ? QColor(200, 150, 30) : QColor(70, 110, 180));
    painter.drawText(QRect(nameWidth + length + 4, top, valueWidth, kBarHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::number(s.score));
  }
  return image;
}

ResultsWindow::ResultsWindow(const tournament::ResultsWindowText& results, std::vector<tournament::Standing> standings,
                             app::Prompter& prompter, QWidget* parent)
    : QDialog(parent), standings_(std::move(standings)), prompter_(prompter) {
  const tournament::ResultsWindowLayout& layout = results.layout;
  setObjectName("TournamentResults");
  setWindowTitle(QString::fromStdString(layout.caption));
  const int width = layout.widthPixels > 0 ? layout.widthPixels : kDefaultWidth;

  // The text with its OK button keeps the size and place the text asks for.
  text_ = new ResultsText(results.text);
  text_->setFixedSize(width, layout.heightPixels);
  ok_ = new QPushButton("OK", text_);
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  ok_->resize(81, 25);
  const int okLeft = layout.okLeftPixels > 0 ? layout.okLeftPixels : (width - ok_->width()) / 2;
  ok_->move(okLeft, layout.okTopPixels);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(text_, 0, Qt::AlignTop);
  if (!standings_.empty()) {
    auto* side = new QVBoxLayout;
    auto* chart = new QLabel;
    chart->setObjectName("StandingsChart");
    chart->setPixmap(QPixmap::fromImage(standingsChart(standings_, kChartWidth)));
    side->addWidget(chart);
    saveChart_ = new QPushButton("Save Chart...");
    saveChart_->setAutoDefault(false);
    connect(saveChart_, &QPushButton::clicked, this, [this] { saveChart(); });
    side->addWidget(saveChart_, 0, Qt::AlignLeft);
    side->addStretch();
    row->addLayout(side);
  }
  ok_->setFocus();
}

bool ResultsWindow::saveChart() {
  app::FileDialog dialog;
  dialog.kind = app::FileDialog::Kind::Save;
  dialog.title = "Save the standings chart";
  dialog.filter = "PNG picture (*.png)";
  dialog.fileName = "Standings.png";
  const auto file = prompter_.chooseFile(dialog);
  if (!file) return false;
  if (standingsChart(standings_, kChartWidth).save(QString::fromStdString(file->string()), "PNG")) return true;
  prompter_.message({"The chart could not be written to " + file->string() + ".", "Save Chart", app::Buttons::Ok,
                     app::Answer::Ok, app::Icon::Error});
  return false;
}

}  // namespace brakmor::ui
