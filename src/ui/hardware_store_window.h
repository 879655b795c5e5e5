#pragma once
// "Hardware Store": the robot's hardware choices as rows of value captions and weapon boxes,
// with points and class; it draws the store model and forwards clicks and keys to it.

#include <QDialog>
#include <utility>
#include <vector>

#include "app/arena_model.h"
#include "app/hardware_store.h"

class QCheckBox;
class QLabel;

namespace brakmor::ui {

// Where the player asked to go when the store closed through its keys.
enum class StoreExit { Arena, DraftingBoard, IconFactory, RecordingStudio };

class HardwareStoreWindow : public QDialog {
 public:
  HardwareStoreWindow(app::ArenaModel& model, QWidget* parent = nullptr);

  bool opened() const { return store_.opened(); }
  StoreExit exit() const { return exit_; }
  app::HardwareStore& store() { return store_; }
  QLabel& points() { return *points_; }
  QLabel& hardwareClass() { return *class_; }
  // "Allright" and "Cancel".
  void allright() { finish(StoreExit::Arena); }
  void cancelClicked();

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override { close(); }

 private:
  void refresh();
  void finish(StoreExit exit);

  app::ArenaModel& model_;
  app::HardwareStore store_;
  std::vector<QLabel*> pictures_;  // one per row
  std::vector<std::vector<QLabel*>> choices_;  // per row, one per value
  std::vector<std::pair<app::HardwareField, QCheckBox*>> boxes_;
  QLabel* points_;
  QLabel* class_;
  StoreExit exit_ = StoreExit::Arena;
  bool closing_ = false;
};

}  // namespace brakmor::ui
