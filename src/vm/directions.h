#pragma once
// Steps of fixed lengths in every whole-degree compass direction, computed once: a step
// of length R in direction d is (+R sin d, -R cos d), with d in degrees 0..360.

#include <array>
#include <cstdint>

#include "vm/debug_check.h"

namespace brakmor::vm {

struct DirectionTable {
  std::array<double, 361> sin;  // R * sin(d * 0.01745329252)
  std::array<double, 361> cos;  // R * cos(d * 0.01745329252)
};

struct Directions {
  DirectionTable unit;  // R 1, scaled by a hellbore's speed
  // The unit step as the pair (sin d, -cos d), for stepping both axes at once.
  std::array<std::array<double, 2>, 361> unitStep;
  DirectionTable missile;   // R 5
  DirectionTable halfStep;  // R 6, half a bullet step
  DirectionTable turret;    // R 10
  DirectionTable launch;    // R 11, where weapons leave the robot
  DirectionTable bullet;    // R 12
  DirectionTable stunner;   // R 14
};

// The headings a table holds; anything else would read past its ends.
constexpr bool isTableHeading(std::int32_t d) { return d >= 0 && d <= 360; }

// The tables computed; directions() keeps the one copy.
Directions buildDirections();

// Built on first use, before any battle needs it. Inline: the interpreter and the
// projectile phase ask for it every turn, and a call costs more than the check.
inline const Directions& directions() {
  static const Directions tables = buildDirections();
  return tables;
}

}  // namespace brakmor::vm
