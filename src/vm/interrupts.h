#pragma once
// Interrupts: events found at the start of a robot's turn, after some register writes,
// when another robot reads a signal and when a robot leaves the battle.
//
// The functions work on the robot's record (ip, sp, stack); the processor writes its
// registers back before calling them and reloads them after.

#include <optional>

#include "vm/battle_context.h"

namespace brakmor::vm {

// A fault while handling an interrupt: the error number and the word its message names.
struct InterruptFault {
  int error;
  InstructionWord token;
};

// Queues an entry; a robot's queue holds at most 100 and further events are dropped.
void queueInterrupt(RobotState& r, int kind, std::int32_t address);

// At the start of robot k's turn: queues the events found, then, with interrupts
// enabled, enters the newest queued handler or one level condition.
[[nodiscard]] std::optional<InterruptFault> examineAtTurnStart(BattleContext& ctx, int k);

// After AIM', LOOK' or SCAN' is written with interrupts enabled: checks the radar and/or
// range-finder conditions. Returns whether a handler was entered (the STORE's items are
// then replaced by the return address).
bool checkAfterWrite(BattleContext& ctx, int k, InstructionWord reg);

// The interrupt instructions; each has already been fetched at r.ip.
[[nodiscard]] std::optional<InterruptFault> inton(RobotState& r);
[[nodiscard]] std::optional<InterruptFault> rti(RobotState& r);
[[nodiscard]] std::optional<InterruptFault> setint(RobotState& r);
[[nodiscard]] std::optional<InterruptFault> setparam(RobotState& r);

// A robot of a team read SIGNAL': robots of other teams with a SIGNAL' handler hear it.
void queueSignalInterrupts(BattleContext& ctx, int reader);

// Robot `leaving` has left the battle and aliveCount has been lowered.
void queueDepartureInterrupts(BattleContext& ctx, int leaving);

}  // namespace brakmor::vm
