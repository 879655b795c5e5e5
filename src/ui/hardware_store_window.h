#pragma once
// "Hardware Store": the robot's hardware choices as rows of value captions and weapon boxes,
// with points and class; it draws the store model and forwards clicks and keys to it.

#include <utility>
#include <vector>

#include "app/arena_model.h"
#include "app/workshop/hardware_store.h"
#include "ui/workshop_dialog.h"

class QCheckBox;
class QLabel;

namespace brakmor::ui {

class HardwareStoreWindow : public WorkshopDialog {
 public:
  HardwareStoreWindow(app::ArenaModel& model, QWidget* parent = nullptr);

  bool opened() const { return store_.opened(); }
  app::HardwareStore& store() { return store_; }
  QLabel& points() { return *points_; }
  QLabel& hardwareClass() { return *class_; }

 protected:
  bool event(QEvent* e) override;
  bool closeModel() override { return store_.close(); }
  bool cancelModel() override { return store_.cancel(); }

 private:
  void refresh();

  app::ArenaModel& model_;
  app::HardwareStore store_;
  std::vector<QLabel*> pictures_;  // one per row
  std::vector<std::vector<QLabel*>> choices_;  // per row, one per value
  std::vector<std::pair<app::HardwareField, QCheckBox*>> boxes_;
  QLabel* points_;
  QLabel* class_;
};

}  // namespace brakmor::ui
