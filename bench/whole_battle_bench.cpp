// Whole battles to their end between fighting robots, without display: two robots and
// six robots, reported as battles per second.

#include <benchmark/benchmark.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "arena/battle.h"

namespace {

using namespace brakmor;

// Machine code from tokens with labels: "name:" marks the next instruction, "@name" is
// its address.
std::vector<lang::InstructionWord> assemble(const std::string& text) {
  std::vector<std::string> tokens;
  std::map<std::string, int> labels;
  std::istringstream in(text);
  for (std::string token; in >> token;) {
    if (token.back() == ':')
      labels[token.substr(0, token.size() - 1)] = static_cast<int>(tokens.size());
    else
      tokens.push_back(token);
  }
  std::vector<lang::InstructionWord> code;
  for (const std::string& token : tokens)
    code.push_back(token.front() == '@' ? labels.at(token.substr(1)) : lang::textToCode(token));
  return code;
}

struct Fighter {
  const char* program;
  hardware::HardwareSpec hardware;
};

hardware::HardwareSpec fitted(int missiles, int mines, int hellbores, int speed = 15) {
  hardware::HardwareSpec hw;
  hw.missiles = missiles;
  hw.mines = mines;
  hw.hellbores = hellbores;
  hw.proSpeed = speed;
  return hw;
}

const Fighter kFighters[] = {
    // Sweeps the turret and shoots what it sees.
    {"loop: AIM' RECALL 10 + AIM' STORE RANGE' RECALL 0 > @fire IFG SYNC @loop JUMP "
     "fire: 15 FIRE' STORE SYNC @loop JUMP",
     fitted(0, 0, 0)},
    // Keeps its aim on what it sees and sends missiles behind a shield.
    {"20 SHIELD' STORE loop: RANGE' RECALL 0 > @fire IFG AIM' RECALL 7 + AIM' STORE @loop JUMP "
     "fire: 10 MISSILE' STORE SYNC @loop JUMP",
     fitted(1, 0, 0, 30)},
    // Moves, bounces off the walls and shoots while moving.
    {"4 SPEEDX' STORE 3 SPEEDY' STORE "
     "loop: WALL' RECALL @bounce IFG AIM' RECALL 13 + AIM' STORE RANGE' RECALL 0 > @fire IFG "
     "SYNC @loop JUMP "
     "bounce: SPEEDX' RECALL CHS SPEEDX' STORE SPEEDY' RECALL CHS SPEEDY' STORE SYNC SYNC @loop JUMP "
     "fire: 10 FIRE' STORE SYNC @loop JUMP",
     fitted(0, 0, 0)},
    // Lays mines as it drifts and fires hellbores and bullets at what it sees.
    {"2 SPEEDX' STORE "
     "loop: WALL' RECALL @turn IFG CHRONON' RECALL 25 MOD 0 = @mine IFG RANGE' RECALL 0 > @shoot IFG "
     "AIM' RECALL 11 - AIM' STORE SYNC @loop JUMP "
     "turn: SPEEDX' RECALL CHS SPEEDX' STORE SYNC SYNC @loop JUMP "
     "mine: 8 MINE' STORE SYNC @loop JUMP "
     "shoot: 10 HELLBORE' STORE 12 FIRE' STORE SYNC @loop JUMP",
     fitted(0, 1, 1)},
    // Fires from a range-finder interrupt while it turns.
    {"@seen RANGE' SETINT 200 RANGE' SETPARAM INTON "
     "loop: AIM' RECALL 9 + AIM' STORE SYNC @loop JUMP "
     "seen: 12 FIRE' STORE RTI",
     fitted(0, 0, 0)},
    // Raises its shield when the radar sees something close, and fires missiles.
    {"loop: RADAR' RECALL DUP 0 > SWAP 40 < AND @shield IFG AIM' RECALL 17 + AIM' STORE "
     "RANGE' RECALL 0 > @fire IFG SYNC @loop JUMP "
     "shield: 30 SHIELD' STORE SYNC @loop JUMP "
     "fire: 20 MISSILE' STORE SYNC @loop JUMP",
     fitted(1, 0, 0)},
};

std::vector<vm::RobotEntry> fighters(std::initializer_list<int> which) {
  std::vector<vm::RobotEntry> robots;
  for (const int i : which) {
    vm::RobotEntry entry;
    entry.code = assemble(kFighters[i].program);
    entry.hardware = kFighters[i].hardware;
    robots.push_back(entry);
  }
  return robots;
}

void playBattles(benchmark::State& state, const std::vector<std::vector<vm::RobotEntry>>& lineups) {
  vm::BattleSettings settings;
  settings.display = false;
  settings.unattended = true;
  vm::KeptAcrossBattles kept;
  vm::Random random(1);
  std::int64_t battles = 0, chronons = 0;
  for (auto _ : state) {
    const auto& robots = lineups[battles % lineups.size()];
    const arena::BattleResult result = arena::playBattle(robots, settings, kept, random);
    chronons += result.chronons;
    ++battles;
  }
  state.counters["battles_per_second"] = benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kIsRate);
  state.counters["chronons_per_battle"] = static_cast<double>(chronons) / static_cast<double>(battles);
}

void twoRobotBattles(benchmark::State& state) {
  std::vector<std::vector<vm::RobotEntry>> lineups;
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b) lineups.push_back(fighters({a, b}));
  playBattles(state, lineups);
}
BENCHMARK(twoRobotBattles)->Unit(benchmark::kMillisecond);

void sixRobotBattles(benchmark::State& state) {
  playBattles(state, {fighters({0, 1, 2, 3, 4, 5}), fighters({5, 4, 3, 2, 1, 0})});
}
BENCHMARK(sixRobotBattles)->Unit(benchmark::kMillisecond);

}  // namespace
