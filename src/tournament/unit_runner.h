#pragma once
// Plays the independent parts of a run (pairings and groups) on several threads. Each part
// has its own seed derived from the run's seed and starts with the turn order the battles
// before it would have left, so the results do not depend on the number of threads; within
// a part the battles stay in order, since histories carry from one to the next.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "tournament/tournament_arena.h"

namespace brakmor::tournament {

struct Unit {
  int battles = 0;  // how many it plays when not stopped
  std::function<void(TournamentArena&)> play;
};

struct RunOptions {
  std::uint64_t seed = 0;
  int jobs = 1;
  // Only with one job, where battles come in order: the captions, and what a window shows
  // of each battle.
  BattleWatcher* watcher = nullptr;
  vm::BattleObserver* observer = nullptr;
  bool logging = false;
};

class UnitRunner {
 public:
  // The run's first random number decides the turn order of its first battle; the run's
  // generator then goes on to draw its groups.
  UnitRunner(const vm::BattleSettings& settings, const RunOptions& options, RunControl& control,
             vm::Random& runRandom);

  // Plays `units` in order of their numbers (several at once with more than one job) and
  // returns when all are done or the run was stopped. May be called again for a later
  // stage; numbering and turn order go on from where the last stage ended.
  void run(const std::vector<Unit>& units);

  // The log of every battle played so far, in battle order.
  const std::vector<vm::LogRecord>& log() const { return log_; }

 private:
  vm::BattleSettings settings_;
  RunOptions options_;
  RunControl& control_;
  bool reverseOrder_;
  std::uint64_t unitsSoFar_ = 0;
  std::vector<vm::LogRecord> log_;
};

// The seed of part `unit` of a run seeded with `runSeed`.
std::uint64_t unitSeed(std::uint64_t runSeed, std::uint64_t unit);

// The threads `--jobs 0` means: every core.
int defaultJobs();

// The most threads a run starts, however many jobs are asked for: far beyond the cores of
// any machine this runs on, and far below what the system lets one process start.
inline constexpr int kMaxJobs = 256;

// The threads a run of `units` parts starts for `jobs` asked: no more than there are parts
// to play, nor than kMaxJobs, and at least one.
int threadsFor(int jobs, std::size_t units);

}  // namespace brakmor::tournament
