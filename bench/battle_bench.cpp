// A busy six-robot battle of 1500 chronons without display: every robot runs 50
// instructions every chronon. Compared with the same arithmetic in plain C++.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

// Six robots that turn their turret and read RADAR' every chronon and launch a hellbore
// at its slowest every other chronon, filling their 50 instructions with arithmetic.
// Hellbores only take shields down, so nobody dies and some two hundred records stay
// live, all walked by every radar read.
std::vector<vm::RobotEntry> armedRobots() {
  const std::string turn = " RADAR' RECALL DROP AIM' RECALL 7 + AIM' STORE";
  std::string filler;
  for (int i = 0; i < 9; ++i) filler += " 1 2 + DROP";
  // Two passes of 50 instructions, one per chronon; the first launches.
  const std::string program = "4 HELLBORE' STORE" + turn + filler + " NOP NOP" +  //  0..49
                              " NOP NOP NOP" + turn + filler + " 0 JUMP";          // 50..99
  std::vector<vm::RobotEntry> robots;
  for (int k = 0; k < 6; ++k) {
    vm::RobotEntry entry;
    entry.code = lang::codeFromTokenText(program);
    entry.hardware.proSpeed = 50;
    entry.hardware.hellbores = 1;
    robots.push_back(entry);
  }
  return robots;
}

void busyArmedBattle(benchmark::State& state) {
  const auto robots = armedRobots();
  vm::BattleSettings settings;
  settings.display = false;
  settings.unattended = true;
  vm::KeptAcrossBattles kept;
  vm::Random random(1);

  // How busy the table is, from one battle outside the timing.
  {
    arena::Battle battle(robots, settings, kept, random);
    double live = 0;
    while (!battle.finished()) {
      battle.runChronon();
      const vm::ProjectileTable& table = battle.state().projectiles;
      for (int i = 1; i <= table.count; ++i) live += table[i].kind != vm::kFreeRecord;
    }
    state.counters["live_records"] = live / kChronons;
  }

  for (auto _ : state) {
    arena::Battle battle(robots, settings, kept, random);
    battle.run();
    benchmark::DoNotOptimize(battle.state().projectiles.count);
  }
  state.SetItemsProcessed(state.iterations() * kInstructionsPerBattle);
  state.SetLabel("battles; items = robot instructions");
}
BENCHMARK(busyArmedBattle)->Unit(benchmark::kMillisecond);

// A hostile table: N mines lie across the arena from the start (more than robots could lay
// under the energy rules in one battle: the bench lays them), and six robots keep drones
// and bullets in flight all battle: each sweeps its turret, sends a drone at whatever its
// range finder sees and fires a bullet every other chronon, all at power 0 so that nobody
// is hurt. The mines keep clear of the robots, which never move. Reports the cost of a
// chronon and the records live on average.
std::vector<vm::RobotEntry> droneRobots() {
  const std::string program =
      "AIM' RECALL 17 + AIM' STORE 1 DRONE' STORE 1 FIRE' STORE SYNC "
      "AIM' RECALL 17 + AIM' STORE 1 DRONE' STORE SYNC 0 JUMP";
  std::vector<vm::RobotEntry> robots;
  for (int k = 0; k < 6; ++k) {
    vm::RobotEntry entry;
    entry.code = lang::codeFromTokenText(program);
    entry.hardware.proSpeed = 50;
    entry.hardware.drones = 1;
    entry.hardware.mines = 1;
    robots.push_back(entry);
  }
  return robots;
}

void layMines(vm::BattleState& b, int n) {
  std::uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 300.0f;
  };
  for (int laid = 0; laid < n;) {
    const float x = next(), y = next();
    bool clear = true;
    for (int k = 1; k <= b.robotCount; ++k) {
      const float dx = x - b.robot(k).posX, dy = y - b.robot(k).posY;
      clear &= dx * dx + dy * dy > 15 * 15;
    }
    if (!clear) continue;
    *b.projectiles.allocate() = {vm::kMine, x, y, 0, 0, 0, 1 + laid % 6};
    ++laid;
  }
}

void dronesAndMinesBattle(benchmark::State& state) {
  const auto robots = droneRobots();
  const int mines = static_cast<int>(state.range(0));
  vm::BattleSettings settings;
  settings.display = false;
  settings.unattended = true;
  vm::KeptAcrossBattles kept;

  // What flies, from one battle outside the timing.
  {
    vm::Random random(1);
    arena::Battle battle(robots, settings, kept, random);
    layMines(battle.state(), mines);
    double live = 0, drones = 0;
    int chrononsWithoutDrones = 0;
    while (!battle.finished()) {
      battle.runChronon();
      const vm::ProjectileTable& table = battle.state().projectiles;
      int flying = 0;
      for (int i = 1; i <= table.count; ++i) {
        live += table[i].kind != vm::kFreeRecord;
        flying += table[i].kind == vm::kDrone;
      }
      drones += flying;
      chrononsWithoutDrones += flying == 0 && battle.state().chronon > 100;
    }
    state.counters["live_records"] = live / kChronons;
    state.counters["drones"] = drones / kChronons;
    bool allRan = chrononsWithoutDrones == 0;
    for (int k = 1; k <= 6; ++k) allRan &= battle.state().robot(k).status == vm::kRunning;
    if (!allRan) state.SkipWithError("the benchmark battle did not run as intended");
  }

  for (auto _ : state) {
    state.PauseTiming();
    vm::Random random(1);
    auto battle = std::make_unique<arena::Battle>(robots, settings, kept, random);
    layMines(battle->state(), mines);
    state.ResumeTiming();
    battle->run();
    benchmark::DoNotOptimize(battle->state().projectiles.count);
    state.PauseTiming();
    battle.reset();
    state.ResumeTiming();
  }
  state.counters["us_per_chronon"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kChronons * 1e-6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * kInstructionsPerBattle);
  state.SetLabel("battles; items = robot instructions");
}
BENCHMARK(dronesAndMinesBattle)->Arg(1000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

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
