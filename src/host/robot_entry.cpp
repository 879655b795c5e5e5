#include "host/robot_entry.h"

#include <algorithm>

namespace brakmor::host {

vm::RobotEntry robotEntry(const robotfile::RobotFile& robot, std::string name) {
  vm::RobotEntry entry;
  const auto& code = robot.machineCode;
  const auto end = std::find(code.begin(), code.end(), lang::op::End);
  entry.code.assign(code.begin(), end == code.end() ? end : end + 1);
  entry.hardware = robot.header.hardware;
  entry.autoIcons = robot.header.autoIcons;
  // Only the first four sounds stand in for standard event sounds; the others are played
  // by the robot's SNDn instructions alone.
  for (int n = 0; n < vm::kOwnEventSounds; ++n)
    if (robot.sounds[static_cast<std::size_t>(n)]) entry.ownSounds |= static_cast<std::uint16_t>(1u << n);
  entry.name = std::move(name);
  return entry;
}

vm::RobotEntry robotEntryFromFile(const std::filesystem::path& file) {
  return robotEntry(robotfile::readRobotFile(file), robotfile::robotNameOf(file));
}

}  // namespace brakmor::host
