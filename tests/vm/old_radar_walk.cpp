/*
 * Recomputes the radar reading the slow way, so that a test can hold the indexed radar against it.
 * It walks the whole projectile table, keeps the nearest record inside the beam and returns its
 * distance cut to a whole number, or 0 when nothing is seen. Cosine bounds settle the clear cases,
 * and the arctangent test runs just near the beam's edge.
 */
#include "vm/old_radar_walk.h"

#include <cmath>
#include <cstdlib>

#include "vm/directions.h"
#include "vm/robot_numbers.h"

namespace brakmor::test {
namespace {

// Bearings are rounded to whole degrees, so 19.4 is surely inside the limit of 20 and 20.6 surely
// outside.
const double kSurelySeenCos2 = 100 * std::pow(std::cos(19.4 * std::acos(-1.0) / 180), 2);
const double kSurelyUnseenCos2 = 100 * std::pow(std::cos(20.6 * std::acos(-1.0) / 180), 2);

bool seenByExactTest(std::int64_t dx, std::int64_t dy, std::int32_t direction) {
  std::int64_t h;
  if (dx == 0)
    h = dy > 0 ? 90 : (dy < 0 ? -90 : 0);
  else
    h = static_cast<std::int64_t>(std::nearbyint(std::atan(static_cast<double>(-dy) / dx) * vm::kRadToDeg)) +
        (dx >= 0 ? 180 : 0);
  // A record straight up has h 90: direction 19 gives e 341 and is seen, 20 gives 340 and is not.
  std::int64_t e = std::llabs(450 - direction - h);
  if (e > 359) e -= 360;
  return e < 20 || e > 340;
}

}  // namespace

std::int32_t radarByWholeWalk(vm::BattleContext& ctx, int s, std::int32_t direction) {
  const vm::RobotState& r = ctx.battle.robot(s);
  const vm::DirectionTable& beam = vm::directions().turret;
  const int reduced = ((direction % 360) + 360) % 360;
  const double ux = beam.sin[reduced];
  const double uy = -beam.cos[reduced];
  std::int64_t best = 0;
  // Every record of the table, not the view the radar keeps: lasers and free records are
  // not seen.
  const vm::ProjectileTable& table = ctx.battle.projectiles;
  for (int i = table.count; i >= 1; --i) {
    if (table[i].kind >= vm::kFreeRecord) continue;
    const std::int64_t dx = r.posX - static_cast<std::int32_t>(table[i].x);
    const std::int64_t dy = r.posY - static_cast<std::int32_t>(table[i].y);
    const std::int64_t d2 = dx * dx + dy * dy;
    if (d2 == 0 || (best != 0 && d2 >= best * best)) continue;
    const double along = static_cast<double>(-dx) * ux - static_cast<double>(dy) * uy;
    // Squaring drops the sign, so records behind the robot must go first.
    if (along <= 0) continue;
    const double along2 = along * along, dist2 = static_cast<double>(d2);
    if (along2 <= dist2 * kSurelyUnseenCos2) continue;
    if (along2 < dist2 * kSurelySeenCos2 && !seenByExactTest(dx, dy, direction)) continue;
    best = static_cast<std::int64_t>(std::sqrt(dist2));
  }
  return static_cast<std::int32_t>(best);
}

}  // namespace brakmor::test
