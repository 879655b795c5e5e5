#pragma once
// A label that reports clicks: the slot's name, picture and "Load" labels.

#include <QLabel>
#include <QMouseEvent>
#include <functional>

namespace brakmor::ui {

class ClickableLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onClick;
  std::function<void()> onFocus;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && onClick) onClick();
  }
  void focusInEvent(QFocusEvent* e) override {
    QLabel::focusInEvent(e);
    if (onFocus) onFocus();
  }
};

}  // namespace brakmor::ui
