/*
 * Turns PRINT values and robot stops into one-line messages that lead with the chronon, and always
 * lets the battle go on. battleStarted must come before printValue, which reads the battle through
 * the stored pointer.
 */
#include "cli/battle_report.h"

#include <ostream>

#include "vm/runtime_error.h"

namespace brakmor::cli {

vm::PrintAnswer BattleReport::printValue(int robot, std::int32_t value) {
  messages_ << "chronon " << battle_->chronon << ": " << battle_->names[robot] << " prints "
            << value << "\n";
  return vm::PrintAnswer::Continue;
}

vm::ErrorAnswer BattleReport::robotStopped(const vm::RobotStop& stop) {
  messages_ << "chronon " << stop.chronon << ": " << stop.name << " stopped at instruction "
            << stop.ip << ": "
            << vm::runtimeErrorMessage(stop.errorNumber, stop.wordAtIp, stop.token) << "\n";
  return vm::ErrorAnswer::Continue;
}

}  // namespace brakmor::cli
