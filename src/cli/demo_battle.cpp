#include "cli/demo_battle.h"

#include <ostream>
#include <string>
#include <vector>

#include "cli/battle_command.h"
#include "lang/instruction_set.h"

namespace brakmor::cli {
namespace {

struct DemoRobot {
  const char* name;
  const char* program;  // machine code as tokens, jump targets as instruction numbers
  bool missiles;
};

// A few robots that show the engine: one sweeps its turret and shoots what its range
// finder sees, one fires missiles behind a shield, one drifts and bounces off the walls,
// and one counts down to a division by zero.
const DemoRobot kDemoRobots[] = {
    {"Spinner",
     "AIM' RECALL 5 + AIM' STORE   RANGE' RECALL 0 > 15 IFG   SYNC 0 JUMP   "
     "20 FIRE' STORE SYNC 0 JUMP",
     false},
    {"Missileer",
     "25 SHIELD' STORE   AIM' RECALL 7 - AIM' STORE   RANGE' RECALL 0 > 18 IFG   SYNC 3 JUMP   "
     "15 MISSILE' STORE SYNC 3 JUMP",
     true},
    {"Drifter",
     "3 SPEEDX' STORE 2 SPEEDY' STORE   WALL' RECALL 13 IFG SYNC 6 JUMP   "
     "SPEEDX' RECALL CHS SPEEDX' STORE SPEEDY' RECALL CHS SPEEDY' STORE SYNC SYNC 6 JUMP",
     false},
    {"Countdown",
     "100 0 VSTORE   0 VRECALL 1 - DUP 0 VSTORE 0 = 17 IFG SYNC 3 JUMP   1 0 / END",
     false},
};

}  // namespace

int runDemoBattle(std::uint64_t seed, std::ostream& out) {
  std::vector<vm::RobotEntry> robots;
  for (const DemoRobot& demo : kDemoRobots) {
    vm::RobotEntry entry;
    entry.name = demo.name;
    entry.code = lang::codeFromTokenText(demo.program);
    entry.hardware.missiles = demo.missiles ? 1 : 0;
    robots.push_back(entry);
  }
  BattleOptions options;
  options.seed = seed;
  out << "Demonstration battle, seed " << seed << "\n";
  return runBattles(std::move(robots), options, out, out);
}

}  // namespace brakmor::cli
