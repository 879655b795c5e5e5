#pragma once
// Robot files as battle entries, for the command-line tool.

#include <filesystem>

#include "vm/battle_setup.h"

namespace brakmor::cli {

// Reads a robot file (throwing robotfile::RobotFileError when it is malformed) and takes
// what a battle needs: machine code, hardware, automatic icons, which sounds it has, and
// its name, the file name without its four-character extension.
vm::RobotEntry loadRobot(const std::filesystem::path& file);

}  // namespace brakmor::cli
