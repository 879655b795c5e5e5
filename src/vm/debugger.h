#pragma once
// The debugger's stop before an instruction of the debugged robot: the arena redrawn, the
// robot's state and interrupt settings shown, and the player's choice of how to go on.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vm/battle_context.h"
#include "vm/runtime_error.h"

namespace brakmor::vm {

// How the player goes on from a stop.
enum class DebugChoice {
  Step,           // run this instruction and stop before the next
  Chronon,        // run the rest of this chronon without stops
  StopDebugging,  // the battle goes on without the debugger
  Halt,           // the battle ends at once, with results
};

// What a stop shows.
struct DebugStop {
  const BattleState& battle;
  int robot;
  std::int32_t ip;  // the instruction about to run
  int position;     // processor position within the turn; 0 when the robot cannot run
  // The range finder and radar along the robot's look and scan; blank (nothing) when the
  // robot cannot run this chronon.
  std::optional<std::int32_t> range;
  int rangeTarget = 0;
  std::optional<std::int32_t> radar;
};

// The state text and the interrupt text, line by line.
std::vector<std::string> debugStateLines(const DebugStop& stop);
std::vector<std::string> debugInterruptLines(const DebugStop& stop);

// Stops robot k before its instruction at r.ip (registers written back), or once in a
// chronon in which it cannot run (`canRun` false). Redraws the arena, asks the observer and
// applies the answer. StopBattle when the player halted the battle.
TurnEnd debuggerStop(BattleContext& ctx, int k, int position, bool canRun);

}  // namespace brakmor::vm
