#pragma once
// The title picture shown at start-up; any key or click closes it and shows the arena.

#include <QImage>
#include <QWidget>
#include <functional>

namespace brakmor::ui {

class StartupWindow : public QWidget {
 public:
  // `keepDesignedSize`: the display is switched to 640x480, so the picture keeps its size.
  StartupWindow(const QImage& title, bool keepDesignedSize);
  std::function<void()> onClosed;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent*) override { finish(); }
  void mousePressEvent(QMouseEvent*) override { finish(); }

 private:
  void finish();
  QImage title_;
  bool done_ = false;
};

}  // namespace brakmor::ui
