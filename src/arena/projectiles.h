#pragma once
// The projectile phase of a chronon: every record of the table moves, strikes, detonates,
// applies a pending hit or is freed, in index order and each exactly once.

#include "vm/battle_context.h"

namespace brakmor::arena {

// Reach of a robot: a point strikes it when closer than 10 units to its centre.
inline constexpr double kReachSquared = 100;
// A drone and a missile, hellbore or bullet closer than this destroy each other.
inline constexpr double kInterceptionSquared = 50;
inline constexpr int kMineArming = 10;  // chronons before a mine is dangerous
inline constexpr int kNukeFuse = 10;
inline constexpr int kBlastFuse = 4;
inline constexpr double kNukeRadius = 60;
inline constexpr double kBlastRadius = 45;

// Updates records 1..count. Allocates nothing; may free records other than the one being
// updated (drones and blasts) and changes the robots' shield, damage, stun, lastHitBy
// and icon state.
void updateProjectiles(vm::BattleContext& ctx);

}  // namespace brakmor::arena
