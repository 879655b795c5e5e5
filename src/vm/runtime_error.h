#pragma once
// Runtime errors: a robot that does something impossible leaves the battle; the battle
// goes on without it unless the player decides otherwise.

#include <string>

#include "vm/battle_context.h"

namespace brakmor::vm {

// Error numbers as robot players know them from the error reports.
enum RuntimeError : int {
  kUnknownInstruction = 0,  // also END, which has a message of its own
  kStackUnderflow = -1,
  kStackOverflow = -2,
  kVariableNotProvided = -3,
  kJumpOutOfProgram = -5,
  kNumberOutOfBounds = -9,
  kMissilesNotEnabled = -10,
  kDivisionByZero = -11,
  kStunnersNotEnabled = -12,
  kTacNukesNotEnabled = -13,
  kHellboresNotEnabled = -14,
  kMinesNotEnabled = -15,
  kLasersNotEnabled = -16,
  kDronesNotEnabled = -17,
  kProbesNotEnabled = -18,
  kIllegalSetparam = -200,
  kIllegalSetint = -201,
  kIllegalStore = -202,
  // A fault inside an instruction with no number of its own (square root of a negative
  // number, arcsine out of range, a result too large for a robot value).
  kRuntimeFault = -9999,
};

// The report's first line: the message, with the token's text appended where the
// message names one. wordAtIp decides "End of code reached".
std::string runtimeErrorMessage(int errorNumber, InstructionWord wordAtIp, InstructionWord token);

// The text of the "Bug Alert" report.
std::string bugAlertText(const RobotStop& stop, std::string_view message);
inline constexpr const char* kBugAlertTitle = "Bug Alert";

// The text of the move-and-shoot report.
std::string moveAndShootText(const MoveAndShoot& report);
inline constexpr const char* kMoveAndShootTitle = "Move and Shoot violation";

// How the battle goes on after a robot was stopped.
enum class TurnEnd { Continue, StopBattle, AbandonBattle };

// Takes robot k out of the battle for the error and asks the player (never in an
// unattended battle) how to go on. position is the processor position of the turn.
TurnEnd stopRobot(BattleContext& ctx, int k, int errorNumber, InstructionWord token, int position);

}  // namespace brakmor::vm
