/*
 * Reads one robot file and copies into a fresh entry the parts a battle uses.
 */
#include "app/robot_entry.h"

#include "robotfile/robot_file.h"

namespace brakmor::app {

vm::RobotEntry robotEntryFromFile(const std::filesystem::path& file) {
  const robotfile::RobotFile robot = robotfile::readRobotFile(file);
  vm::RobotEntry entry;
  entry.code = robot.machineCode;
  entry.hardware = robot.header.hardware;
  entry.autoIcons = robot.header.autoIcons;
  // One bit per sound slot: sounds 0 and 2 alone give 1 + 4 = 5.
  for (int n = 0; n < robotfile::kSlotCount; ++n)
    if (robot.sounds[n]) entry.ownSounds |= static_cast<std::uint16_t>(1u << n);
  entry.name = robotfile::robotNameOf(file);
  return entry;
}

}  // namespace brakmor::app
