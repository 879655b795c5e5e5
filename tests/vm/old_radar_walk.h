#pragma once
// The radar as a walk of every record of the table, the oracle of the indexed view.

#include <cstdint>

#include "vm/battle_context.h"

namespace brakmor::test {

std::int32_t radarByWholeWalk(vm::BattleContext& ctx, int s, std::int32_t direction);

}  // namespace brakmor::test
