#pragma once
// The arena's fixed numbers.

namespace brakmor::arena {

inline constexpr int kArenaSize = 300;
inline constexpr int kWallBand = 10;
inline constexpr int kCollisionDistance = 20;  // robots touch with centres this close
inline constexpr int kCollisionDistanceSquared = kCollisionDistance * kCollisionDistance;
inline constexpr int kWallBlow = 5;
inline constexpr int kEnergyRegeneration = 2;
inline constexpr int kOverloadEnergy = -200;  // below it a robot overloads

}  // namespace brakmor::arena
