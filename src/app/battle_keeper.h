#pragma once
// The record of every battle the game window shows: written while the battle plays (the
// recorder of `bkr battle --trace`, in front of the display), kept until the next battle so
// that File -> "Save Battle Record" can write it, and, with "Keep every battle record",
// copied into the player's battle-records folder as each battle ends.
//
// The record goes to a scratch file, not to memory: a battle without the chronon limit has
// no end, and its record grows by kilobytes a chronon. A record that cannot be written
// never stops the battle; the battle plays on and there is nothing to save.

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/preferences.h"
#include "host/prompter.h"
#include "record/battle_recorder.h"
#include "vm/battle_setup.h"

namespace brakmor::app {

inline constexpr const char* kSaveBattleRecordTitle = "Save Battle Record";
// The extension of `bkr battle --trace` and of the replay's open dialog.
inline constexpr const char* kBattleRecordExtension = ".jsonl";

// The local time of day now; tests give a fixed one.
using LocalTime = std::function<std::tm()>;
std::tm localTimeNow();

// "2026-12-16 14-03-07 Alpha vs Beta vs Gamma.jsonl": when the battle started and who
// fought. Robot names come from other players' files: path separators and control
// characters are left out and the names are cut short, so the name is one file in one folder.
std::string battleRecordName(const std::tm& started, std::span<const std::string> robots);

// What a battle about to be set up fights with, as its record needs it.
struct BattleComing {
  std::span<const vm::RobotEntry> robots;
  std::span<const std::filesystem::path> files;  // robot k's at k - 1
  const vm::BattleSettings& settings;
  const vm::KeptAcrossBattles& kept;
  const vm::Random& random;
};

class BattleKeeper {
 public:
  BattleKeeper(host::Preferences& preferences, host::Prompter& prompter, std::filesystem::path folder,
               LocalTime now = localTimeNow);
  ~BattleKeeper();
  BattleKeeper(const BattleKeeper&) = delete;
  BattleKeeper& operator=(const BattleKeeper&) = delete;

  void setClock(LocalTime now) { now_ = std::move(now); }

  // A displayed battle is about to be set up: the observer to hand it, which records and
  // passes every call on to `display`. The last battle's record goes.
  vm::BattleObserver& record(const BattleComing& battle, vm::BattleObserver& display);
  // A battle without display starts: it is not recorded, and the last record is no longer
  // the last battle's.
  void skip();
  // The battle recorded ended: its record is complete, and kept in the folder when the
  // preference says so.
  void battleEnded();

  // File -> "Save Battle Record": there is a whole battle to save.
  bool canSave() const { return complete_; }
  // Asks for the file (in the battle-records folder, named after the battle) and writes it.
  void save();
  // Writes the last record to `file`, beside it first and renamed; throws
  // std::runtime_error naming the problem.
  void saveTo(const std::filesystem::path& file) const;

  // The player's battle-records folder, and the file the last battle was kept in, if any.
  const std::filesystem::path& folder() const { return folder_; }
  const std::optional<std::filesystem::path>& lastKept() const { return lastKept_; }

 private:
  class ScratchBuffer;
  void keep();

  host::Preferences& preferences_;
  host::Prompter& prompter_;
  std::filesystem::path folder_;
  LocalTime now_;
  std::unique_ptr<ScratchBuffer> scratch_;
  std::unique_ptr<std::ostream> out_;
  std::optional<record::BattleRecorder> recorder_;
  std::string name_;  // the file name of the battle recorded
  bool complete_ = false;
  bool lost_ = false;  // the battle shown could not be recorded
  bool keepFailureTold_ = false;
  std::optional<std::filesystem::path> lastKept_;
};

}  // namespace brakmor::app
