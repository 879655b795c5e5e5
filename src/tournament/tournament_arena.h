#pragma once
// One worker's arena during a tournament or test run: six slots, the values kept across
// battles and its own random numbers. The drivers load robots into it, clear points,
// play battles and read the slots' points totals, as they would with the arena window.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "vm/battle_observer.h"
#include "vm/battle_settings.h"
#include "vm/battle_setup.h"
#include "vm/kept_across_battles.h"
#include "vm/random.h"

namespace brakmor::tournament {

// The points each robot has earned so far in a run, by name, for a window that shows the
// standings while the run goes on. Workers add to it after every battle.
class Standings {
 public:
  void add(const std::string& name, std::int32_t points);
  std::map<std::string, std::int64_t> snapshot() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::int64_t> points_;
};

// Shared by every worker of a run: "Stop Tournament", the progress count and the standings.
struct RunControl {
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> battlesDone{0};
  Standings* standings = nullptr;  // kept only when someone watches

  // While "Stop Tournament" asks whether to stop, no worker starts another battle and an
  // unseen battle stands between two chronons: No lets the run go on from where it was, Yes
  // sets `stop` first.
  void hold();
  void resume();
  bool held() const { return held_.load(); }
  // How many workers wait at the hold now.
  int waitingAtHold() const { return waiting_.load(); }
  // Returns once the run is not held.
  void waitWhileHeld() {
    if (held_.load(std::memory_order_relaxed)) waitHeld();
  }

 private:
  void waitHeld();
  std::atomic<bool> held_{false};
  std::atomic<int> waiting_{0};
};

// Told the caption of each battle before it starts (the arena window's caption).
class BattleWatcher {
 public:
  virtual ~BattleWatcher() = default;
  virtual void battleStarting(const std::string& title) = 0;
};

// Plays the battles of a run where the player can watch them (a window stepping them from
// its event loop). Called on the run's thread; returns when the battle has ended and been
// recorded in `kept`.
class BattleHost {
 public:
  virtual ~BattleHost() = default;
  virtual void play(std::span<const vm::RobotEntry> robots, const vm::BattleSettings& settings,
                    vm::KeptAcrossBattles& kept, vm::Random& random) = 0;
};

// An unseen battle of a run stands still between chronons while the run is held.
class HoldBetweenChronons final : public vm::BattleObserver {
 public:
  explicit HoldBetweenChronons(RunControl& control) : control_(control) {}
  void chrononEnded(const vm::BattleState&) override { control_.waitWhileHeld(); }

 private:
  RunControl& control_;
};

class TournamentArena {
 public:
  TournamentArena(const vm::BattleSettings& settings, RunControl& control, BattleWatcher* watcher = nullptr,
                  vm::BattleObserver* observer = nullptr, BattleHost* host = nullptr);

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
    control_.waitWhileHeld();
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
  HoldBetweenChronons hold_{control_};
  vm::BattleObserver* observer_;
  BattleHost* host_;
  std::vector<vm::RobotEntry> slots_{vm::kMaxRobots};  // slot k is slots_[k - 1]
  int count_ = 0;
  vm::KeptAcrossBattles kept_;
  vm::Random random_{0};
};

}  // namespace brakmor::tournament
