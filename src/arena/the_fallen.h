#pragma once
// Robots leaving the battle: taking out the fallen, kill credit, scheduling the end, and
// the fragments of the dead.

#include <string>

#include "vm/battle_context.h"

namespace brakmor::arena {

// A battle ends this many chronons after the removal that leaves at most one contestant,
// so that projectiles in flight can land.
inline constexpr int kEndDelay = 20;
inline constexpr int kFragmentSteps = vm::kFragmentsStart - vm::kFragmentsLast + 1;

// Takes robot r (status kOut) out of the battle: label, kill credit, departure interrupts,
// end scheduling. With fragments the robot enters the fragment countdown, else it is gone
// at once.
void takeOut(vm::BattleContext& ctx, int r, bool fragments);

// One chronon of a taken-out robot's fragment countdown.
void advanceFragments(vm::BattleContext& ctx, int r);

// "Dead - Time: 123" and the like.
std::string removalLabel(vm::Removal removal, std::int32_t chronon);

}  // namespace brakmor::arena
