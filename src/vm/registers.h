#pragma once
// RECALL and STORE: how robots read their sensors and drive their bodies and weapons.

#include <cstdint>
#include <optional>

#include "vm/interrupts.h"

namespace brakmor::vm {

// The value of register `which` for robot k, or the fault that stops the robot.
struct RegisterRead {
  RegisterRead(std::int32_t v) : value(v) {}
  RegisterRead(InterruptFault f) : fault(f) {}
  std::int32_t value = 0;
  std::optional<InterruptFault> fault;
};
[[nodiscard]] RegisterRead readRegister(BattleContext& ctx, int k, InstructionWord which);

// Executes STORE with the value and register on top of robot k's stack (already checked
// to hold two items). On success the items are removed, or replaced by a return address
// when the write entered an interrupt. `position` is the processor position of the turn,
// for the move-and-shoot report.
[[nodiscard]] std::optional<InterruptFault> store(BattleContext& ctx, int k, int position);

// Compass degrees reduced into 0..359.
constexpr std::int32_t reduceAngle(std::int64_t v) {
  const std::int64_t a = v % 360;
  return static_cast<std::int32_t>(a < 0 ? a + 360 : a);
}

}  // namespace brakmor::vm
