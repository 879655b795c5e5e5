/*
 * Plays battles for one worker and keeps their points, histories and log from one battle to the
 * next within a unit. A unit begins with beginUnit, then sets the robot count and loads its slots,
 * plays, and has its points and log read. Workers share only the run's control, through which they
 * wait at a hold, count finished battles and add to the standings under a lock.
 */
#include "tournament/tournament_arena.h"

#include <span>

#include "arena/battle.h"

namespace brakmor::tournament {

void Standings::add(const std::string& name, std::int32_t points) {
  const std::lock_guard lock(mutex_);
  points_[name] += points;
}

// Returns a copy, so the caller can read it without keeping workers waiting on the lock.
std::map<std::string, std::int64_t> Standings::snapshot() const {
  const std::lock_guard lock(mutex_);
  return points_;
}

void Standings::clear() {
  const std::lock_guard lock(mutex_);
  points_.clear();
}

void RunControl::hold() { held_ = true; }

void RunControl::resume() {
  // Must be false before the notify, or woken workers would see true and sleep again.
  held_ = false;
  held_.notify_all();
}

void RunControl::waitHeld() {
  ++waiting_;
  // Returns at once if the run was resumed after the caller's check, so that wake-up cannot be
  // missed.
  held_.wait(true);
  --waiting_;
}

TournamentArena::TournamentArena(const vm::BattleSettings& settings, RunControl& control, BattleWatcher* watcher,
                                 vm::BattleObserver* observer, BattleHost* host)
    : settings_(settings),
      control_(control),
      watcher_(watcher),
      observer_(observer ? observer : &hold_),
      host_(host) {
  settings_.unattended = true;
  settings_.repeatMode = false;
}

// Slots and robot count are left as they were, so each unit must set its own. The flags are set
// after `kept_` is replaced, which would otherwise wipe them.
void TournamentArena::beginUnit(std::uint64_t seed, bool reverseOrder, bool logging) {
  // Start positions, range targets and histories of an earlier pairing must not reach this
  // one: with several workers, which pairing ran before it on this worker is chance.
  kept_ = vm::KeptAcrossBattles{};
  kept_.reverseOrder = reverseOrder;
  kept_.log.enabled = logging;
  random_ = vm::Random(seed);
}

void TournamentArena::setRobotCount(int count) { count_ = count; }

void TournamentArena::load(int k, const vm::RobotEntry& robot, int team) {
  vm::RobotEntry& slot = slots_[static_cast<std::size_t>(k - 1)];
  slot = robot;
  slot.team = team;
}

void TournamentArena::clearPoints(int k) {
  // Indexed by the slot number itself, unlike `slots_`, which starts at 0.
  kept_.pointsTotal[k] = 0;
  kept_.history[k].fill(0);
}

std::int32_t TournamentArena::points(int first, int last) const {
  std::int32_t sum = 0;
  for (int k = first; k <= last; ++k) sum += kept_.pointsTotal[k];
  return sum;
}

void TournamentArena::playBattle() {
  // The log grows with the battles: a unit's share of the run's buffer.
  if (kept_.log.enabled) kept_.log.records.resize(static_cast<std::size_t>(kept_.log.count) + 1);
  // Totals run on over a unit's battles, so the standings get only the difference: 7 before and 9
  // after adds 2.
  const auto before = kept_.pointsTotal;
  const std::span robots(slots_.data(), static_cast<std::size_t>(count_));
  if (host_)
    host_->play(robots, settings_, kept_, random_);
  else
    arena::playBattle(robots, settings_, kept_, random_, *observer_);
  if (control_.standings)
    for (int k = 1; k <= count_; ++k)
      control_.standings->add(robots[static_cast<std::size_t>(k - 1)].name, kept_.pointsTotal[k] - before[k]);
  control_.battlesDone.fetch_add(1, std::memory_order_relaxed);
}

std::vector<vm::LogRecord> TournamentArena::takeLog() {
  std::vector<vm::LogRecord> log = std::move(kept_.log.records);
  // Cuts off any record made ready for a battle that was not logged.
  log.resize(static_cast<std::size_t>(kept_.log.count));
  kept_.log = {};
  return log;
}

}  // namespace brakmor::tournament
