/*
 * Paints a battle into one lasting arena picture, as the calls for robots, projectiles and strikes
 * come in. Shapes are combined with a bitwise AND, for which white is neutral, so the arena is
 * cleared to white and later shapes darken it. The fragments of removed robots are kept apart and
 * laid over a copy in frame(). battleStarted has to come before robotTakenOut and laserShown have
 * any effect, and icons given to setIcons show from the next battleStarted on.
 */
#include "record/arena_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "record/icon_picture.h"
#include "vm/directions.h"
#include "vm/projectile.h"

namespace brakmor::record {

namespace {

constexpr int kArenaSize = kArenaPictureSide;

// The order is the index that projectileDrawn works out from the movement. Index 0 also serves a
// drone that has not moved.
const char* const kDroneFiles[] = {"droner.bmp", "dronel.bmp", "droneu.bmp", "droned.bmp",
                                   "dronelu.bmp", "droneld.bmp", "droneru.bmp", "dronerd.bmp"};

QImage loadPicture(const std::filesystem::path& file) {
  QImage image(QString::fromStdString(file.string()));
  if (image.isNull()) std::fprintf(stderr, "brakmor: missing or broken picture %s\n", file.string().c_str());
  // A picture that failed to load stays null through the conversion, and callers test for that.
  return image.convertToFormat(QImage::Format_RGB32);
}

// A robot without any usable picture still shows as a dark disc.
QImage fallbackIcon() {
  QImage icon(kIconSize, kIconSize, QImage::Format_RGB32);
  // White leaves the arena unchanged under AND, so the corners around the disc do not show.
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

// Robots count from 1, so slot 0 of the icon tables stays unused. A missing robot icon is replaced
// by the disc; a missing drone picture stays null and is skipped when drawing.
ArenaPainter::ArenaPainter(const host::ProgramFolder& folder) : arena_(kArenaSize, kArenaSize, QImage::Format_RGB32) {
  arena_.fill(Qt::white);
  for (int k = 1; k <= 6; ++k) {
    QImage& icon = defaultIcons_[static_cast<std::size_t>(k)];
    icon = loadPicture(folder.miscdata(std::to_string(k) + "#0.ico"));
    if (icon.isNull()) icon = fallbackIcon();
  }
  for (std::size_t i = 0; i < dronePictures_.size(); ++i) dronePictures_[i] = loadPicture(folder.miscdata(kDroneFiles[i]));
}

void ArenaPainter::setIcons(const std::vector<BattleResources>& resources) {
  for (int k = 1; k <= 6; ++k) {
    auto& own = decoded_[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < own.size(); ++i) {
      // Robot 1 reads resources[0]. Robots beyond the list get null pictures, which the next step
      // replaces with the default icon, as it does for pictures that cannot be used.
      own[i] = static_cast<std::size_t>(k) <= resources.size() ? iconPicture(resources[static_cast<std::size_t>(k - 1)].icons[i])
                                                               : QImage();
      if (own[i].isNull()) own[i] = defaultIcons_[static_cast<std::size_t>(k)];
    }
  }
}

QImage ArenaPainter::robotIcon(int robot) const {
  // A number out of range gives a null picture rather than an index outside the tables.
  if (robot < 1 || robot > 6) return {};
  return icons_[static_cast<std::size_t>(robot)][static_cast<std::size_t>(currentIcon_[static_cast<std::size_t>(robot)])];
}

// Keeps a pointer to the battle, which must outlive its use by robotTakenOut and laserShown.
void ArenaPainter::battleStarted(const vm::BattleState& battle) {
  battle_ = &battle;
  // Copied at the start, so a setIcons call during a battle does not change the icons in use.
  icons_ = decoded_;
  for (int k = 1; k <= 6; ++k) {
    currentIcon_[static_cast<std::size_t>(k)] = 0;
    fragments_[static_cast<std::size_t>(k)] = {};
  }
  // The map is keyed by projectile address, and an entry from the last battle could match a new
  // drone at the same address.
  droneAt_.clear();
  arena_.fill(Qt::white);
  arenaCoveredByBlast_ = false;
  for (int k = 1; k <= battle.robotCount; ++k) drawRobot(k, battle.robot(k));
}

void ArenaPainter::arenaCleared() {
  arena_.fill(Qt::white);
  // Has to go with the white fill: left set, it would keep the next disc that covers the whole
  // arena from being painted.
  arenaCoveredByBlast_ = false;
}

void ArenaPainter::drawRobot(int robot, const vm::RobotState& r) {
  QPainter p(&arena_);
  andMode(p);
  // The robot's position is the centre of its icon, hence the 16 pixels up and left.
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

void ArenaPainter::iconShown(int robot, int icon) {
  // The range check keeps robotIcon's index within the table; a bad number leaves the current icon
  // as it is.
  if (robot >= 1 && robot <= 6 && icon >= 0 && icon <= 9) currentIcon_[static_cast<std::size_t>(robot)] = icon;
}

void ArenaPainter::robotTakenOut(int robot, vm::Removal, std::int32_t) {
  if (!battle_ || robot < 1 || robot > 6) return;
  const vm::RobotState& r = battle_->robot(robot);
  Fragments& f = fragments_[static_cast<std::size_t>(robot)];
  const QImage icon = robotIcon(robot);
  // The quarters go clockwise from the top left, the order that the tables in drawFragments
  // expect. They are copies, so a later icon change does not touch them.
  f.quarters = {icon.copy(0, 0, 16, 16), icon.copy(16, 0, 16, 16), icon.copy(16, 16, 16, 16),
                icon.copy(0, 16, 16, 16)};
  f.origin = QPoint(r.posX, r.posY);
  f.step = 0;
  f.shown = true;
}

void ArenaPainter::fragmentsMoved(int robot, int step) {
  if (robot >= 1 && robot <= 6) fragments_[static_cast<std::size_t>(robot)].step = step;
}

void ArenaPainter::fragmentsHidden(int robot) {
  if (robot >= 1 && robot <= 6) fragments_[static_cast<std::size_t>(robot)].shown = false;
}

void ArenaPainter::hideFragments() {
  for (auto& f : fragments_) f.shown = false;
}

void ArenaPainter::projectileDrawn(const vm::Projectile& q, std::int32_t chronon) {
  QPainter p(&arena_);
  p.setRenderHint(QPainter::Antialiasing, false);
  andMode(p);
  const QPointF at(q.x, q.y);
  const QColor grey(0x80, 0x80, 0x80), blastFill(0xA2, 0xA1, 0xA1);
  switch (q.kind) {
    case vm::kMissile: {
      const auto& d = vm::directions().missile;
      // The remainder of a negative number is negative in C++, so 360 is added: -90 becomes 270,
      // and 450 becomes 90.
      const int h = ((q.heading % 360) + 360) % 360;
      p.setPen(Qt::black);
      // The cosine is subtracted because y grows downwards in the picture.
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
      // The disc grows with age: 10 chronons after its stamp, a nuke has radius 50 and a blast
      // 120.
      const double radius = (q.kind == vm::kNuke ? 5.0 : 12.0) * (chronon - q.stamp);
      // Clipped to the arena first, so that a disc costs no more than the arena it covers.
      const double nearX = std::clamp<double>(q.x, 0, kArenaSize), nearY = std::clamp<double>(q.y, 0, kArenaSize);
      // The distance from the centre to the nearest point of the arena, which is 0 for a centre
      // inside. The extra pixel leaves room for the rim.
      if (std::hypot(q.x - nearX, q.y - nearY) > radius + 1) break;  // wholly outside
      // The farthest corner decides whether the disc covers everything: for a centre at (0, 0) it
      // lies one full side away on both axes.
      const double farX = std::max<double>(std::abs(q.x), std::abs(q.x - kArenaSize));
      const double farY = std::max<double>(std::abs(q.y), std::abs(q.y - kArenaSize));
      if (std::hypot(farX, farY) < radius - 1) {  // the arena lies inside the disc, its rim outside
        // The flag spares further discs of this size the fill: ANDing with the same colour a
        // second time leaves a pixel as it was.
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
      // On first sight there is no earlier place, so the movement is zero and picture 0 is used.
      droneAt_[&q] = at;
      const double dx = q.x - from.x(), dy = q.y - from.y();
      int picture = 0;
      // Diagonals are tested first, or the single-axis tests would take them: a move of (-3, -2)
      // gives picture 4, not 1.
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

// Under AND the colour shows in full on white only: a red mark over a blue laser line comes out
// black.
void ArenaPainter::strikeShown(float x, float y, vm::StrikeMark mark) {
  QPainter p(&arena_);
  andMode(p);
  const QColor colour = mark == vm::StrikeMark::Hit    ? QColor(255, 0, 0)
                        : mark == vm::StrikeMark::Stun ? QColor(0, 255, 0)
                                                       : QColor(0, 0, 0);
  p.setPen(colour);
  p.setBrush(colour);
  p.drawEllipse(QPointF(x, y), 4, 4);
}

void ArenaPainter::laserShown(int owner, const vm::Projectile& q) {
  if (!battle_ || owner < 1 || owner > battle_->robotCount) return;
  const vm::RobotState& r = battle_->robot(owner);
  const auto& turret = vm::directions().turret;
  // For a laser, the stamp is read as the aim in degrees, not as a chronon as for nukes and
  // blasts.
  const int aim = ((q.stamp % 360) + 360) % 360;
  // The beam starts at the turret's offset from the robot's centre, not at the centre itself.
  const QPointF from(r.posX + turret.sin[static_cast<std::size_t>(aim)], r.posY - turret.cos[static_cast<std::size_t>(aim)]);
  QPainter p(&arena_);
  andMode(p);
  p.setPen(QColor(0, 0, 255));
  p.drawLine(from, QPointF(q.x, q.y));
  p.setBrush(QColor(0, 0, 255));
  p.drawEllipse(QPointF(q.x, q.y), 4, 4);
}

void ArenaPainter::blankSquare(int x, int y) {
  QPainter p(&arena_);
  // Painted in the normal mode on purpose: white under AND would erase nothing.
  p.fillRect(QRect(x - 16, y - 16, kIconSize, kIconSize), Qt::white);
}

void ArenaPainter::drawFragments(QPainter& p, QPoint topLeft) const {
  // Fragments are pictures of their own, above the arena.
  static constexpr int kOffset[4][2] = {{-7, -7}, {9, -7}, {9, 9}, {-7, 9}};
  // Each quarter moves outwards along its own diagonal, in the same clockwise order as the
  // offsets.
  static constexpr int kDirection[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const Fragments& f : fragments_) {
    if (!f.shown) continue;
    for (int i = 0; i < 4; ++i) {
      // With the origin at (100, 100) and step 3, the top left quarter is drawn at (90, 90) and
      // the bottom right one at (112, 112).
      const QPoint at = f.origin + QPoint(kOffset[i][0] + kDirection[i][0] * f.step, kOffset[i][1] + kDirection[i][1] * f.step);
      p.drawImage(topLeft + at, f.quarters[static_cast<std::size_t>(i)]);
    }
  }
}

QImage ArenaPainter::frame() const {
  // The fragments go onto a copy, so they can move or vanish in the next frame without anything to
  // erase in the arena.
  QImage picture = arena_.copy();
  QPainter p(&picture);
  drawFragments(p, QPoint(0, 0));
  return picture;
}

}  // namespace brakmor::record
