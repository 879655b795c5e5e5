#pragma once
// What a battle shows and plays for one robot: the live arena reads it from the robot's file
// at set-up, a replay from the record.

#include <array>

#include "robotfile/robot_file.h"

namespace brakmor::record {

struct BattleResources {
  std::array<robotfile::Bytes, 10> icons;
  std::array<robotfile::Bytes, 10> sounds;  // empty when the robot has none
};

}  // namespace brakmor::record
