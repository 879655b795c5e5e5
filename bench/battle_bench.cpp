// A busy six-robot battle of 1500 chronons without display: every robot runs 50
// instructions every chronon. Compared with the same arithmetic in plain C++.

#include <benchmark/benchmark.h>

#include "arena/battle.h"

namespace {

using namespace brakmor;

// Loops of ten instructions that never SYNC and never fail.
constexpr const char* kPrograms[] = {
    "0 VRECALL 1 + 1000 MOD 0 VSTORE 0 JUMP",
    "1 2 3 4 2 ROLL + + + DROP 0 JUMP",
    "30 100 SIN 60 100 COS + 2 / DROP 0 JUMP",
    "3 4 DIST 5 = 7 IFG 9 DROP 0 JUMP",
    "1 VRECALL 3 * 997 MOD 1 VSTORE 0 JUMP",
    "10 10 ARCTAN 135 ! NOT DUP AND DROP 0 JUMP",
};
constexpr int kChronons = 1500;
constexpr int kInstructionsPerBattle = 6 * 50 * kChronons;

std::vector<vm::RobotEntry> busyRobots() {
  std::vector<vm::RobotEntry> robots;
  for (const char* program : kPrograms) {
    vm::RobotEntry entry;
    entry.code = lang::codeFromTokenText(program);
    entry.hardware.proSpeed = 50;
    robots.push_back(entry);
  }
  return robots;
}

void busySixRobotBattle(benchmark::State& state) {
  const auto robots = busyRobots();
  vm::BattleSettings settings;
  settings.display = false;
  settings.unattended = true;
  vm::KeptAcrossBattles kept;
  vm::Random random(1);
  for (auto _ : state) {
    arena::Battle battle(robots, settings, kept, random);
    battle.run();
    benchmark::DoNotOptimize(battle.state().robot(1).memory[0]);
    bool allRan = battle.state().chronon == kChronons;
    for (int k = 1; k <= 6; ++k) allRan &= battle.state().robot(k).status == vm::kRunning;
    if (!allRan) state.SkipWithError("the benchmark battle did not run as intended");
  }
  state.SetItemsProcessed(state.iterations() * kInstructionsPerBattle);
  state.SetLabel("battles; items = robot instructions");
}
BENCHMARK(busySixRobotBattle)->Unit(benchmark::kMillisecond);

// The arithmetic of the six loops as native code, the same number of passes.
void nativeBaseline(benchmark::State& state) {
  std::int32_t a = 0, b = 0;
  for (auto _ : state) {
    for (int i = 0; i < kInstructionsPerBattle / 10; ++i) {
      a = (a + 1) % 1000;
      b = (b * 3 + 1) % 997;
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
    }
  }
  state.SetItemsProcessed(state.iterations() * kInstructionsPerBattle);
  state.SetLabel("baseline: native C++ of comparable arithmetic");
}
BENCHMARK(nativeBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
