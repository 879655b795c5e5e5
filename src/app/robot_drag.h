#pragma once
// Dragging robots with the mouse in the arena, during a battle or after it.

#include <cstdint>
#include <string>
#include <vector>

#include "vm/battle_state.h"

namespace brakmor::app {

inline constexpr int kNoRobot = 0;

// The robot a press at (x, y) picks: the last in slot order whose centre is closer than
// 10 units; kNoRobot when there is none.
int robotAt(const vm::BattleState& battle, double x, double y);

// Releasing the picked robot at (x, y): its centre moves to the point, rounded to whole
// units, and its turret end by the same offset.
void dropRobot(vm::BattleState& battle, int robot, double x, double y);

// What a drag does besides moving the robot. While the debugger follows a robot nothing
// redraws the arena between its stops, and neither does anything while a battle is paused:
// the drag itself blanks the robot's old square and draws it at the new place. The
// debugger's window opens on a press and its position lines follow the dropped robot.
struct DragShows {
  bool blankOnPress = false;     // the picked robot's square, as the press picks it
  bool redrawOnRelease = false;  // blank the old square (unless done), draw at the new place
  bool openDebugger = false;
};
DragShows dragShows(int debugRobot, bool battleRunning, bool paused);

// The debugger's state text after the debugged robot was dropped at (x, y): its "x " and
// "y " lines show the new place; nothing else changes.
void movePositionLines(std::vector<std::string>& stateLines, std::int32_t x, std::int32_t y);

}  // namespace brakmor::app
