#include "cli/demo_battle.h"

#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

#include "arena/battle.h"
#include "arena/the_fallen.h"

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

class DemoObserver : public vm::BattleObserver {
 public:
  DemoObserver(std::ostream& out, const vm::BattleState*& battle) : out_(out), battle_(battle) {}

  vm::PrintAnswer printValue(int robot, std::int32_t value) override {
    out_ << "  chronon " << battle_->chronon << ": " << battle_->names[robot] << " prints "
         << value << "\n";
    return vm::PrintAnswer::Continue;
  }

  vm::ErrorAnswer robotStopped(const vm::RobotStop& stop) override {
    out_ << "  chronon " << stop.chronon << ": " << battle_->names[stop.robot]
         << " stopped at instruction " << stop.ip << ": "
         << vm::runtimeErrorMessage(stop.errorNumber, stop.wordAtIp, stop.token) << "\n";
    return vm::ErrorAnswer::Continue;
  }

 private:
  std::ostream& out_;
  const vm::BattleState*& battle_;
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

  vm::BattleSettings settings;
  settings.display = false;
  vm::KeptAcrossBattles kept;
  vm::Random random(seed);
  const vm::BattleState* battleView = nullptr;
  DemoObserver observer(out, battleView);
  arena::Battle battle(robots, settings, kept, random, observer);
  battleView = &battle.state();

  const vm::BattleState& b = battle.state();
  out << "Demonstration battle, seed " << seed << ", " << b.robotCount << " robots, "
      << b.chrononLimit << " chronon limit\n";
  for (int k = 1; k <= b.robotCount; ++k)
    out << "  " << std::left << std::setw(12) << b.names[k] << " starts at (" << b.robot(k).posX
        << ", " << b.robot(k).posY << ")\n";

  const arena::BattleResult result = battle.finish(battle.run());
  out << "Battle ended after " << result.chronons << " chronons.\n";
  for (int k = 1; k <= result.robotCount; ++k) {
    const arena::RobotResult& r = result.robots[k];
    const std::string how = r.running ? "Survived" : arena::removalLabel(r.removal, r.deathTime);
    out << "  " << std::left << std::setw(12) << b.names[k] << std::setw(22) << how << "kills "
        << r.kills << "  survival points " << r.survivalPoints << "  damage " << r.damage << "\n";
  }
  return 0;
}

}  // namespace brakmor::cli
