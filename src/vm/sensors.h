#pragma once
// The two searches the sensors share: the range finder looks for robots, the radar for
// projectiles, each along one direction.

#include <cstdint>

#include "vm/battle_context.h"

namespace brakmor::vm {

// Distance to the nearest robot robot s sees along `direction` (degrees, not reduced),
// 0 when none is seen or a teammate in front hides it. Remembers the robot found in
// kept.rangeTarget[s]; that is left alone when nothing is seen.
std::int32_t rangeFinder(BattleContext& ctx, int s, std::int32_t direction);

// The range finder as the RANGE' register and interrupt see it: 0 also when the robot
// found is no longer running.
std::int32_t rangeToRunningRobot(BattleContext& ctx, int s, std::int32_t direction);

// Distance to the nearest projectile within 20 degrees of `direction`, or 0.
std::int32_t radar(BattleContext& ctx, int s, std::int32_t direction);

}  // namespace brakmor::vm
