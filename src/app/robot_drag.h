#pragma once
// Dragging robots with the mouse in the arena, during a battle or after it.

#include "vm/battle_state.h"

namespace brakmor::app {

inline constexpr int kNoRobot = 0;

// The robot a press at (x, y) picks: the last in slot order whose centre is closer than
// 10 units; kNoRobot when there is none.
int robotAt(const vm::BattleState& battle, double x, double y);

// Releasing the picked robot at (x, y): its centre moves to the point, rounded to whole
// units, and its turret end by the same offset.
void dropRobot(vm::BattleState& battle, int robot, double x, double y);

}  // namespace brakmor::app
