#pragma once
// A 64-bit fingerprint of everything a battle computes: battle records carry it for every
// chronon so that a replay can prove it computed the same battle, and the determinism tests
// pin it.

#include <cstdint>

#include "vm/battle_state.h"
#include "vm/kept_across_battles.h"

namespace brakmor::vm {

// Every field of every robot (processor, stack, memory, interrupt queue and vectors, body),
// the projectile table record by record (positions bit for bit), kills, signals, removals
// and death times.
std::uint64_t fingerprintOf(const BattleState& battle);

// Histories, their saved copies, points totals, saved start positions and turn order.
std::uint64_t fingerprintOf(const KeptAcrossBattles& kept);

}  // namespace brakmor::vm
