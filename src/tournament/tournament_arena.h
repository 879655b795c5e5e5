#pragma once
// One worker's arena during a tournament or test run: six slots, the values kept across
// battles and its own random numbers. The drivers load robots into it, clear points,
// play battles and read the slots' points totals, as they would with the arena window.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "vm/battle_observer.h"
#include "vm/battle_settings.h"
#include "vm/battle_setup.h"
#include "vm/kept_across_battles.h"
#include "vm/random.h"

namespace brakmor::tournament {

// Shared by every worker of a run: "Stop Tournament" and the progress count.
struct RunControl {
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> battlesDone{0};
};

// Told the caption of each battle before it starts (the arena window's caption).
class BattleWatcher {
 public:
  virtual ~BattleWatcher() = default;
  virtual void battleStarting(const std::string& title) = 0;
};

class TournamentArena {
 public:
  TournamentArena(const vm::BattleSettings& settings, RunControl& control, BattleWatcher* watcher = nullptr,
                  vm::BattleObserver* observer = nullptr);

  // A fresh arena for the next pairing or group: nothing kept from the previous one but the
  // turn order, which alternates over the whole run.
  void beginUnit(std::uint64_t seed, bool reverseOrder, bool logging);

  // Slots 1..count take part in the battles.
  void setRobotCount(int count);
  int robotCount() const { return count_; }
  void load(int k, const vm::RobotEntry& robot, int team = 0);
  // The slot's points total and history record back to zero.
  void clearPoints(int k);
  // "Reset History": every slot.
  void resetHistory() { kept_.resetHistory(); }

  // Plays one battle of the occupied slots unless the run was stopped. `title` makes the
  // battle's caption; it is called only when someone watches.
  template <class Title>
  bool play(Title&& title) {
    if (control_.stop.load(std::memory_order_relaxed)) return false;
    if (watcher_) {
      watcher_->battleStarting(title());
      if (control_.stop.load(std::memory_order_relaxed)) return false;
    }
    playBattle();
    return true;
  }

  std::int32_t points(int k) const { return kept_.pointsTotal[k]; }
  // The sum of slots first..last.
  std::int32_t points(int first, int last) const;

  // The battles logged since beginUnit.
  std::vector<vm::LogRecord> takeLog();

 private:
  void playBattle();

  vm::BattleSettings settings_;
  RunControl& control_;
  BattleWatcher* watcher_;
  vm::BattleObserver* observer_;
  std::vector<vm::RobotEntry> slots_{vm::kMaxRobots};  // slot k is slots_[k - 1]
  int count_ = 0;
  vm::KeptAcrossBattles kept_;
  vm::Random random_{0};
};

}  // namespace brakmor::tournament
