/*
 * Paints the title picture with the program's name and version over it, scaled to the window, and
 * closes on the first key or mouse press. Both kinds of press end in finish(), which tells the
 * owner through onClosed.
 */
#include "ui/startup_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "host/version.h"

namespace brakmor::ui {

StartupWindow::StartupWindow(const QImage& title, bool keepDesignedSize) : title_(title) {
  setWindowTitle("Brakmor 5");
  setAccessibleName("Brakmor 5 title. Press any key to continue.");
  setFocusPolicy(Qt::StrongFocus);
  // Kept as it is when the designed size is wanted or no primary screen is known; a 1920x1080
  // screen gives 1920x1032.
  QSize size(640, 480);
  if (!keepDesignedSize) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QSize available = screen->size();
      size = QSize(available.width(), available.height() - 48);
    }
  }
  resize(size);
}

void StartupWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (title_.isNull())
    p.fillRect(rect(), QColor(16, 24, 48));
  else
    p.drawImage(rect(), title_);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont big = font();
  big.setPixelSize(std::max(32, height() / 7));
  big.setBold(true);
  p.setFont(big);
  // All text scales with the height: at 480 the title is 68 pixels high in a band from 60 to 180.
  const QRect top(0, height() / 8, width(), height() / 4);
  p.setPen(QColor(0, 0, 0, 160));
  p.drawText(top.translated(3, 3), Qt::AlignCenter, "BRAKMOR 5");
  p.setPen(QColor(255, 220, 90));
  p.drawText(top, Qt::AlignCenter, "BRAKMOR 5");
  QFont small = font();
  small.setPixelSize(std::max(12, height() / 36));
  p.setFont(small);
  p.setPen(Qt::white);
  p.drawText(QRect(0, height() - height() / 8, width(), height() / 16), Qt::AlignCenter,
             QString("Version %1 - program your robots, then send them into the arena.   Press any key.")
                 .arg(host::kVersion));
}

void StartupWindow::finish() {
  if (done_) return;
  // Set before close() and onClosed, so a second press cannot report the closing twice.
  done_ = true;
  close();
  if (onClosed) onClosed();
}

}  // namespace brakmor::ui
