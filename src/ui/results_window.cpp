#include "ui/results_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <array>
#include <algorithm>
#include <cmath>

namespace brakmor::ui {

namespace {

constexpr int kDefaultWidth = 400;  // a results text without the Winners' Circle columns
constexpr int kDesignLineHeight = 13;  // the line height the window's sizes were made for
constexpr int kChartWidth = 320;
constexpr int kBarHeight = 18;

// The fixed font at the size of the rest of the program's text: readable beside the chart.
QFont resultsFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const QFont normal = QApplication::font();
  if (normal.pointSizeF() > 0)
    font.setPointSizeF(normal.pointSizeF());
  else
    font.setPixelSize(normal.pixelSize());
  return font;
}

int lineHeight() { return resultsLineHeight(); }

// Tab stops, in characters of the fixed font. Names are padded to 25 characters, so the
// first number column starts past them; headers skip a narrow stop where their caption is
// wider than it ("WC Solo", "Opponent"), as the numbers below them skip it with two tabs.
constexpr std::array<int, 10> kTabStops{8, 16, 26, 33, 40, 47, 50, 55, 58, 64};
constexpr int kLaterTabs = 8;
constexpr int kMargin = 8;

QTextOption textOption(const QFontMetricsF& metrics) {
  const double cw = metrics.horizontalAdvance('x');
  QList<QTextOption::Tab> tabs;
  for (int stop : kTabStops) tabs.append(QTextOption::Tab(stop * cw, QTextOption::LeftTab));
  for (int i = 1; i <= 12; ++i) tabs.append(QTextOption::Tab((kTabStops.back() + i * kLaterTabs) * cw, QTextOption::LeftTab));
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabs(tabs);
  return option;
}

// The text, one line per CR from the top-left corner.
class ResultsText : public QWidget {
 public:
  explicit ResultsText(const std::string& text)
      : lines_(QString::fromLatin1(text.data(), static_cast<int>(text.size())).split('\r')) {
    setObjectName("ResultsText");
  }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  // The width the longest line needs.
  int neededWidth() const {
    const QFontMetricsF metrics(resultsFont());
    const QTextOption option = textOption(metrics);
    double widest = 0;
    for (const QString& line : lines_) {
      QTextLayout layout(line, resultsFont());
      layout.setTextOption(option);
      layout.beginLayout();
      QTextLine l = layout.createLine();
      layout.endLayout();
      if (l.isValid()) widest = std::max(widest, l.naturalTextWidth());
    }
    return static_cast<int>(std::ceil(widest)) + 2 * kMargin;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(resultsFont());
    const QTextOption option = textOption(QFontMetricsF(painter.font()));
    for (int i = 0; i < lines_.size(); ++i)
      painter.drawText(QRectF(kMargin, 6 + i * lineHeight(), width() - kMargin, lineHeight()), lines_[i], option);
  }

 private:
  QStringList lines_;
};

QScrollArea* scrolling(QWidget* content) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(content);
  area->setWidgetResizable(false);
  return area;
}

// The size of a scroll area showing `content` whole where it fits in `room`, with room for
// the scroll bar across the way it scrolls.
QSize scrolledSize(QSize content, QSize room, const QScrollArea& area) {
  const int bar = area.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  QSize size = content;
  if (content.height() > room.height()) {
    size.setHeight(room.height());
    size.rwidth() += bar;
  }
  if (size.width() > room.width()) {
    size.setWidth(room.width());
    size.rheight() = std::min(size.height() + bar, room.height());
  }
  return size;
}

// What a results window may take of the screen it opens on, less its frame and a margin.
QSize roomOnScreen(QWidget* parent) {
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
  return available - QSize(40, 80);
}

}  // namespace

int resultsLineHeight() { return std::max(kDesignLineHeight, QFontMetrics(resultsFont()).lineSpacing()); }

