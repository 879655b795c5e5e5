#include "vm/sensors.h"

#include <cmath>

namespace brakmor::vm {
namespace {

constexpr double kDegToRad = 0.01745329252;
constexpr double kRadToDeg = 57.2957795131;
constexpr int kBeamWidthSquared = 91;  // a robot is seen when the beam passes this close

// A projectile can only be seen within 20 degrees of the radar's direction, and the
// rounding of its bearing adds at most half a degree; anything beyond 22 degrees is
// dismissed before the exact test, which needs an arctangent.
const double kCos22Squared = std::pow(std::cos(22 * std::acos(-1.0) / 180), 2);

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

std::int32_t radar(const BattleContext& ctx, int s, std::int32_t direction) {
  const BattleState& b = ctx.battle;
  const RobotState& r = b.robot(s);
  const ProjectileTable& table = b.projectiles;
  // The beam's unit direction in arena coordinates (y down).
  const double ux = std::sin(direction * kDegToRad);
  const double uy = -std::cos(direction * kDegToRad);
  std::int64_t best = 0;
  for (int i = 1; i <= table.count; ++i) {
    const Projectile& p = table[i];
    if (p.kind >= kFreeRecord) continue;
    const std::int64_t dx = r.posX - static_cast<std::int64_t>(p.x);
    const std::int64_t dy = r.posY - static_cast<std::int64_t>(p.y);
    const std::int64_t d2 = dx * dx + dy * dy;
    // Only a nearer projectile can change the answer (the first found wins ties).
    if (d2 == 0 || (best != 0 && d2 >= best * best)) continue;
    const double along = -dx * ux - dy * uy;
    if (along <= 0 || along * along < static_cast<double>(d2) * kCos22Squared) continue;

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
    if (e < 20 || e > 340) best = static_cast<std::int64_t>(std::sqrt(static_cast<double>(d2)));
  }
  return static_cast<std::int32_t>(best);
}

}  // namespace brakmor::vm
