/*
 * Finds the robot under a press, moves it with its turret on release, and decides what the arena
 * and debugger must refresh meanwhile.
 */
#include "app/robot_drag.h"

#include <cmath>

namespace brakmor::app {

int robotAt(const vm::BattleState& battle, double x, double y) {
  int picked = kNoRobot;
  for (int k = 1; k <= battle.robotCount; ++k) {
    const vm::RobotState& r = battle.robot(k);
    const double dx = r.posX - x, dy = r.posY - y;
    // Comparing squares avoids a root, and the limit is strict: offsets of 6 and 8 give 100 and
    // miss. A later slot overwrites an earlier hit.
    if (dx * dx + dy * dy < 100.0) picked = k;
  }
  return picked;
}

void dropRobot(vm::BattleState& battle, int robot, double x, double y) {
  if (robot < 1 || robot > battle.robotCount) return;
  vm::RobotState& r = battle.robot(robot);
  const int nx = static_cast<int>(std::nearbyint(x)), ny = static_cast<int>(std::nearbyint(y));  // half to even
  // The turret goes first, while r.posX and r.posY still hold the old centre that the offset is
  // measured from.
  r.turretX += nx - r.posX;
  r.turretY += ny - r.posY;
  r.posX = nx;
  r.posY = ny;
}

DragShows dragShows(int debugRobot, bool battleRunning, bool paused) {
  DragShows shows;
  if (!battleRunning) return shows;  // between battles the whole arena is drawn again
  shows.blankOnPress = debugRobot != kNoRobot;
  shows.openDebugger = debugRobot != kNoRobot;
  shows.redrawOnRelease = debugRobot != kNoRobot || paused;
  return shows;
}

void movePositionLines(std::vector<std::string>& stateLines, std::int32_t x, std::int32_t y) {
  for (std::string& line : stateLines) {
    if (line.rfind("x ", 0) == 0)
      line = "x " + std::to_string(x);
    else if (line.rfind("y ", 0) == 0)
      line = "y " + std::to_string(y);
  }
}

}  // namespace brakmor::app
