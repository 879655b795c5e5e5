#include "tournament/unit_runner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace brakmor::tournament {

std::uint64_t unitSeed(std::uint64_t runSeed, std::uint64_t unit) {
  // splitmix64 finaliser over the pair, so neighbouring units get unrelated streams.
  std::uint64_t z = runSeed ^ ((unit + 1) * 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

int defaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

int threadsFor(int jobs, std::size_t units) {
  return static_cast<int>(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), 1,
                                                  std::max<std::size_t>(1, std::min<std::size_t>(units, kMaxJobs))));
}

UnitRunner::UnitRunner(const vm::BattleSettings& settings, const RunOptions& options, RunControl& control,
                       vm::Random& runRandom)
    : settings_(settings),
      options_(options),
      control_(control),
      reverseOrder_(static_cast<int>(2 * runRandom.next()) == 1) {}

std::vector<UnitOutcome> UnitRunner::run(const std::vector<Unit>& units) {
  return play(units, [](std::uint64_t) { return true; });
}

std::vector<UnitOutcome> UnitRunner::runFirstStage(const std::vector<Unit>& units) {
  if (options_.mergedOutcomes) {
    // Only the units to check are played, but numbering and turn order move past the stage
    // as if it had been.
    const std::vector<UnitOutcome>& merged = *options_.mergedOutcomes;
    if (merged.size() != units.size()) throw std::logic_error("merged outcomes of another run");
    static const std::vector<std::uint64_t> none;
    const std::vector<std::uint64_t>& replay = options_.replayUnits ? *options_.replayUnits : none;
    const std::uint64_t first = unitsSoFar_;
    const std::vector<UnitOutcome> replayed = play(
        units, [&](std::uint64_t u) { return std::binary_search(replay.begin(), replay.end(), u - first); }, false);
    if (control_.stop) return {};
    for (const std::uint64_t u : replay)
      if (u < merged.size() && options_.checkReplay) options_.checkReplay(u, replayed[u], merged[u]);
    if (options_.logStream && options_.logging && !options_.mergedLogsStreamed)
      for (std::uint64_t u = 0; u < merged.size(); ++u) options_.logStream->add(first + u, merged[u].log);
    return merged;
  }
  if (options_.shard) return play(units, [shard = *options_.shard](std::uint64_t u) { return shard.holds(u); });
  return run(units);
}

std::vector<UnitOutcome> UnitRunner::play(const std::vector<Unit>& units,
                                          const std::function<bool(std::uint64_t)>& selected, bool streamed) {
  // Every battle set-up flips the turn order, so a unit starts with the order the battles
  // before it leave.
  std::vector<bool> reverseAtStart(units.size());
  bool reverse = reverseOrder_;
  for (std::size_t u = 0; u < units.size(); ++u) {
    reverseAtStart[u] = reverse;
    if (units[u].battles % 2 != 0) reverse = !reverse;
  }
  reverseOrder_ = reverse;

  const std::uint64_t first = unitsSoFar_;
  unitsSoFar_ += units.size();
  // On several threads the longest units are claimed first, so that a long chain of battles
  // does not start last; a unit's seed and turn order follow its number, not its claim.
  std::vector<std::size_t> claimOrder;
  for (std::size_t u = 0; u < units.size(); ++u)
    if (selected(first + u)) claimOrder.push_back(u);
  const int jobs = threadsFor(options_.jobs, claimOrder.size());
  if (jobs > 1)
    std::stable_sort(claimOrder.begin(), claimOrder.end(),
                   [&](std::size_t x, std::size_t y) { return units[x].battles > units[y].battles; });

  std::vector<UnitOutcome> outcomes(units.size());
  LogStream* stream = streamed && options_.logging ? options_.logStream : nullptr;
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto worker = [&](BattleWatcher* watcher, vm::BattleObserver* observer, BattleHost* host) {
    try {
      TournamentArena arena(settings_, control_, watcher, observer, host);
      for (std::size_t claimed; (claimed = next.fetch_add(1)) < claimOrder.size();) {
        if (control_.stop.load()) return;
        const std::size_t u = claimOrder[claimed];
        arena.beginUnit(unitSeed(options_.seed, first + u), reverseAtStart[u], options_.logging);
        units[u].play(arena);
        for (int k = 1; k <= arena.robotCount(); ++k) outcomes[u].points.push_back(arena.points(k));
        if (stream)
          stream->add(first + u, arena.takeLog());
        else
          outcomes[u].log = arena.takeLog();
      }
    } catch (...) {
      // The other workers stop too; the caller hears of the first failure.
      const std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
      control_.stop = true;
    }
  };

  if (jobs == 1) {
    worker(options_.watcher, options_.observer, options_.host);
  } else {
    std::vector<std::jthread> threads;
    try {
      for (int j = 0; j < jobs; ++j) threads.emplace_back(worker, nullptr, nullptr, nullptr);
    } catch (const std::system_error&) {
      // The system would not start another thread: those running share the work, and
      // without any this thread plays it all. No finished battle is lost.
      if (threads.empty()) worker(nullptr, nullptr, nullptr);
    }
  }
  if (failure) std::rethrow_exception(failure);
  return outcomes;
}

void appendLogs(std::vector<vm::LogRecord>& log, const std::vector<UnitOutcome>& outcomes) {
  for (const UnitOutcome& outcome : outcomes) log.insert(log.end(), outcome.log.begin(), outcome.log.end());
}

void finishLog(std::vector<vm::LogRecord>& log, const RunOptions& options,
               std::initializer_list<const std::vector<UnitOutcome>*> stages, std::size_t records) {
  if (!options.logging) return;
  if (options.logStream) return options.logStream->finish(records);
  for (const std::vector<UnitOutcome>* stage : stages) appendLogs(log, *stage);
  log.resize(records);
}

}  // namespace brakmor::tournament
