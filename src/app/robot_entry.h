#pragma once
// A robot file as a battle entry, for callers that play robots straight from their files
// (the command-line tool, benchmarks) rather than through the arena's slots.

#include <filesystem>

#include "vm/battle_setup.h"

namespace brakmor::app {

// Reads a robot file (throwing robotfile::RobotFileError when it is malformed) and takes
// what a battle needs: machine code, hardware, automatic icons, which sounds it has, and
// its name, the file name without its four-character extension.
vm::RobotEntry robotEntryFromFile(const std::filesystem::path& file);

}  // namespace brakmor::app
