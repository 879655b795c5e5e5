#pragma once
// The radar as a walk of every record in view, the oracle of the indexed one.

#include <cstdint>

#include "vm/battle_context.h"

namespace brakmor::test {

std::int32_t radarByWholeWalk(vm::BattleContext& ctx, int s, std::int32_t direction);

}  // namespace brakmor::test
