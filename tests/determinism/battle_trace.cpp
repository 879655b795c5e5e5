// Plays seeded battles of robot files and writes what they computed, for comparing builds:
//   battle_trace [--interpreter fast|switch|plain] SEED BATTLES TEAMS A.BKR [B.BKR ...]
// TEAMS is "-" for none or one team per robot ("1,1,2,2,0,0"). The battles follow one
// another as `bkr battle --repeat` plays them (points and histories carry over). For each
// chronon a line with the fingerprint of the whole battle state; for each runtime error
// and PRINT a line; after each battle every robot's result and the fingerprint of what the
// arena keeps; at the end the projectile kinds that were seen in flight.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "arena/battle.h"
#include "host/robot_entry.h"
#include "vm/battle_fingerprint.h"

namespace {

using namespace brakmor;

class TraceWriter : public vm::BattleObserver {
 public:
  std::set<std::int32_t> kindsSeen;

  void chrononEnded(const vm::BattleState& b) override {
    std::printf("%d %016llx\n", b.chronon - 1, static_cast<unsigned long long>(vm::fingerprintOf(b)));
    for (int i = 1; i <= b.projectiles.count; ++i) kindsSeen.insert(b.projectiles[i].kind);
  }
  vm::PrintAnswer printValue(int robot, std::int32_t value) override {
    std::printf("print %d %d\n", robot, value);
    return vm::PrintAnswer::Continue;
  }
  vm::ErrorAnswer robotStopped(const vm::RobotStop& stop) override {
    std::printf("stop %d error %d at %d chronon %d\n", stop.robot, stop.errorNumber, stop.ip, stop.chronon);
    return vm::ErrorAnswer::Continue;
  }
};

std::vector<int> teamsOf(const std::string& text) {
  std::vector<int> teams;
  if (text == "-") return teams;
  std::stringstream in(text);
  for (std::string t; std::getline(in, t, ',');) teams.push_back(std::stoi(t));
  return teams;
}

}  // namespace

int main(int argc, char** argv) {
  // Every interpreter must play the same battles; the comparison can set one.
  vm::Interpreter interpreter = vm::Interpreter::Fast;
  if (argc > 2 && std::string(argv[1]) == "--interpreter") {
    const std::string name = argv[2];
    interpreter = name == "plain" ? vm::Interpreter::Plain : name == "switch" ? vm::Interpreter::Switch : vm::Interpreter::Fast;
    argc -= 2;
    argv += 2;
  }
  if (argc < 5) {
    std::cerr << "usage: battle_trace SEED BATTLES TEAMS A.BKR [B.BKR ...]\n";
    return 2;
  }
  std::vector<vm::RobotEntry> robots;
  for (int i = 4; i < argc; ++i) robots.push_back(host::robotEntryFromFile(argv[i]));
  const std::vector<int> teams = teamsOf(argv[3]);
  for (std::size_t i = 0; i < teams.size() && i < robots.size(); ++i) robots[i].team = teams[i];

  // The headless settings `bkr battle` plays with.
  vm::BattleSettings settings;
  settings.display = false;
  settings.interpreter = interpreter;
  vm::KeptAcrossBattles kept;
  vm::Random random(std::strtoull(argv[1], nullptr, 10));
  TraceWriter trace;
  for (int n = std::atoi(argv[2]); n > 0; --n) {
    arena::Battle battle(robots, settings, kept, random, trace);
    const arena::BattleResult result = battle.finish(battle.run());
    for (int k = 1; k <= result.robotCount; ++k) {
      const arena::RobotResult& r = result.robots[k];
      std::printf("robot %d removal %d death %d killer %d kills %d survival %d damage %d energy %d total %d\n", k,
                  static_cast<int>(r.removal), r.deathTime, r.killer, r.kills, r.survivalPoints, r.damage,
                  r.energy, result.pointsTotal[k]);
    }
    std::printf("kept %016llx\n", static_cast<unsigned long long>(vm::fingerprintOf(kept)));
  }
  std::printf("kinds");
  for (const std::int32_t k : trace.kindsSeen) std::printf(" %d", k);
  std::printf("\n");
  return 0;
}
