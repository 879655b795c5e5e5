#pragma once
// The arithmetic every part of a battle shares: the degree constants robots' results
// depend on, half-to-even rounding, and what fits a robot value.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace brakmor::vm {

// Slightly off pi/180 and 180/pi; robots' trigonometry has always used these.
inline constexpr double kDegToRad = 0.01745329252;
inline constexpr double kRadToDeg = 57.2957795131;

inline std::int32_t roundHalfEven(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

constexpr bool fitsRobotValue(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}
inline bool fitsRobotValue(double v) { return v > -2147483649.0 && v < 2147483648.0; }

// Values beyond a robot value's range held at its ends.
constexpr std::int32_t saturateToRobotValue(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace brakmor::vm