QImage standingsChart(const std::vector<tournament::Standing>& standings, int width) {
  const int height = 16 + kBarHeight * static_cast<int>(standings.size()) + 8;
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(QApplication::font());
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
                             host::Prompter& prompter, QWidget* parent)
    : QDialog(parent), standings_(std::move(standings)), prompter_(prompter) {
  const tournament::ResultsWindowLayout& layout = results.layout;
  setObjectName("TournamentResults");
  setWindowTitle(QString::fromStdString(layout.caption));
  const int width = layout.widthPixels > 0 ? layout.widthPixels : kDefaultWidth;

  // The text with its OK button keeps the size and place the text asks for.
  auto* text = new ResultsText(results.text);
  text_ = text;
  // A font wider than the window was made for widens it rather than cut the columns off.
  // The heights were made for 13-pixel lines: each line after the first adds what the
  // font's lines take beyond that, and the OK button moves down with them.
  const int grown = (lineHeight() - kDesignLineHeight) * std::max(0, text->lineCount() - 1);
  text_->setFixedSize(std::max(width, text->neededWidth()), layout.heightPixels + grown);
  ok_ = new QPushButton("OK", text_);
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  ok_->resize(81, 25);
  const int okLeft = layout.okLeftPixels > 0 ? layout.okLeftPixels : (text_->width() - ok_->width()) / 2;
  ok_->move(okLeft, layout.okTopPixels + grown);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  // A long run's results are taller than the screen: the text and the chart then scroll
  // in a window that fits, and OK and "Save Chart..." stay in sight below them.
  const QSize room = roomOnScreen(parent);
  const bool textFits = text_->height() <= room.height();
  auto* textScroll = scrolling(text_);
  textScroll->setObjectName("ResultsTextScroll");
  const QSize textRoom = textFits ? room : room - QSize(0, 40);  // OK goes below the text
  textScroll->setFixedSize(scrolledSize(text_->size(), textRoom, *textScroll));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  auto* column = new QVBoxLayout;
  column->addWidget(textScroll, 0, Qt::AlignTop);
  if (!textFits) {
    ok_->setParent(nullptr);
    ok_->setFixedSize(81, 25);
    column->addWidget(ok_, 0, Qt::AlignHCenter);
  }
  column->addStretch();
  row->addLayout(column);
  if (!standings_.empty()) {
    auto* side = new QVBoxLayout;
    auto* chart = new QLabel;
    chart->setObjectName("StandingsChart");
    const QImage picture = standingsChart(standings_, kChartWidth);
    chart->setPixmap(QPixmap::fromImage(picture));
    chart->setFixedSize(picture.size());
    auto* chartScroll = scrolling(chart);
    chartScroll->setObjectName("StandingsChartScroll");
    saveChart_ = new QPushButton("Save Chart...");
    saveChart_->setAutoDefault(false);
    connect(saveChart_, &QPushButton::clicked, this, [this] { saveChart(); });
    const int buttonRoom = saveChart_->sizeHint().height() + side->spacing() + 8;
    chartScroll->setFixedSize(
        scrolledSize(chart->size(), QSize(room.width(), std::max(room.height() - buttonRoom, 100)), *chartScroll));
    side->addWidget(chartScroll);
    side->addWidget(saveChart_, 0, Qt::AlignLeft);
    side->addStretch();
    row->addLayout(side);
  }
  ok_->setFocus();
}

bool ResultsWindow::saveChart() {
  host::FileDialog dialog;
  dialog.kind = host::FileDialog::Kind::Save;
  dialog.title = "Save the standings chart";
  dialog.filter = "PNG Picture (.png)|*.png|";
  dialog.fileName = "Standings.png";
  const auto file = prompter_.chooseFile(dialog);
  if (!file) return false;
  if (standingsChart(standings_, kChartWidth).save(QString::fromStdString(file->string()), "PNG")) return true;
  prompter_.message({"The chart could not be written to " + file->string() + ".", "Save Chart", host::Buttons::Ok,
                     host::Answer::Ok, host::Icon::Error});
  return false;
}

}  // namespace brakmor::ui
