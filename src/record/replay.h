#pragma once
// Playing a battle record: the position (0 the set-up, n after n chronons), play and
// pause, stepping and seeking. The display is a BattleObserver that is told what it was
// told live, so a replay draws with the live display's own code.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/program_folder.h"
#include "host/prompter.h"
#include "record/battle_record.h"
#include "record/battle_resources.h"
#include "vm/battle_observer.h"
#include "vm/battle_state.h"

namespace brakmor::record {

class Replay {
 public:
  // Icons the record leaves empty are the ones a slot of the arena would show: the
  // pictures in `folder`'s miscdata.
  Replay(BattleRecord record, const host::ProgramFolder& folder);

  const BattleRecord& record() const { return record_; }
  // The file the record was read from, if any.
  const std::filesystem::path& file() const { return file_; }
  void setFile(std::filesystem::path file) { file_ = std::move(file); }
  // The robots' icons, as the display takes them at the start of a battle.
  const std::vector<BattleResources>& resources() const { return resources_; }
  // The battle the display is told about: names, team, count; positions as last drawn.
  const vm::BattleState& state() const { return *state_; }

  int length() const { return static_cast<int>(record_.frames.size()); }
  int position() const { return position_; }
  bool atEnd() const { return position_ == length(); }

  bool playing() const { return playing_; }
  // Play from the start again once at the end.
  void play(vm::BattleObserver& display);
  void pause() { playing_ = false; }

  // Draws position `position` (clamped to 0..length) from scratch. Only the calls whose
  // effect outlasts their chronon are repeated for the chronons before it (icons, fragments,
  // drones, whose picture shows their last move), so a seek costs little drawing.
  void seek(int position, vm::BattleObserver& display);
  // The next chronon while playing; playing stops at the end. False when nothing was drawn.
  bool advance(vm::BattleObserver& display);
  void stepForward(vm::BattleObserver& display);
  void stepBack(vm::BattleObserver& display);

  // What the robot panels show at this position.
  const RobotFigures& figures(int robot) const;
  // "Dead - Time: 312" once the robot has left the battle at this position, else empty.
  std::string removalLabel(int robot) const;

 private:
  void start(vm::BattleObserver& display);
  void drawFrame(int frame, vm::BattleObserver& display, bool lastingOnly);

  BattleRecord record_;
  std::filesystem::path file_;
  std::vector<BattleResources> resources_;
  std::unique_ptr<vm::BattleState> state_;
  // The records drawn, by their index in the battle: the display follows a drone by its
  // record. Index 0 stands for lasers, which have no record.
  std::vector<vm::Projectile> drawn_ = std::vector<vm::Projectile>(vm::kProjectileCapacity + 1);
  std::array<std::int32_t, vm::kMaxRobots + 1> takenOutAt_{};  // frame index, or -1
  std::array<vm::Removal, vm::kMaxRobots + 1> removal_{};
  int position_ = 0;
  bool playing_ = false;
};

inline constexpr const char* kOpenBattleRecordTitle = "Open Battle Record";

// File -> "Open Battle Record" in steps, so that a window can read a long record on a thread
// of its own: the file the player chooses (nothing when cancelled), the record read and
// prepared for playing (on any thread), and the message that says why a record is refused.
std::optional<std::filesystem::path> chooseBattleRecord(host::Prompter& prompter);
struct LoadedRecord {
  std::unique_ptr<Replay> replay;  // null when refused or cancelled
  std::string problem;             // why it was refused
  bool cancelled = false;
};
LoadedRecord loadBattleRecord(const std::filesystem::path& file, const host::ProgramFolder& folder,
                              const RecordProgress& progress = {});
void tellRecordRefused(host::Prompter& prompter, const std::filesystem::path& file, const std::string& problem);

// The steps above in one: asks for the file unless one is given, reads it, and tells the
// player why a record is refused. Nothing when cancelled or refused.
std::unique_ptr<Replay> openBattleRecord(host::Prompter& prompter, const host::ProgramFolder& folder,
                                         std::optional<std::filesystem::path> file = std::nullopt);

}  // namespace brakmor::record
