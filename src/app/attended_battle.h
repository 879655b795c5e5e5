#pragma once
// What a battle watched by the player asks and plays, whatever draws it: PRINT's question,
// the Bug Alert, the move-and-shoot report (all through the Prompter) and the battle's
// sounds (through the sound port). A window derives from it and adds the drawing.

#include "app/arena_model.h"
#include "app/battle_sounds.h"

namespace brakmor::app {

class AttendedBattle : public vm::BattleObserver {
 public:
  AttendedBattle(ArenaModel& model, SoundPort& sound, const StandardSounds& standard)
      : model_(model), sound_(sound), standard_(standard) {}

  void battleStarted(const vm::BattleState& battle) override { battle_ = &battle; }

  vm::PrintAnswer printValue(int robot, std::int32_t value) override;
  vm::ErrorAnswer robotStopped(const vm::RobotStop& stop) override;
  bool moveAndShootViolation(const vm::MoveAndShoot& report) override;

  void robotSound(int robot, int n) override;
  void standardSound(vm::StandardSound sound) override;

 protected:
  ArenaModel& model_;
  const vm::BattleState* battle_ = nullptr;

 private:
  SoundPort& sound_;
  const StandardSounds& standard_;
};

}  // namespace brakmor::app
