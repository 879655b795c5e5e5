#pragma once
// The arena on screen: the picture a displayed battle draws (record::ArenaPainter) with a
// frame around it, fragments above it, at a whole number of screen pixels per arena unit.
// Also where robots are dragged with the mouse.

#include <QImage>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "app/arena_zoom.h"
#include "app/attended_battle.h"
#include "app/robot_drag.h"
#include "record/arena_painter.h"
#include "vm/debugger.h"

namespace brakmor::ui {

class ArenaView : public QWidget, public app::AttendedBattle {
 public:
  ArenaView(app::ArenaModel& model, app::SoundPort& sound, const app::StandardSounds& standard,
            QWidget* parent = nullptr);

  // What the robot panels beside the arena show as the battle goes.
  std::function<void(int robot, std::int32_t energy)> onEnergy;
  std::function<void(int robot, std::int32_t damage)> onDamage;
  std::function<void(std::int32_t chronon)> onChronon;
  std::function<void(int robot, const std::string& label)> onTakenOut;
  // The debugger: a robot became the debugged one, and a stop that waits for the player.
  std::function<void(int robot)> onDebuggerStarted;
  std::function<vm::DebugChoice(const vm::DebugStop&)> onDebugStop;
  // A robot was picked while the debugger follows one (its window opens), and dropped.
  std::function<void()> onDragWhileDebugging;
  std::function<void(int robot, std::int32_t x, std::int32_t y)> onDroppedWhileDebugging;

  // The picture the battle draws, one pixel per arena unit at any zoom.
  const QImage& image() const { return painter_.image(); }
  // Screen pixels per arena unit, 1..4: the view is 300 x zoom pixels and a frame; a drag
  // moves a robot by the pointer's distance divided by the zoom.
  void setZoom(int zoom);
  int zoom() const { return zoom_; }
  // The picture a robot shows now (its current icon), for tests and the history window.
  QImage robotIcon(int robot) const;
  // Hides every fragment: the end of a battle.
  void hideFragments();
  // A replay's robots bring their own icons, decoded here once rather than at every seek;
  // null: the icons of the model's battle, decoded as each battle starts.
  void useIcons(const std::vector<record::BattleResources>* icons);

  // vm::BattleObserver
  void battleStarted(const vm::BattleState& battle) override;
  void chrononEnded(const vm::BattleState& battle) override;
  void arenaCleared() override;
  void robotDrawn(int robot, const vm::RobotState& r) override;
  void iconShown(int robot, int icon) override;
  void energyShown(int robot, std::int32_t energy) override;
  void damageShown(int robot, std::int32_t damage) override;
  void chrononShown(std::int32_t chronon) override;
  void robotTakenOut(int robot, vm::Removal removal, std::int32_t chronon) override;
  void fragmentsMoved(int robot, int step) override;
  void fragmentsHidden(int robot) override;
  void projectileDrawn(const vm::Projectile& p, std::int32_t chronon) override;
  void strikeShown(float x, float y, vm::StrikeMark mark) override;
  void laserShown(int owner, const vm::Projectile& p) override;
  void pacingWait(double seconds) override { pendingWait_ = seconds; }
  void debuggerStarted(int robot) override {
    if (onDebuggerStarted) onDebuggerStarted(robot);
  }
  vm::DebugChoice debuggerStopped(const vm::DebugStop& stop) override;

  // The pause the battle asked for after the chronon just run (0 for none), then cleared.
  double takePendingWait() {
    const double w = pendingWait_;
    pendingWait_ = 0;
    return w;
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QPointF toArena(QPointF widgetPoint) const;
  QRect arenaRect() const;

  record::ArenaPainter painter_;
  bool ownIcons_ = false;  // useIcons() gave the robots' icons
  int zoom_ = 1;
  // A battle can run far faster than a screen shows: at most one paint a frame, and the
  // last chronon's picture always shows.
  QTimer frame_;
  bool frameDue_ = false;
  int dragged_ = app::kNoRobot;
  bool draggedBlanked_ = false;
  double pendingWait_ = 0;
};

// The arena view in its window: as large as its zoom makes it while the window still fits
// its screen, scrolled beyond that.
class ArenaScroller : public QScrollArea {
 public:
  explicit ArenaScroller(ArenaView* view, QWidget* parent = nullptr);

  // Shows the arena at `zoom` and fits the window to it (a maximised window keeps its size).
  void setZoom(int zoom);

 private:
  ArenaView* view_;
};

}  // namespace brakmor::ui
