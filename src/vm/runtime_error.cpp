/*
 * Takes a faulting robot out of the battle and words the reports for the player. stopRobot() marks
 * the robot's record first and then, unless the battle is unattended, gives the observer a
 * RobotStop and turns the answer into a TurnEnd for its caller. The text functions change no
 * battle state and work only from their arguments.
 */
#include "vm/runtime_error.h"

namespace brakmor::vm {

std::string runtimeErrorMessage(int errorNumber, InstructionWord wordAtIp, InstructionWord token) {
  // Tested before the number, so a robot that ran into END gets this message whatever error was
  // raised.
  if (wordAtIp == lang::op::End) return "End of code reached";
  const std::string text = lang::codeToText(token);
  switch (errorNumber) {
    case kUnknownInstruction: return "Unknown or illegal instruction " + text;
    case kStackUnderflow: return "Stack underflow " + text;
    case kStackOverflow: return "Stack overflow " + text;
    case kVariableNotProvided: return "Variable not provided RECALL";
    case kJumpOutOfProgram: return "Jump destination not in program " + text;
    case kNumberOutOfBounds: return "Number out of bounds " + text;
    case kMissilesNotEnabled: return "Missiles not enabled.";
    case kDivisionByZero: return "Division by zero " + text;
    case kStunnersNotEnabled: return "Stunners not enabled.";
    case kTacNukesNotEnabled: return "TacNukes not enabled.";
    case kHellboresNotEnabled: return "Hellbores not enabled.";
    case kMinesNotEnabled: return "Mines not enabled.";
    case kLasersNotEnabled: return "Lasers not enabled.";
    case kDronesNotEnabled: return "Drones not enabled.";
    case kProbesNotEnabled: return "Probes not enabled.";
    case kIllegalSetparam: return "Illegal 'SETPARAM' parameter " + text;
    case kIllegalSetint: return "Illegal 'SETINT' parameter " + text;
    case kIllegalStore: return "Illegal 'STORE' parameter " + text;
    // kRuntimeFault has no case of its own, so it ends here along with unlisted numbers.
    default: return "Bug in the game. Please report this bug." + text;
  }
}

// Puts the given message first, then where and when the robot stopped, then the question to the
// player.
std::string bugAlertText(const RobotStop& stop, std::string_view message) {
  std::string text(message);
  text += "\nInstruction No. " + std::to_string(stop.ip) + "\n\n";
  text += std::string(stop.name) + "\t(Robot Numer " + std::to_string(stop.robot) + ")\r";
  text += "Chronon " + std::to_string(stop.chronon) + "\t\tProcessor Position " +
          std::to_string(stop.position) + "\n\r\r";
  text += "Would you like to have the instruction that caused this crash highlighted?\r";
  text += "(Press cancel to stop the battle.)";
  return text;
}

std::string moveAndShootText(const MoveAndShoot& report) {
  std::string text =
      "A robot can not move and shoot in the same chronon. The energy for the second operation "
      "is lost.\n\n";
  text += std::string(report.name) + "\t(Robot Numer " + std::to_string(report.robot) + ")\r";
  text += "Instruction No. " + std::to_string(report.ip) + "\n";
  text += "Chronon " + std::to_string(report.chronon) + "\t\tProcessor Position " +
          std::to_string(report.position) + "\r\r";
  text += "Would you like to disable Move and Shoot messages?";
  return text;
}

TurnEnd stopRobot(BattleContext& ctx, int k, int errorNumber, InstructionWord token, int position) {
  RobotState& r = ctx.battle.robot(k);
  // Both marks are set before the unattended return, so the robot is out and its record shows the
  // error even when nobody is asked.
  r.status = kOut;
  r.scan = kStoppedByErrorScan;
  if (ctx.settings.unattended) return TurnEnd::Continue;

  // ip is -1 until a first instruction is fetched; reading code there would fall outside the
  // array, so 0 stands in.
  const InstructionWord wordAtIp = r.ip >= 0 ? r.code[r.ip] : 0;
  const RobotStop stop{k,        ctx.battle.names[k], errorNumber, r.ip, wordAtIp, token,
                       ctx.battle.chronon, position};
  switch (ctx.observer.robotStopped(stop)) {
    case ErrorAnswer::Continue: return TurnEnd::Continue;
    case ErrorAnswer::StopBattle: return TurnEnd::StopBattle;
    case ErrorAnswer::ShowInEditor:
      // Leaves the robot and instruction for the editor in the battle state before abandoning it;
      // a stop at ip 11 stores 12.
      ctx.battle.editorRobot = k;
      ctx.battle.gotoInstNr = r.ip + 1;
      return TurnEnd::AbandonBattle;
  }
  // An answer that matches no case lets the battle go on.
  return TurnEnd::Continue;
}

}  // namespace brakmor::vm
