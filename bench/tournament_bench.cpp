// A tournament of the seven sample robots with ten duels per pairing, six group rounds and
// the Winners' Circle (1428 battles), on one thread and on two: wall time and battles per
// second, so the speed-up from a second job shows in the same run. The Winners' Circle group
// part is one chain of 576 battles whose histories carry from each to the next, which bounds
// the speed-up; the same tournament without the Winners' Circle (462 battles) shows the
// speed-up of independent pairings and groups.

#include <benchmark/benchmark.h>

#include <vector>

#include "host/robot_entry.h"
#include "tournament/solo_tournament.h"

namespace {

using namespace brakmor;

std::vector<vm::RobotEntry> sampleRobots() {
  std::vector<vm::RobotEntry> robots;
  for (const char* name : {"WallHugger", "Spinner", "Dodger", "Tank", "Bombardier", "Laserbot", "Sentinel"}) {
    robots.push_back(
        host::robotEntryFromFile(std::filesystem::path(BRAKMOR_ROBOTS_DIR) / (std::string(name) + ".BKR")));
  }
  return robots;
}

void sevenRobotTournament(benchmark::State& state) {
  const std::vector<vm::RobotEntry> robots = sampleRobots();
  tournament::TournamentSetup setup;  // D = 10, G = 6
  setup.winnersCircle = state.range(1) != 0;
  vm::BattleSettings settings;
  settings.display = false;
  settings.soundsOn = false;
  tournament::RunOptions options;
  options.jobs = static_cast<int>(state.range(0));
  std::int64_t battles = 0;
  for (auto _ : state) {
    tournament::RunControl control;
    options.seed = static_cast<std::uint64_t>(battles + 1);
    const auto result = tournament::runSoloTournament(setup, robots, settings, options, control);
    benchmark::DoNotOptimize(result.lines.data());
    battles += control.battlesDone;
  }
  state.counters["battles/s"] = benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kIsRate);
  state.counters["battles"] = static_cast<double>(battles) / static_cast<double>(state.iterations());
}
BENCHMARK(sevenRobotTournament)
    ->ArgNames({"jobs", "winnersCircle"})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
