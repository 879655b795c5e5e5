#pragma once
// The robot processor: one turn of one robot, and the turns of all robots in a chronon.

#include "vm/battle_context.h"
#include "vm/runtime_error.h"

namespace brakmor::vm {

// Decodes r.code for the processor (superinstructions included). Set-up does it; the code
// must not change afterwards.
void decodeProgram(RobotState& r);

// Runs robot k's turn: up to proSpeed instructions, fewer after SYNC or an error.
TurnEnd runRobotTurn(BattleContext& ctx, int k);

// Runs every robot's turn in turn order. Stops early when the player ends or abandons
// the battle from a question.
TurnEnd runRobotTurns(BattleContext& ctx);

}  // namespace brakmor::vm
