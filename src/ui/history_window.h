#pragma once
// "History": the statistics of the slots' robots, shown modally until Close (Enter or
// Escape).

#include <QDialog>
#include <QImage>
#include <array>

#include "app/history_view.h"

class QLabel;

namespace brakmor::ui {

class HistoryWindow : public QDialog {
 public:
  // `pictures[k]` is slot k's picture as the arena window shows it.
  HistoryWindow(const app::HistoryView& view, const std::array<QImage, 7>& pictures, QWidget* parent = nullptr);
};

}  // namespace brakmor::ui
