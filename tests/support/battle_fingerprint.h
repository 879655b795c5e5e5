#pragma once
// A 64-bit fingerprint of everything a battle computes, to pin determinism: shared by the
// pinned battles of the arena tests and the cross-build comparison.

#include <cstdint>

#include "vm/battle_state.h"
#include "vm/kept_across_battles.h"

namespace brakmor::test {

// Every field of every robot (processor, stack, memory, interrupt queue and vectors, body),
// the projectile table record by record (positions bit for bit), kills, signals, removals
// and death times.
std::uint64_t fingerprintOf(const vm::BattleState& battle);

// Histories, their saved copies, points totals, saved start positions and turn order.
std::uint64_t fingerprintOf(const vm::KeptAcrossBattles& kept);

}  // namespace brakmor::test
