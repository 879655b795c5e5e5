/*
 * Turns a parsed robot file into a battle entry, copying what the battle needs and leaving the
 * source text and sound data behind.
 */
#include "cli/robot_loading.h"

#include "robotfile/robot_file.h"

namespace brakmor::cli {

vm::RobotEntry loadRobot(const std::filesystem::path& file) {
  const robotfile::RobotFile robot = robotfile::readRobotFile(file);
  vm::RobotEntry entry;
  entry.code = robot.machineCode;
  entry.hardware = robot.header.hardware;
  const robotfile::AutoIcons& icons = robot.header.autoIcons;
  entry.autoIcons = {icons.shield, icons.hit, icons.block, icons.death, icons.collision};
  // Bit n marks a filled sound slot: slots 0 and 2 set the bits worth 1 and 4.
  for (int n = 0; n < robotfile::kSlotCount; ++n)
    if (robot.sounds[n]) entry.ownSounds |= static_cast<std::uint16_t>(1u << n);
  entry.name = robotfile::robotNameOf(file);
  return entry;
}

}  // namespace brakmor::cli
