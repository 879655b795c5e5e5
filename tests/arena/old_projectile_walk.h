#pragma once
// The projectile phase with whole-table walks, the oracle of the indexed one.

#include "vm/battle_context.h"

namespace brakmor::test {

void updateProjectilesByWholeWalks(vm::BattleContext& ctx);

}  // namespace brakmor::test
