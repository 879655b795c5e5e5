#pragma once
// "Icon Factory": the robot's ten icons with their frames and captions, the turret shape and
// the help text. It draws the factory model and forwards clicks, keys and dropped picture
// files to it; the clipboard is the system's.

#include <array>
#include <functional>

#include "app/arena_model.h"
#include "app/workshop/icon_factory.h"
#include "ui/qt_picture_port.h"
#include "ui/workshop_dialog.h"

class QFrame;
class QLabel;
class QRadioButton;

namespace brakmor::ui {

class ClickableLabel;

class IconFactoryWindow : public WorkshopDialog {
 public:
  IconFactoryWindow(app::ArenaModel& model, QWidget* parent = nullptr);

  bool opened() const { return factory_.opened(); }
  app::IconFactory& factory() { return factory_; }
  // Told whenever an icon changed, so the arena can show a new standard icon at once.
  std::function<void()> slotPictureChanged;

  // For tests: what a player sees and clicks.
  ClickableLabel& icon(int i) { return *icons_.at(static_cast<std::size_t>(i)); }
  ClickableLabel& caption(int i) { return *captions_.at(static_cast<std::size_t>(i)); }
  QFrame& frame(int i) { return *frames_.at(static_cast<std::size_t>(i)); }

 protected:
  bool closeModel() override { return factory_.close(); }
  bool cancelModel() override { return factory_.cancel(); }
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void refresh();
  void iconsChanged();

  QtPicturePort pictures_;
  app::IconFactory factory_;
  std::array<ClickableLabel*, robotfile::kSlotCount> icons_{};
  std::array<ClickableLabel*, robotfile::kSlotCount> captions_{};
  std::array<QFrame*, robotfile::kSlotCount> frames_{};
  std::array<QRadioButton*, 3> turret_{};  // Line, Dot, None
};

}  // namespace brakmor::ui
