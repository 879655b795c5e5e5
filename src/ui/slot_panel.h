#pragma once
// One robot slot beside the arena: picture, name, Load label, team label, the energy,
// damage and points displays, and the removal label of the last battle.

#include <QFrame>
#include <QLabel>

#include "app/robot_slots.h"
#include "ui/clickable_label.h"

namespace brakmor::ui {

class SlotPanel : public QFrame {
 public:
  SlotPanel(int slot, QWidget* parent = nullptr);

  // Shows the slot as the model holds it; `picture` is the slot's decoded picture. During a
  // battle only the name and selection follow: the figures are the battle's.
  void show(const app::RobotSlots& slots, const QImage& picture, bool battleRunning = false);
  // The background the panel is drawn on (the arena window's colour): captions and the team
  // label take colours that read on it.
  void setBackground(app::Rgb background);
  // During a battle: the energy display, the damage label and the removal label.
  void showBattleEnergy(std::int32_t energy);
  void showDamage(std::int32_t damage);
  void showRemoval(const QString& label);
  void clearRemoval() { removal_->clear(); }
  // The marker of the debugged robot.
  void showDebugMarker(bool shown) { debugMarker_->setVisible(shown); }
  QLabel* debugMarker() const { return debugMarker_; }

  ClickableLabel* picture() const { return picture_; }
  ClickableLabel* nameLabel() const { return name_; }
  ClickableLabel* loadLabel() const { return load_; }
  QLabel* energyValue() const { return energy_; }
  QLabel* damageValue() const { return damage_; }
  QLabel* pointsValue() const { return points_; }
  QLabel* teamLabel() const { return team_; }
  QLabel* removalLabel() const { return removal_; }

 private:
  int slot_;
  app::Rgb background_{-1, -1, -1};  // none yet: the first one applies
  ClickableLabel* picture_;
  ClickableLabel* name_;
  ClickableLabel* load_;
  QLabel* team_;
  QLabel* energyCaption_;
  QLabel* energy_;
  QLabel* damageCaption_;
  QLabel* damage_;
  QLabel* pointsCaption_;
  QLabel* points_;
  QLabel* removal_;
  QLabel* debugMarker_;
};

}  // namespace brakmor::ui
