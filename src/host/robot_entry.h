#pragma once
// A robot file as a battle entry: the one builder used by the arena's slots and by callers
// that play robots straight from their files (the command-line tool, benchmarks).

#include <filesystem>
#include <string>

#include "robotfile/robot_file.h"
#include "vm/battle_setup.h"

namespace brakmor::host {

// What a battle takes from a robot file: machine code up to its first END, hardware,
// automatic icons and which of the event sounds (death, collision, block, hit) are the
// robot's own.
vm::RobotEntry robotEntry(const robotfile::RobotFile& robot, std::string name);

// Reads a robot file (throwing robotfile::RobotFileError when it is malformed); the name is
// the file name without its four-character extension.
vm::RobotEntry robotEntryFromFile(const std::filesystem::path& file);

}  // namespace brakmor::host
