#pragma once
// Runs short robot programs in seeded battles, so that behaviour is tested as robots see it.

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "arena/battle.h"
#include "vm/battle_context.h"
#include "vm/battle_setup.h"
#include "vm/debugger.h"

namespace brakmor::test {

// A robot from machine code written as tokens ("1 2 + SYNC"), with processor speed 50
// unless the hardware says otherwise.
vm::RobotEntry robotFromTokens(std::string_view program, hardware::HardwareSpec hw = {});

// The robot file NAME.BKR in `folder` (made if need be), compiled from source text.
std::filesystem::path writeRobot(const std::filesystem::path& folder, const std::string& name,
                                 const std::string& source);

// A robot that does nothing but wait out each chronon.
inline constexpr const char* kIdle = "SYNC 0 JUMP";

// n idle robots, the first ones in the given teams (the rest without).
std::vector<vm::RobotEntry> idleRobots(int n, std::vector<int> teams = {});

// Remembers what a battle reported and answers its questions from queues (default:
// go on).
class RecordingObserver : public vm::BattleObserver {
 public:
  struct Stop {
    int robot;
    int errorNumber;
    std::int32_t ip;
    std::int32_t chronon;
    int position;
    std::string message;
    std::string alert;  // the whole report
  };

  const vm::BattleState* battle = nullptr;
  std::vector<Stop> stops;
  std::vector<std::int32_t> printed;
  std::vector<std::pair<int, int>> icons;   // robot, icon
  std::vector<std::pair<int, int>> sounds;  // robot (0 for standard), sound
  std::vector<double> waits;
  int chrononsShown = 0;
  void chrononShown(std::int32_t) override { ++chrononsShown; }
  std::vector<int> violations;  // robots that moved and shot
  std::vector<std::string> violationReports;
  struct Mark {
    float x, y;
    vm::StrikeMark mark;
    friend bool operator==(const Mark&, const Mark&) = default;
  };
  std::vector<Mark> marks;
  std::vector<vm::Projectile> drawn;
  std::vector<int> lasers;                   // owners
  std::vector<std::pair<int, int>> damages;  // robot, damage shown
  int chrononsEnded = 0;
  std::deque<vm::PrintAnswer> printAnswers;
  std::deque<vm::ErrorAnswer> errorAnswers;

  vm::PrintAnswer printValue(int robot, std::int32_t value) override;
  vm::ErrorAnswer robotStopped(const vm::RobotStop& stop) override;
  void iconShown(int robot, int icon) override { icons.emplace_back(robot, icon); }
  void robotSound(int robot, int n) override { sounds.emplace_back(robot, n); }
  void standardSound(vm::StandardSound s) override { sounds.emplace_back(0, static_cast<int>(s)); }
  void pacingWait(double seconds) override { waits.push_back(seconds); }
  void chrononEnded(const vm::BattleState&) override { ++chrononsEnded; }
  void strikeShown(float x, float y, vm::StrikeMark m) override { marks.push_back({x, y, m}); }
  void projectileDrawn(const vm::Projectile& p, std::int32_t) override { drawn.push_back(p); }
  void laserShown(int owner, const vm::Projectile&) override { lasers.push_back(owner); }
  void damageShown(int robot, std::int32_t damage) override { damages.emplace_back(robot, damage); }
  std::vector<int> takenOut;
  int fragmentSteps = 0;
  int fragmentHides = 0;
  void robotTakenOut(int robot, vm::Removal, std::int32_t) override { takenOut.push_back(robot); }
  void fragmentsMoved(int, int) override { ++fragmentSteps; }
  void fragmentsHidden(int) override { ++fragmentHides; }

  // Debugger stops: what each showed, answered from the queue (Step when it is empty).
  struct DebugShown {
    std::int32_t chronon;
    std::int32_t ip;
    int position;
    std::vector<std::string> state;
    std::vector<std::string> interrupts;
  };
  std::vector<DebugShown> debugStops;
  std::deque<vm::DebugChoice> debugAnswers;
  std::vector<int> debuggersStarted;
  vm::DebugChoice debuggerStopped(const vm::DebugStop& stop) override;
  void debuggerStarted(int robot) override { debuggersStarted.push_back(robot); }

  bool disableMoveAndShoot = false;  // the answer to every move-and-shoot report
  bool moveAndShootViolation(const vm::MoveAndShoot& report) override {
    violations.push_back(report.robot);
    violationReports.push_back(vm::moveAndShootText(report));
    return disableMoveAndShoot;
  }
};

// Settings of an attended battle with display and sound, so that every report reaches
// the observer.
vm::BattleSettings attendedSettings();

// One battle of the given robots with a fixed seed and a recording observer.
class TestBattle {
 public:
  explicit TestBattle(std::vector<vm::RobotEntry> robots,
                      vm::BattleSettings settings = attendedSettings(), std::uint64_t seed = 1);

  vm::BattleState& state() { return battle_->state(); }
  vm::RobotState& robot(int k) { return state().robot(k); }
  arena::Battle& battle() { return *battle_; }

  // Runs n chronons (fewer if the battle ends).
  void run(int chronons);
  // The stack of robot k, bottom first.
  std::vector<std::int32_t> stack(int k);
  // The battle's context, for calling the engine's parts directly.
  vm::BattleContext context() { return {state(), settings_, kept, random_, observer}; }
  // Places the robots in a row across the middle, 40 units apart.
  void spreadOut();
  // Runs up to `chronon`, then gives robot k a fatal blow credited to `hitBy`; the robot
  // falls in that chronon.
  void fallAt(int k, int chronon, int hitBy);
  // Runs the battle to its end and scores it.
  arena::BattleResult finish();
  // Places robot k, its turret end following as after set-up.
  void place(int k, int x, int y);

  RecordingObserver observer;
  vm::KeptAcrossBattles kept;

 private:
  vm::BattleSettings settings_;
  vm::Random random_;
  std::unique_ptr<arena::Battle> battle_;
};

// Runs a single robot's program for one chronon (or more) and returns its stack.
std::vector<std::int32_t> stackAfter(std::string_view program, int chronons = 1);

// The message of the first runtime error of a single robot's program, or "" if none.
std::string errorOf(std::string_view program, int chronons = 1);

}  // namespace brakmor::test
