#include "ui/arena_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "arena/the_fallen.h"
#include "ui/icon_picture.h"
#include "vm/directions.h"
#include "vm/projectile.h"

namespace brakmor::ui {

namespace {

constexpr int kArenaSize = 300;

const char* const kDroneFiles[] = {"droner.bmp", "dronel.bmp", "droneu.bmp", "droned.bmp",
                                   "dronelu.bmp", "droneld.bmp", "droneru.bmp", "dronerd.bmp"};

QImage loadPicture(const std::filesystem::path& file) {
  QImage image(QString::fromStdString(file.string()));
  if (image.isNull()) std::fprintf(stderr, "brakmor: missing or broken picture %s\n", file.string().c_str());
  return image.convertToFormat(QImage::Format_RGB32);
}

// A robot without any usable picture still shows as a dark disc.
QImage fallbackIcon() {
  QImage icon(kIconSize, kIconSize, QImage::Format_RGB32);
  icon.fill(Qt::white);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(64, 64, 64));
  p.setPen(Qt::black);
  p.drawEllipse(QPointF(16, 16), 10, 10);
  return icon;
}

// The AND mask pen: shapes darken what lies below them, never lighten it.
void andMode(QPainter& p) { p.setCompositionMode(QPainter::RasterOp_SourceAndDestination); }

}  // namespace

ArenaView::ArenaView(app::ArenaModel& model, app::SoundPort& sound, const app::StandardSounds& standard,
                     QWidget* parent)
    : QWidget(parent),
      app::AttendedBattle(model, sound, standard),
      arena_(kArenaSize, kArenaSize, QImage::Format_RGB32) {
  arena_.fill(Qt::white);
  setFixedSize(kArenaSize + 2, kArenaSize + 2);
  setAccessibleName("Arena");
  setFocusPolicy(Qt::NoFocus);
  loadPictures();
}

void ArenaView::loadPictures() {
  const host::ProgramFolder& folder = model_.folder();
  for (int k = 1; k <= 6; ++k) {
    defaultIcons_[static_cast<std::size_t>(k)] = loadPicture(folder.miscdata(std::to_string(k) + "#0.ico"));
    if (defaultIcons_[static_cast<std::size_t>(k)].isNull()) defaultIcons_[static_cast<std::size_t>(k)] = fallbackIcon();
  }
  for (std::size_t i = 0; i < dronePictures_.size(); ++i) dronePictures_[i] = loadPicture(folder.miscdata(kDroneFiles[i]));
}

QImage ArenaView::robotIcon(int robot) const {
  if (robot < 1 || robot > 6) return {};
  return icons_[static_cast<std::size_t>(robot)][static_cast<std::size_t>(currentIcon_[static_cast<std::size_t>(robot)])];
}

void ArenaView::useIcons(const std::vector<record::BattleResources>* icons) {
  ownIcons_ = icons != nullptr;
  if (icons) decodeIcons(*icons);
}

void ArenaView::decodeIcons(const std::vector<record::BattleResources>& resources) {
  for (int k = 1; k <= 6; ++k) {
    auto& own = decoded_[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < own.size(); ++i) {
      own[i] = static_cast<std::size_t>(k) <= resources.size()
                   ? iconPicture(resources[static_cast<std::size_t>(k - 1)].icons[i])
                   : QImage();
      // A broken or missing icon shows the slot's default picture.
      if (own[i].isNull()) own[i] = defaultIcons_[static_cast<std::size_t>(k)];
    }
  }
}

void ArenaView::battleStarted(const vm::BattleState& battle) {
  app::AttendedBattle::battleStarted(battle);
  if (!ownIcons_) decodeIcons(model_.battleResources());
  icons_ = decoded_;
  for (int k = 1; k <= 6; ++k) {
    currentIcon_[static_cast<std::size_t>(k)] = 0;
    fragments_[static_cast<std::size_t>(k)] = {};
  }
  droneAt_.clear();
  arena_.fill(Qt::white);
  arenaCoveredByBlast_ = false;
  for (int k = 1; k <= battle.robotCount; ++k) drawRobot(k, battle.robot(k));
  update();
}

void ArenaView::chrononEnded(const vm::BattleState&) { update(); }

void ArenaView::arenaCleared() {
  arena_.fill(Qt::white);
  arenaCoveredByBlast_ = false;
}

void ArenaView::drawRobot(int robot, const vm::RobotState& r) {
  QPainter p(&arena_);
  andMode(p);
  p.drawImage(r.posX - 16, r.posY - 16, robotIcon(robot));
  p.setPen(Qt::black);
  switch (r.turretShape) {
    case 1: p.drawLine(r.posX, r.posY, r.turretX, r.turretY); break;
    case 2:
      p.setBrush(Qt::black);
      p.drawEllipse(QPoint(r.turretX, r.turretY), 1, 1);
      break;
    default: break;
  }
}

void ArenaView::robotDrawn(int robot, const vm::RobotState& r) { drawRobot(robot, r); }

