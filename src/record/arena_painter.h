#pragma once
// The arena's picture as a display draws it: a 300 x 300 image on which every call of the
// battle draws, shapes combined with what is already there by AND, so the darker colour wins
// where they overlap; robot fragments lie above it. The arena window shows it on screen and
// `bkr render` draws battle records with it offscreen: Qt Gui only, no widgets.

#include <QImage>
#include <QPainter>
#include <array>
#include <unordered_map>
#include <vector>

#include "host/program_folder.h"
#include "record/battle_resources.h"
#include "vm/battle_observer.h"
#include "vm/battle_state.h"

namespace brakmor::record {

inline constexpr int kArenaPictureSide = 300;

class ArenaPainter : public vm::BattleObserver {
 public:
  // The slots' default pictures and the drones' come from `folder`'s miscdata.
  explicit ArenaPainter(const host::ProgramFolder& folder);

  // The robots' icons, decoded once; the next battle started shows them. A missing or
  // broken icon shows the slot's default picture.
  void setIcons(const std::vector<BattleResources>& resources);

  // The arena without the fragments.
  const QImage& image() const { return arena_; }
  // The arena as it shows, fragments above it.
  QImage frame() const;
  // Draws the fragments with the arena's top left corner at `topLeft`.
  void drawFragments(QPainter& p, QPoint topLeft) const;
  // The picture a robot shows now (its current icon).
  QImage robotIcon(int robot) const;
  void hideFragments();
  // For robots dragged by the player: white over a robot's square, and a robot drawn anew.
  void blankSquare(int x, int y);
  void drawRobot(int robot, const vm::RobotState& r);

  // vm::BattleObserver: the drawing calls.
  void battleStarted(const vm::BattleState& battle) override;
  void arenaCleared() override;
  void robotDrawn(int robot, const vm::RobotState& r) override { drawRobot(robot, r); }
  void iconShown(int robot, int icon) override;
  void robotTakenOut(int robot, vm::Removal removal, std::int32_t chronon) override;
  void fragmentsMoved(int robot, int step) override;
  void fragmentsHidden(int robot) override;
  void projectileDrawn(const vm::Projectile& p, std::int32_t chronon) override;
  void strikeShown(float x, float y, vm::StrikeMark mark) override;
  void laserShown(int owner, const vm::Projectile& p) override;

 private:
  struct Fragments {
    bool shown = false;
    QPoint origin;  // the robot's centre when it fell
    int step = 0;
    std::array<QImage, 4> quarters;  // top-left, top-right, bottom-right, bottom-left
  };

  QImage arena_;
  const vm::BattleState* battle_ = nullptr;
  // Shapes darken by AND, so a second disc over the whole arena changes nothing: it is
  // drawn once between clears.
  bool arenaCoveredByBlast_ = false;
  std::array<QImage, 7> defaultIcons_;           // slots 1..6
  std::array<QImage, 8> dronePictures_;          // r, l, u, d, lu, ld, ru, rd
  std::array<std::array<QImage, 10>, 7> icons_;  // per robot, ICON0..ICON9
  std::array<std::array<QImage, 10>, 7> decoded_;
  std::array<int, 7> currentIcon_{};
  std::array<Fragments, 7> fragments_;
  std::unordered_map<const vm::Projectile*, QPointF> droneAt_;
};

}  // namespace brakmor::record
