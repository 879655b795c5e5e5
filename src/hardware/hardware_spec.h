#pragma once
// A robot's hardware: fourteen small integers as bought in the Hardware Store and stored
// in the robot file's header.

#include <cstdint>

namespace brakmor::hardware {

struct HardwareSpec {
  std::int32_t energy = 100;   // 40, 60, 100, 150
  std::int32_t damage = 100;   // 30, 60, 100, 150
  std::int32_t shield = 25;    // 0, 25, 50, 100
  std::int32_t proSpeed = 10;  // 5, 10, 15, 30, 50 instructions per chronon
  std::int32_t bullets = 1;    // 0 rubber, 1 normal, 2 explosive
  std::int32_t turret = 1;     // 0 none, 1 line, 2 dot
  // Weapon flags; drones also use 2 for "bought but never named by the program".
  std::int32_t missiles = 0;
  std::int32_t tacNukes = 0;
  std::int32_t hellbores = 0;
  std::int32_t mines = 0;
  std::int32_t stunners = 0;
  std::int32_t drones = 0;
  std::int32_t lasers = 0;
  std::int32_t probes = 0;

  friend bool operator==(const HardwareSpec&, const HardwareSpec&) = default;
};

}  // namespace brakmor::hardware