void ArenaView::iconShown(int robot, int icon) {
  if (robot >= 1 && robot <= 6 && icon >= 0 && icon <= 9) currentIcon_[static_cast<std::size_t>(robot)] = icon;
}

vm::DebugChoice ArenaView::debuggerStopped(const vm::DebugStop& stop) {
  repaint();  // the arena as the stop redrew it, before the wait
  return onDebugStop ? onDebugStop(stop) : vm::DebugChoice::StopDebugging;
}

void ArenaView::energyShown(int robot, std::int32_t energy) {
  if (onEnergy) onEnergy(robot, energy);
}

void ArenaView::damageShown(int robot, std::int32_t damage) {
  if (onDamage) onDamage(robot, damage);
}

void ArenaView::chrononShown(std::int32_t chronon) {
  if (onChronon) onChronon(chronon);
}

void ArenaView::robotTakenOut(int robot, vm::Removal removal, std::int32_t chronon) {
  if (onTakenOut) onTakenOut(robot, arena::removalLabel(removal, chronon));
  if (!battle_ || robot < 1 || robot > 6) return;
  const vm::RobotState& r = battle_->robot(robot);
  Fragments& f = fragments_[static_cast<std::size_t>(robot)];
  const QImage icon = robotIcon(robot);
  f.quarters = {icon.copy(0, 0, 16, 16), icon.copy(16, 0, 16, 16), icon.copy(16, 16, 16, 16),
                icon.copy(0, 16, 16, 16)};
  f.origin = QPoint(r.posX, r.posY);
  f.step = 0;
  f.shown = true;
}

void ArenaView::fragmentsMoved(int robot, int step) {
  if (robot >= 1 && robot <= 6) fragments_[static_cast<std::size_t>(robot)].step = step;
}

void ArenaView::fragmentsHidden(int robot) {
  if (robot >= 1 && robot <= 6) fragments_[static_cast<std::size_t>(robot)].shown = false;
}

void ArenaView::hideFragments() {
  for (auto& f : fragments_) f.shown = false;
  update();
}

void ArenaView::projectileDrawn(const vm::Projectile& q, std::int32_t chronon) {
  QPainter p(&arena_);
  p.setRenderHint(QPainter::Antialiasing, false);
  andMode(p);
  const QPointF at(q.x, q.y);
  const QColor grey(0x80, 0x80, 0x80), blastFill(0xA2, 0xA1, 0xA1);
  switch (q.kind) {
    case vm::kMissile: {
      const auto& d = vm::directions().missile;
      const int h = ((q.heading % 360) + 360) % 360;
      p.setPen(Qt::black);
      p.drawLine(at, QPointF(q.x + d.sin[static_cast<std::size_t>(h)], q.y - d.cos[static_cast<std::size_t>(h)]));
      break;
    }
    case vm::kHellbore:
      p.setPen(Qt::black);
      p.setBrush(grey);
      p.drawEllipse(at, 4, 4);
      break;
    case vm::kBullet:
    case vm::kExplosiveBullet:
      p.setPen(Qt::black);
      p.setBrush(Qt::black);
      p.drawEllipse(at, 2, 2);
      break;
    case vm::kStunner:
      p.setPen(Qt::black);
      p.drawLine(QPointF(q.x - 2, q.y - 2), QPointF(q.x + 3, q.y + 3));
      p.drawLine(QPointF(q.x + 2, q.y - 2), QPointF(q.x - 3, q.y + 3));
      break;
    case vm::kMine:
      p.setPen(Qt::black);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(at, 4, 4);
      p.setBrush(Qt::black);
      p.drawEllipse(at, 2, 2);
      break;
    case vm::kNuke:
    case vm::kBlast: {
      const double radius = (q.kind == vm::kNuke ? 5.0 : 12.0) * (chronon - q.stamp);
      // Clipped to the arena first, so that a disc costs no more than the arena it covers.
      const double nearX = std::clamp<double>(q.x, 0, kArenaSize), nearY = std::clamp<double>(q.y, 0, kArenaSize);
      if (std::hypot(q.x - nearX, q.y - nearY) > radius + 1) break;  // wholly outside
      const double farX = std::max<double>(std::abs(q.x), std::abs(q.x - kArenaSize));
      const double farY = std::max<double>(std::abs(q.y), std::abs(q.y - kArenaSize));
      if (std::hypot(farX, farY) < radius - 1) {  // the arena lies inside the disc, its rim outside
        if (!arenaCoveredByBlast_) p.fillRect(arena_.rect(), blastFill);
        arenaCoveredByBlast_ = true;
        break;
      }
      p.setPen(grey);
      p.setBrush(blastFill);
      p.drawEllipse(at, radius, radius);
      break;
    }
    case vm::kDrone: {
      // The picture shows which way the drone last moved.
      const auto last = droneAt_.find(&q);
      const QPointF from = last == droneAt_.end() ? at : last->second;
      droneAt_[&q] = at;
      const double dx = q.x - from.x(), dy = q.y - from.y();
      int picture = 0;
      if (dx < 0 && dy < 0) picture = 4;
      else if (dx < 0 && dy > 0) picture = 5;
      else if (dx > 0 && dy < 0) picture = 6;
      else if (dx > 0 && dy > 0) picture = 7;
      else if (dx < 0) picture = 1;
      else if (dy < 0) picture = 2;
      else if (dy > 0) picture = 3;
      const QImage& image = dronePictures_[static_cast<std::size_t>(picture)];
      if (!image.isNull()) p.drawImage(QPointF(q.x - 2, q.y - 2), image);
      break;
    }
    default: break;
  }
}

