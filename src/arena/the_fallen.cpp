#include "arena/the_fallen.h"

#include "arena/arena_rules.h"
#include "vm/interrupts.h"

namespace brakmor::arena {
namespace {

using vm::kEndScheduled;
using vm::RobotState;

constexpr std::int32_t kEnergyOfTheFallen = -10;

// The kill goes to the robot that hit r last, unless r may have finished itself.
void creditKill(vm::BattleState& b, int r) {
  RobotState& victim = b.robot(r);
  const int k = victim.lastHitBy;
  const bool byWall = victim.atWall == 1 && victim.damage > -5;
  const bool byCollision = victim.collidedWith != 0 && victim.damage >= 0;
  const bool ownOrNobodys = k == r || k < 1 || k > vm::kMaxRobots;
  if (byWall || byCollision || ownOrNobodys || b.robot(k).scan == vm::kStoppedByErrorScan ||
      (b.team[r] != 0 && b.team[k] == b.team[r])) {
    victim.lastHitBy = vm::kNoKillCredit;
    return;
  }
  ++b.kills[k];
}

void scheduleEnd(vm::BattleContext& ctx, int adjustment) {
  vm::BattleState& b = ctx.battle;
  const bool legacy = ctx.settings.scoring == vm::ScoringRule::Legacy;
  b.chrononLimit = b.chronon + kEndDelay + (legacy ? adjustment : 0);
  b.aliveCount = kEndScheduled;
}

void showDeath(vm::BattleContext& ctx, int r) {
  RobotState& robot = ctx.battle.robot(r);
  if (ctx.drawing()) {
    if (robot.autoIcons.death)
      ctx.observer.iconShown(r, 2);
    else if (robot.iconState >= 100)
      ctx.observer.iconShown(r, vm::iconOf(robot.iconState));
  }
  ctx.ownOrStandardSound(r, vm::kOwnDeathSound, vm::StandardSound::Death);
}

}  // namespace

std::string removalLabel(vm::Removal removal, std::int32_t chronon) {
  switch (removal) {
    case vm::Removal::Dead: return "Dead - Time: " + std::to_string(chronon);
    case vm::Removal::Overloaded: return "Overloaded - Time: " + std::to_string(chronon);
    case vm::Removal::Buggy: return "Buggy - Time: " + std::to_string(chronon);
    case vm::Removal::None: break;
  }
  return "";
}

void takeOut(vm::BattleContext& ctx, int r, bool fragments) {
  vm::BattleState& b = ctx.battle;
  RobotState& robot = b.robot(r);
  showDeath(ctx, r);

  int adjustment = 0;
  if (robot.energy < kOverloadEnergy && ctx.settings.overloadEnforced) {
    b.removal[r] = vm::Removal::Overloaded;
    robot.lastHitBy = vm::kTakenOutByOverload;
    adjustment = -2;
  } else if (robot.scan == vm::kStoppedByErrorScan) {
    b.removal[r] = vm::Removal::Buggy;
    robot.lastHitBy = vm::kTakenOutByError;
    adjustment = -1;
  } else {
    b.removal[r] = vm::Removal::Dead;
    creditKill(b, r);
  }
  b.deathTime[r] = b.chronon;
  // The fragments start where the robot stood; then nothing can hit it any more. The
  // removal label shows without a display too.
  ctx.observer.robotTakenOut(r, b.removal[r], b.chronon);
  // Without display there is no countdown: the fragments go with the robot.
  if (!fragments) ctx.observer.fragmentsHidden(r);
  robot.posX = vm::farOutsideArena(r);

  // Once the end is set, later falls within its 20 chronons neither count down nor move it.
  const bool endScheduled = b.aliveCount == kEndScheduled;
  if (!endScheduled) --b.aliveCount;
  vm::queueDepartureInterrupts(ctx, r);
  if (!endScheduled) {
    // A side with nobody left ends the battle too (robots without a team are one side).
    int running = 0;
    for (int k = 1; k <= b.robotCount; ++k)
      if (b.team[k] == b.team[r] && b.robot(k).status == vm::kRunning) ++running;
    if (running == 0) b.aliveCount = 0;
    if (b.aliveCount <= 1) scheduleEnd(ctx, adjustment);
  }

  robot.energy = kEnergyOfTheFallen;
  robot.status = fragments ? vm::kFragmentsStart : vm::kGone;
}

void advanceFragments(vm::BattleContext& ctx, int r) {
  RobotState& robot = ctx.battle.robot(r);
  const int step = vm::kFragmentsStart - robot.status + 1;
  if (ctx.settings.display) ctx.observer.fragmentsMoved(r, step);
  if (--robot.status < vm::kFragmentsLast) {
    robot.status = vm::kGone;
    if (ctx.settings.display) ctx.observer.fragmentsHidden(r);
  }
}

}  // namespace brakmor::arena
