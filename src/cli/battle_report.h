#pragma once
// What `bkr battle` tells the player while a battle runs: runtime errors and PRINT values
// on the error stream. The trace is a battle record (app/battle_recorder.h).

#include <iosfwd>

#include "vm/battle_observer.h"
#include "vm/battle_state.h"

namespace brakmor::cli {

class BattleReport : public vm::BattleObserver {
 public:
  explicit BattleReport(std::ostream& messages) : messages_(messages) {}

  vm::PrintAnswer printValue(int robot, std::int32_t value) override;
  vm::ErrorAnswer robotStopped(const vm::RobotStop& stop) override;
  void battleStarted(const vm::BattleState& battle) override { battle_ = &battle; }

 private:
  std::ostream& messages_;
  const vm::BattleState* battle_ = nullptr;
};

}  // namespace brakmor::cli
