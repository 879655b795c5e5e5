#include "vm/runtime_error.h"

namespace brakmor::vm {

std::string runtimeErrorMessage(int errorNumber, InstructionWord wordAtIp, InstructionWord token) {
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
    default: return "Bug in the game. Please report this bug." + text;
  }
}

TurnEnd stopRobot(BattleContext& ctx, int k, int errorNumber, InstructionWord token, int position) {
  RobotState& r = ctx.battle.robot(k);
  r.status = kOut;
  r.scan = 9999;  // marks the robot as stopped by an error when it is taken out
  if (ctx.settings.unattended) return TurnEnd::Continue;

  const InstructionWord wordAtIp = r.ip >= 0 ? r.code[r.ip] : 0;
  const RobotStop stop{k, errorNumber, r.ip, wordAtIp, token, ctx.battle.chronon, position};
  switch (ctx.observer.robotStopped(stop)) {
    case ErrorAnswer::Continue: return TurnEnd::Continue;
    case ErrorAnswer::StopBattle: return TurnEnd::StopBattle;
    case ErrorAnswer::ShowInEditor: return TurnEnd::AbandonBattle;
  }
  return TurnEnd::Continue;
}

}  // namespace brakmor::vm
