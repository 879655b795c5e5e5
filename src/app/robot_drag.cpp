#include "app/robot_drag.h"

#include <cmath>

namespace brakmor::app {

int robotAt(const vm::BattleState& battle, double x, double y) {
  int picked = kNoRobot;
  for (int k = 1; k <= battle.robotCount; ++k) {
    const vm::RobotState& r = battle.robot(k);
    const double dx = r.posX - x, dy = r.posY - y;
    if (dx * dx + dy * dy < 100.0) picked = k;
  }
  return picked;
}

void dropRobot(vm::BattleState& battle, int robot, double x, double y) {
  if (robot < 1 || robot > battle.robotCount) return;
  vm::RobotState& r = battle.robot(robot);
  const int nx = static_cast<int>(std::nearbyint(x)), ny = static_cast<int>(std::nearbyint(y));  // half to even
  r.turretX += nx - r.posX;
  r.turretY += ny - r.posY;
  r.posX = nx;
  r.posY = ny;
}

}  // namespace brakmor::app
