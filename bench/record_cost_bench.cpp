// What recording a shown battle costs: six sample robots fight the busiest 1500-chronon
// battle of the first 60 seeds, drawn (the engine reports every drawing call) but shown
// nowhere, once plain and once through the game window's battle keeper (the recorder, its
// scratch file, the robot files read at the start). "chronon" is the time per chronon; the
// difference of the two is the recording's cost.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/battle_keeper.h"
#include "arena/battle.h"
#include "host/robot_entry.h"

namespace {

using namespace brakmor;
namespace fs = std::filesystem;

// No call here waits for an answer, so a question from the keeper cannot stall the timed loop.
struct Quiet : host::Prompter {
  host::Answer message(const host::MessageBox& box) override { return box.defaultButton; }
  std::optional<std::string> input(const host::InputBox&) override { return std::nullopt; }
  std::optional<fs::path> chooseFile(const host::FileDialog&) override { return std::nullopt; }
  std::optional<std::int32_t> chooseColour(std::int32_t) override { return std::nullopt; }
};

// robots[i] was read from files[i]; a seed of 0 means none found yet, as the trials start at 1.
struct Sample {
  std::vector<vm::RobotEntry> robots;
  std::vector<fs::path> files;
  vm::BattleSettings settings;
  std::uint64_t seed = 0;

  Sample() {
    for (const char* name : {"WallHugger", "Spinner", "Dodger", "Tank", "Bombardier", "Laserbot"}) {
      files.push_back(fs::path(BRAKMOR_ROBOTS_DIR) / (std::string(name) + ".BKR"));
      robots.push_back(host::robotEntryFromFile(files.back()));
    }
    settings.display = true;
    settings.soundsOn = false;
    std::size_t most = 0;
    // A fresh KeptAcrossBattles and Random per seed match the timed loops below, so the chosen
    // seed starts the same battle there.
    for (std::uint64_t s = 1; s <= 60; ++s) {
      std::ostringstream out;
      record::BattleRecorder recorder(out, "record", {});
      vm::KeptAcrossBattles kept;
      vm::Random random(s);
      arena::Battle battle(robots, settings, kept, random, recorder);
      battle.run();
      // The length of the recorded text measures how busy a battle is. The comma puts both
      // assignments under the if, and the strict comparison keeps the earlier seed on a tie:
      // full-length sizes 900, 1200 and 1200 at seeds 3, 8 and 20 leave seed at 8.
      if (battle.state().chronon == 1500 && out.str().size() > most) most = out.str().size(), seed = s;
    }
    if (seed == 0) {
      std::fprintf(stderr, "record_cost_bench: no seed gave a 1500-chronon battle\n");
      std::exit(1);
    }
  }
};

// The trial battles run on the first call only; both benchmarks call this before their loops,
// which keeps the search out of the timings.
const Sample& sample() {
  static const Sample s;
  return s;
}

void perChronon(benchmark::State& state, std::int64_t chronons) {
  state.counters["chronons"] = static_cast<double>(chronons);
  // The rate multiplies chronons by iterations and divides by the time, and kInvert turns that
  // into time per chronon: 10 iterations of 1500 chronons in 0.3 s make 50000 a second, so 20
  // microseconds each.
  state.counters["chronon"] = benchmark::Counter(
      static_cast<double>(chronons), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ShownBattle(benchmark::State& state) {
  const Sample& s = sample();
  std::int32_t chronons = 0;
  for (auto _ : state) {
    vm::KeptAcrossBattles kept;
    vm::Random random(s.seed);
    arena::Battle battle(s.robots, s.settings, kept, random, vm::noObserver());
    battle.run();
    chronons = battle.state().chronon;
  }
  perChronon(state, chronons);
}
BENCHMARK(BM_ShownBattle)->Unit(benchmark::kMillisecond);

void BM_ShownBattleRecorded(benchmark::State& state) {
  const Sample& s = sample();
  const fs::path folder = fs::temp_directory_path() / ("brakmor-record-cost-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  Quiet prompter;
  {
    host::Preferences preferences{host::ProgramFolder(folder)};
    app::BattleKeeper keeper(preferences, prompter, folder / "records");
    std::int32_t chronons = 0;
    for (auto _ : state) {
      vm::KeptAcrossBattles kept;
      vm::Random random(s.seed);
      // The battle takes its observer when it is built, so record comes first, while kept and
      // random are still as the battle will find them.
      vm::BattleObserver& observer = keeper.record({s.robots, s.files, s.settings, kept, random}, vm::noObserver());
      arena::Battle battle(s.robots, s.settings, kept, random, observer);
      battle.run();
      keeper.battleEnded();
      chronons = battle.state().chronon;
    }
    perChronon(state, chronons);
  }
  // The inner block has ended by now, so the keeper and the preferences are destroyed before their
  // folder is removed.
  fs::remove_all(folder);
}
BENCHMARK(BM_ShownBattleRecorded)->Unit(benchmark::kMillisecond);

}  // namespace