void ArenaView::strikeShown(float x, float y, vm::StrikeMark mark) {
  QPainter p(&arena_);
  andMode(p);
  const QColor colour = mark == vm::StrikeMark::Hit    ? QColor(255, 0, 0)
                        : mark == vm::StrikeMark::Stun ? QColor(0, 255, 0)
                                                       : QColor(0, 0, 0);
  p.setPen(colour);
  p.setBrush(colour);
  p.drawEllipse(QPointF(x, y), 4, 4);
}

void ArenaView::laserShown(int owner, const vm::Projectile& q) {
  if (!battle_ || owner < 1 || owner > battle_->robotCount) return;
  const vm::RobotState& r = battle_->robot(owner);
  const auto& turret = vm::directions().turret;
  const int aim = ((q.stamp % 360) + 360) % 360;
  const QPointF from(r.posX + turret.sin[static_cast<std::size_t>(aim)], r.posY - turret.cos[static_cast<std::size_t>(aim)]);
  QPainter p(&arena_);
  andMode(p);
  p.setPen(QColor(0, 0, 255));
  p.drawLine(from, QPointF(q.x, q.y));
  p.setBrush(QColor(0, 0, 255));
  p.drawEllipse(QPointF(q.x, q.y), 4, 4);
}

QRect ArenaView::arenaRect() const { return QRect(1, 1, kArenaSize, kArenaSize); }

QPointF ArenaView::toArena(QPointF widgetPoint) const { return widgetPoint - QPointF(arenaRect().topLeft()); }

void ArenaView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(Qt::black);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.drawImage(arenaRect().topLeft(), arena_);
  // Fragments are pictures of their own, above the arena.
  static constexpr int kOffset[4][2] = {{-7, -7}, {9, -7}, {9, 9}, {-7, 9}};
  static constexpr int kDirection[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const Fragments& f : fragments_) {
    if (!f.shown) continue;
    for (int i = 0; i < 4; ++i) {
      const QPoint at = f.origin + QPoint(kOffset[i][0] + kDirection[i][0] * f.step, kOffset[i][1] + kDirection[i][1] * f.step);
      p.drawImage(arenaRect().topLeft() + at, f.quarters[static_cast<std::size_t>(i)]);
    }
  }
}

void ArenaView::blankSquare(int x, int y) {
  QPainter p(&arena_);
  p.fillRect(QRect(x - 16, y - 16, kIconSize, kIconSize), Qt::white);
}

void ArenaView::mousePressEvent(QMouseEvent* e) {
  vm::BattleState* battle = model_.battleState();
  if (!battle) return;
  const QPointF at = toArena(e->position());
  dragged_ = app::robotAt(*battle, at.x(), at.y());
  draggedBlanked_ = false;
  if (dragged_ == app::kNoRobot) return;
  setCursor(Qt::ClosedHandCursor);
  const app::DragShows shows = app::dragShows(model_.debugRobot(), model_.battleRunning(), model_.paused());
  if (shows.blankOnPress) {
    const vm::RobotState& r = battle->robot(dragged_);
    blankSquare(r.posX, r.posY);
    draggedBlanked_ = true;
    update();
  }
  if (shows.openDebugger && onDragWhileDebugging) onDragWhileDebugging();
}

void ArenaView::mouseReleaseEvent(QMouseEvent* e) {
  vm::BattleState* battle = model_.battleState();
  if (!battle || dragged_ == app::kNoRobot) return;
  const QPointF at = toArena(e->position());
  const app::DragShows shows = app::dragShows(model_.debugRobot(), model_.battleRunning(), model_.paused());
  const vm::RobotState& r = battle->robot(dragged_);
  if (shows.redrawOnRelease && !draggedBlanked_) blankSquare(r.posX, r.posY);
  app::dropRobot(*battle, dragged_, at.x(), at.y());
  if (shows.redrawOnRelease) drawRobot(dragged_, r);
  // Between battles nothing redraws the arena: show the robots where they are now.
  if (!model_.battleRunning()) {
    arenaCleared();
    for (int k = 1; k <= battle->robotCount; ++k)
      if (battle->robot(k).status == vm::kRunning) drawRobot(k, battle->robot(k));
  }
  if (shows.openDebugger && onDroppedWhileDebugging) onDroppedWhileDebugging(dragged_, r.posX, r.posY);
  dragged_ = app::kNoRobot;
  draggedBlanked_ = false;
  unsetCursor();
  update();
}

}  // namespace brakmor::ui
