#pragma once
// Writes a battle record (see battle_record.h) while the battle runs, and passes every
// call on to the observer behind it, so a battle can be recorded and shown, or recorded and
// reported, at once. A battle without display records its drawing only when its settings
// ask the engine to report it (BattleSettings::drawingReported).

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "record/battle_record.h"
#include "robotfile/robot_file.h"
#include "vm/battle_observer.h"
#include "vm/battle_state.h"

namespace brakmor::record {

class BattleRecorder : public vm::BattleObserver {
 public:
  using Icons = std::array<robotfile::Bytes, 10>;

  // `icons` holds robot k's icons at k - 1 (missing robots and empty icons show the slot's
  // defaults). A record that cannot be written stops the battle with a std::runtime_error
  // naming `fileName`.
  BattleRecorder(std::ostream& out, std::string fileName, std::vector<Icons> icons,
                 vm::BattleObserver& next = vm::noObserver());

  // Before a battle is set up: what its header says about playing it again. `run` holds the
  // seed, rules and files; the battle's number, the generator and what the arena kept are
  // taken from the arguments as they stand now, before the set-up changes them. A battle
  // recorded without it plays, but cannot be verified.
  void battleComing(RecordedRun run, int battle, const vm::KeptAcrossBattles& kept, const vm::Random& random);

  // A second battle starts a second record in the same stream. Called again before the
  // first chronon, it takes the set-up again (start positions moved by the caller).
  void battleStarted(const vm::BattleState& battle) override;
  void chrononEnded(const vm::BattleState& battle) override;

  void arenaCleared() override;
  void robotDrawn(int robot, const vm::RobotState& r) override;
  void iconShown(int robot, int icon) override;
  void energyShown(int robot, std::int32_t energy) override { next_.energyShown(robot, energy); }
  void damageShown(int robot, std::int32_t damage) override { next_.damageShown(robot, damage); }
  void chrononShown(std::int32_t chronon) override { next_.chrononShown(chronon); }
  void robotTakenOut(int robot, vm::Removal removal, std::int32_t chronon) override;
  void fragmentsMoved(int robot, int step) override;
  void fragmentsHidden(int robot) override;
  void projectileDrawn(const vm::Projectile& p, std::int32_t chronon) override;
  void strikeShown(float x, float y, vm::StrikeMark mark) override;
  void laserShown(int owner, const vm::Projectile& p) override;

  void robotSound(int robot, int n) override { next_.robotSound(robot, n); }
  void standardSound(vm::StandardSound sound) override { next_.standardSound(sound); }
  vm::PrintAnswer printValue(int robot, std::int32_t value) override { return next_.printValue(robot, value); }
  vm::ErrorAnswer robotStopped(const vm::RobotStop& stop) override { return next_.robotStopped(stop); }
  void debuggerStarted(int robot) override { next_.debuggerStarted(robot); }
  vm::DebugChoice debuggerStopped(const vm::DebugStop& stop) override { return next_.debuggerStopped(stop); }
  bool moveAndShootViolation(const vm::MoveAndShoot& report) override {
    return next_.moveAndShootViolation(report);
  }
  void pacingWait(double seconds) override { next_.pacingWait(seconds); }

 private:
  void writeHeader();  // into header_
  void writeLine(const std::string& line);

  std::ostream& out_;
  std::string fileName_;
  std::vector<Icons> icons_;
  vm::BattleObserver& next_;
  const vm::BattleState* battle_ = nullptr;
  std::optional<RecordedRun> run_;
  std::string header_;
  bool headerWritten_ = false;
  std::string calls_;  // the drawing calls of the chronon in progress, as JSON array texts
  std::string line_;   // the line being written, kept to reuse its memory
};

}  // namespace brakmor::record
