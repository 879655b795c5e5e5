#pragma once
// Plays the independent parts of a run (pairings and groups) on several threads. Each part
// has its own seed derived from the run's seed and starts with the turn order the battles
// before it would have left, so the results do not depend on the number of threads; within
// a part the battles stay in order, since histories carry from one to the next.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "tournament/log_file.h"
#include "tournament/tournament_arena.h"

namespace brakmor::tournament {

struct Unit {
  int battles = 0;  // how many it plays when not stopped
  std::function<void(TournamentArena&)> play;
};

// What a unit left behind: its slots' points totals and the battles it logged.
struct UnitOutcome {
  std::vector<std::int32_t> points;  // slots 1..count; empty for a unit never played
  std::vector<vm::LogRecord> log;

  std::int32_t slot(int k) const {
    return static_cast<std::size_t>(k) <= points.size() ? points[static_cast<std::size_t>(k - 1)] : 0;
  }
};

// One share of a run's independent units for one process: shard `index` (1..count) holds
// the units whose number leaves index - 1 when divided by count, so that long and short
// units spread evenly.
struct Shard {
  int index = 1;
  int count = 1;
  bool holds(std::uint64_t unit) const {
    return unit % static_cast<std::uint64_t>(count) == static_cast<std::uint64_t>(index - 1);
  }
  // How many of the units numbered below `end` it holds.
  std::uint64_t heldBelow(std::uint64_t end) const {
    const auto n = static_cast<std::uint64_t>(count);
    return end / n + (end % n > static_cast<std::uint64_t>(index - 1) ? 1 : 0);
  }
};

struct RunOptions {
  std::uint64_t seed = 0;
  int jobs = 1;
  // Only with one job, where battles come in order: the captions, and what a window shows
  // of each battle.
  BattleWatcher* watcher = nullptr;
  vm::BattleObserver* observer = nullptr;
  BattleHost* host = nullptr;  // plays the battles where they can be watched
  bool logging = false;
  // A shard plays only its share of the run's first stage of units and stops there; the
  // drivers hand back the outcomes for its shard file.
  std::optional<Shard> shard;
  // A merge: the first stage's outcomes gathered from every shard's part, played by none
  // here; the stages after it are played as usual.
  const std::vector<UnitOutcome>* mergedOutcomes = nullptr;
  // A merge checking the parts' work: these units of the first stage (in increasing order)
  // are played again and each one's outcome handed to `checkReplay` beside the part's,
  // which refuses (throws) when they differ.
  const std::vector<std::uint64_t>* replayUnits = nullptr;
  std::function<void(std::uint64_t unit, const UnitOutcome& replayed, const UnitOutcome& merged)> checkReplay;
  // With logging: the units' records go here as the units end, instead of into their
  // outcomes, so that a long run's log is not held in memory.
  LogStream* logStream = nullptr;
  // A merge whose parts' logs went to the log stream as the parts were read.
  bool mergedLogsStreamed = false;
};

class UnitRunner {
 public:
  // The run's first random number decides the turn order of its first battle; the run's
  // generator then goes on to draw its groups.
  UnitRunner(const vm::BattleSettings& settings, const RunOptions& options, RunControl& control,
             vm::Random& runRandom);

  // Plays `units` in order of their numbers (several at once with more than one job) and
  // returns their outcomes when all are done or the run was stopped. May be called again
  // for a later stage; numbering and turn order go on from where the last stage ended.
  std::vector<UnitOutcome> run(const std::vector<Unit>& units);

  // The run's first stage as the options ask: played in full, only the shard's share (the
  // other outcomes stay empty), or taken from the merged parts without playing.
  std::vector<UnitOutcome> runFirstStage(const std::vector<Unit>& units);

 private:
  vm::BattleSettings settings_;
  RunOptions options_;
  RunControl& control_;
  // Plays the units `selected` takes by number; the others' outcomes stay empty. With
  // `streamed`, played units' records go to the log stream.
  std::vector<UnitOutcome> play(const std::vector<Unit>& units, const std::function<bool(std::uint64_t)>& selected,
                                bool streamed = true);

  bool reverseOrder_;
  std::uint64_t unitsSoFar_ = 0;
};

// The logs of `outcomes` one after another, in unit order.
void appendLogs(std::vector<vm::LogRecord>& log, const std::vector<UnitOutcome>& outcomes);

// The log of a logged run that ended whole, `records` long (records never filled stay
// empty): finished in the options' log stream, or gathered from the stages' outcomes into
// `log`.
void finishLog(std::vector<vm::LogRecord>& log, const RunOptions& options,
               std::initializer_list<const std::vector<UnitOutcome>*> stages, std::size_t records);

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
