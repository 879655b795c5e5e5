#pragma once
// What `bkr battle` tells the player while a battle runs: runtime errors and PRINT values
// on the error stream, and optionally a trace of every chronon as JSON Lines.

#include <iosfwd>
#include <string>
#include <utility>

#include "vm/battle_observer.h"
#include "vm/battle_state.h"

namespace brakmor::cli {

class BattleReport : public vm::BattleObserver {
 public:
  // `trace` may be null for no trace. A trace that cannot be written stops the battle with
  // a std::runtime_error naming `traceName`.
  BattleReport(std::ostream& messages, std::ostream* trace, std::string traceName = {})
      : messages_(messages), trace_(trace), traceName_(std::move(traceName)) {}

  vm::PrintAnswer printValue(int robot, std::int32_t value) override;
  vm::ErrorAnswer robotStopped(const vm::RobotStop& stop) override;
  void battleStarted(const vm::BattleState& battle) override { battle_ = &battle; }
  void chrononEnded(const vm::BattleState& battle) override;

 private:
  void traceChronon(std::int32_t chronon);

  std::ostream& messages_;
  std::ostream* trace_;
  std::string traceName_;
  const vm::BattleState* battle_ = nullptr;
};

}  // namespace brakmor::cli
