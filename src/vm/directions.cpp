/*
 * Computes each table's sines and cosines per whole degree, already multiplied by its radius.
 */
#include "vm/directions.h"

#include "vm/robot_numbers.h"

#include <cmath>

namespace brakmor::vm {
namespace {

DirectionTable build(double radius) {
  DirectionTable t{};
  for (int d = 0; d <= 360; ++d) {
    t.sin[d] = radius * std::sin(d * kDegToRad);
    t.cos[d] = radius * std::cos(d * kDegToRad);
  }
  return t;
}

std::array<std::array<double, 2>, 361> pairs(const DirectionTable& t) {
  std::array<std::array<double, 2>, 361> p{};
  // Only here is the cosine stored negated: heading 0 gives (0, -1).
  for (int d = 0; d <= 360; ++d) p[d] = {t.sin[d], -t.cos[d]};
  return p;
}

}  // namespace

Directions buildDirections() {
  // Matched to the members by position, so the radii must follow their declaration order.
  return {build(1), pairs(build(1)), build(5), build(6), build(10), build(11), build(12), build(14)};
}

}  // namespace brakmor::vm
