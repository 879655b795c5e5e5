// Robot instructions per second on a tight loop, against the same arithmetic in plain
// C++ measured in the same run.

#include <benchmark/benchmark.h>

#include "vm/battle_setup.h"
#include "vm/processor.h"

namespace {

using namespace brakmor;

// Ten instructions per pass: cell 0 := (cell 0 + 1) mod 1000.
constexpr const char* kLoop = "0 VRECALL 1 + 1000 MOD 0 VSTORE 0 JUMP";
constexpr int kLoopLength = 10;
constexpr int kTurnLength = 1'000'000;  // instructions per turn, far beyond any hardware

void robotInstructions(benchmark::State& state) {
  vm::RobotEntry entry;
  entry.code = lang::codeFromTokenText(kLoop);
  vm::BattleSettings settings;
  settings.display = false;
  settings.unattended = true;
  vm::KeptAcrossBattles kept;
  vm::Random random(1);
  auto battle = vm::setUpBattle(std::vector{entry}, settings, kept, random);
  battle->robot(1).proSpeed = kTurnLength;
  vm::BattleContext ctx{*battle, settings, kept, random, vm::noObserver()};

  for (auto _ : state) {
    vm::runRobotTurn(ctx, 1);
    benchmark::DoNotOptimize(battle->robot(1).memory[0]);
  }
  state.SetItemsProcessed(state.iterations() * kTurnLength);
  state.SetLabel("robot instructions");
}
BENCHMARK(robotInstructions)->Unit(benchmark::kMillisecond);

// The same work as native code: one item is one robot instruction's share of a pass.
void nativeBaseline(benchmark::State& state) {
  std::int32_t memory[101] = {};
  for (auto _ : state) {
    for (int i = 0; i < kTurnLength / kLoopLength; ++i) {
      memory[0] = (memory[0] + 1) % 1000;
      benchmark::DoNotOptimize(memory[0]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTurnLength);
  state.SetLabel("baseline: native C++ of the same loop");
}
BENCHMARK(nativeBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
