#pragma once
// A hellbore's step from a table heading: its speed times the unit step, added to the
// position in double precision and stored in single precision.

#include <array>
#include <cstdint>

#include "arena/arena_rules.h"
#include "vm/projectile.h"

namespace brakmor::arena {

struct Step {
  double x, y;
};

// Where a step ended, when it surely lies in the arena: a whole unit inside it on both
// axes, so that the truncated position alone tells.
struct Landing {
  bool wellInside;
  std::int32_t x, y;  // the stored position truncated
};

inline void moveBy(vm::Projectile& p, Step step) {
  p.x = vm::storedCoordinate(p.x + step.x);
  p.y = vm::storedCoordinate(p.y + step.y);
}

inline Landing stepHellbore(vm::Projectile& p, const std::array<double, 2>& unit, Step& step) {
  step = {p.power * unit[0], p.power * unit[1]};
  moveBy(p, step);
  const auto x = static_cast<std::int32_t>(p.x), y = static_cast<std::int32_t>(p.y);
  const auto within = [](std::int32_t v) { return static_cast<unsigned>(v - 1) < kArenaSize - 1; };
  return {within(x) && within(y), x, y};
}

}  // namespace brakmor::arena
