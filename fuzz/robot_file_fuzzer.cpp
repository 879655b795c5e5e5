// Reading a robot file from another player: any bytes either parse or throw
// RobotFileError, and whatever parses becomes a battle entry.

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/robot_entry.h"
#include "robotfile/robot_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brakmor;
  try {
    const robotfile::RobotFile robot = robotfile::parseRobotFile(std::span(data, size), "fuzzed.BKR");
    // What every command does next with a readable file.
    (void)robot.editorText();
    (void)host::robotEntry(robot, "fuzzed");
    // A file the reader accepts must survive being written back and read again. Code
    // without END reads on into whatever follows it, so only code with END compares.
    const robotfile::Bytes rebuilt = robotfile::buildRobotFile(robot, "fuzzed.BKR");
    const robotfile::RobotFile again = robotfile::parseRobotFile(rebuilt, "rebuilt.BKR");
    const bool endsWithEnd = !robot.machineCode.empty() && robot.machineCode.back() == brakmor::lang::op::End;
    if (again.header != robot.header || again.sounds != robot.sounds || again.icons != robot.icons ||
        again.sourceBytes != robot.sourceBytes || (endsWithEnd && again.machineCode != robot.machineCode))
      __builtin_trap();
  } catch (const robotfile::RobotFileError&) {
  }
  return 0;
}
