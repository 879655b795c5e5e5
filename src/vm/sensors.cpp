#include "vm/sensors.h"

#include <cmath>

#include "vm/directions.h"
#include "vm/robot_numbers.h"

namespace brakmor::vm {
namespace {

constexpr int kBeamWidthSquared = 91;  // a robot is seen when the beam passes this close

// A projectile is seen when its bearing, rounded to whole degrees, lies within 19 degrees
// of the radar's direction. The exact test needs an arctangent; the angle from the cosine
// settles almost every projectile without one: within 19.4 degrees it is surely seen,
// beyond 20.6 surely not (rounding moves a bearing by at most half a degree). The
// factor 100 is the squared length of the beam vector taken from the turret table.
const double kSurelySeenCos2 = 100 * std::pow(std::cos(19.4 * std::acos(-1.0) / 180), 2);
const double kSurelyUnseenCos2 = 100 * std::pow(std::cos(20.6 * std::acos(-1.0) / 180), 2);

bool seenByExactTest(std::int64_t dx, std::int64_t dy, std::int32_t direction) {
  // The bearing from the robot to the projectile, counter-clockwise from the right.
  std::int64_t h;
  if (dx == 0)
    h = dy > 0 ? 90 : (dy < 0 ? -90 : 0);
  else
    h = static_cast<std::int64_t>(
            std::nearbyint(std::atan(static_cast<double>(-dy) / dx) * kRadToDeg)) +
        (dx >= 0 ? 180 : 0);
  std::int64_t e = std::llabs(450 - direction - h);
  if (e > 359) e -= 360;
  return e < 20 || e > 340;
}

}  // namespace

std::int32_t rangeFinder(BattleContext& ctx, int s, std::int32_t direction) {
  const BattleState& b = ctx.battle;
  const RobotState& r = b.robot(s);
  const double sinA = std::sin(direction * kDegToRad);
  const double cosA = std::cos(direction * kDegToRad);
  std::int32_t best = 0;
  for (int i = 1; i <= b.robotCount; ++i) {
    if (i == s) continue;
    const RobotState& o = b.robot(i);
    const double dx = r.posX - o.posX, dy = r.posY - o.posY;
    std::int32_t d = static_cast<std::int32_t>(std::sqrt(dx * dx + dy * dy));
    const double bx = r.posX + d * sinA - o.posX;
    const double by = r.posY - d * cosA - o.posY;
    if (bx * bx + by * by > kBeamWidthSquared) d = 0;
    if (d != 0 && (best == 0 || d < best)) {
      best = d;
      ctx.kept.rangeTarget[s] = i;
    }
  }
  if (b.team[s] != 0 && best != 0 && b.team[ctx.kept.rangeTarget[s]] == b.team[s]) return 0;
  return best;
}

std::int32_t rangeToRunningRobot(BattleContext& ctx, int s, std::int32_t direction) {
  const std::int32_t d = rangeFinder(ctx, s, direction);
  if (d == 0 || ctx.battle.robot(ctx.kept.rangeTarget[s]).status != kRunning) return 0;
  return d;
}

std::int32_t radar(BattleContext& ctx, int s, std::int32_t direction) {
  const RobotState& r = ctx.battle.robot(s);
  const ProjectileTable::RadarView& view = ctx.battle.projectiles.radarView();
  // The beam's direction in arena coordinates (y down), of length 10.
  const DirectionTable& beam = directions().turret;
  const int reduced = ((direction % 360) + 360) % 360;
  BRAKMOR_ASSERT(isTableHeading(reduced));
  const double ux = beam.sin[reduced];
  const double uy = -beam.cos[reduced];
  std::int64_t best = 0;
  // Newest first: a robot's latest shots are the nearest things ahead of it, and once a
  // near one is found the farther ones cost little.
  for (int i = view.size - 1; i >= 0; --i) {
    const std::int64_t dx = r.posX - view.x[i];
    const std::int64_t dy = r.posY - view.y[i];
    const std::int64_t d2 = dx * dx + dy * dy;
    // Only a nearer projectile can change the answer.
    if (d2 == 0 || (best != 0 && d2 >= best * best)) continue;
    const double along = static_cast<double>(-dx) * ux - static_cast<double>(dy) * uy;
    if (along <= 0) continue;
    const double along2 = along * along, dist2 = static_cast<double>(d2);
    if (along2 <= dist2 * kSurelyUnseenCos2) continue;
    if (along2 < dist2 * kSurelySeenCos2 && !seenByExactTest(dx, dy, direction)) continue;
    best = static_cast<std::int64_t>(std::sqrt(dist2));
  }
  return static_cast<std::int32_t>(best);
}

}  // namespace brakmor::vm
