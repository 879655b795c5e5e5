#include "vm/interrupts.h"

#include <algorithm>

#include "vm/debug_check.h"
#include "vm/runtime_error.h"
#include "vm/sensors.h"

namespace brakmor::vm {
namespace {

namespace reg = lang::reg;

constexpr std::int32_t kLatched = 5000;  // added to a vector while its condition holds

[[nodiscard]] std::optional<InterruptFault> fault(const RobotState& r, int error) {
  return InterruptFault{error, r.code[r.ip]};
}

// Pushes the return address and continues at the handler, with interrupts off.
[[nodiscard]] std::optional<InterruptFault> enter(RobotState& r, std::int32_t address) {
  if (r.sp == kStackSize) return InterruptFault{kStackOverflow, r.ip >= 0 ? r.code[r.ip] : 0};
  r.stack[++r.sp] = r.ip + 1;
  BRAKMOR_ASSERT(r.sp >= 1 && r.sp <= kStackSize);
  r.ip = address - 1;
  r.intEnabled = false;
  return std::nullopt;
}

[[nodiscard]] std::optional<InterruptFault> enterNewest(RobotState& r) {
  const std::int32_t address = r.queueAddr[r.queueCount--];
  return enter(r, address);
}

// Shield, wall and collision fire once when their condition appears, and again only
// after it has been found false.
void latch(RobotState& r, int kind, bool condition) {
  std::int32_t& vector = r.intVector[kind];
  if (condition) {
    if (vector >= 0 && vector < kLatched) {
      queueInterrupt(r, kind, vector);
      vector += kLatched;
    }
  } else if (vector >= kLatched) {
    vector -= kLatched;
  }
}

void queueIf(RobotState& r, int kind, bool condition) {
  if (condition && r.intVector[kind] >= 0) queueInterrupt(r, kind, r.intVector[kind]);
}

// A line is crossed when this chronon's move carried the robot onto or past it.
bool crossedDecreasing(std::int32_t pos, std::int32_t speed, std::int32_t line) {
  return speed < 0 && pos <= line && line < pos - speed;
}
bool crossedIncreasing(std::int32_t pos, std::int32_t speed, std::int32_t line) {
  return speed > 0 && pos >= line && line > pos - speed;
}

bool radarCondition(BattleContext& ctx, int k) {
  const RobotState& r = ctx.battle.robot(k);
  if (r.intVector[kIntRadar] < 0) return false;
  const std::int32_t d = radar(ctx, k, r.aim + r.scan);
  return d != 0 && d <= r.intParam[kIntRadar];
}

bool rangeCondition(BattleContext& ctx, int k) {
  const RobotState& r = ctx.battle.robot(k);
  if (r.intVector[kIntRange] < 0) return false;
  const std::int32_t d = rangeToRunningRobot(ctx, k, r.aim + r.look);
  return d != 0 && d <= r.intParam[kIntRange];
}

int kindOfRegister(InstructionWord w) {
  switch (w) {
    case reg::Top: return kIntTop;
    case reg::Bot: return kIntBot;
    case reg::Left: return kIntLeft;
    case reg::Right: return kIntRight;
    case reg::Shield: return kIntShield;
    case reg::Damage: return kIntDamage;
    case reg::Wall: return kIntWall;
    case reg::Collision: return kIntCollision;
    case reg::Robots: return kIntRobots;
    case reg::Teammates: return kIntTeammates;
    case reg::Signal: return kIntSignal;
    case reg::Radar: return kIntRadar;
    case reg::Range: return kIntRange;
    case reg::Chronon: return kIntChronon;
    default: return 0;
  }
}

// What PROBE' reports, by the register named to SETPARAM; -1 for anything else.
int probeSelectorOf(InstructionWord w) {
  switch (w) {
    case reg::Damage: return 0;
    case reg::Energy: return 1;
    case reg::Shield: return 2;
    case reg::Id: return 3;
    case reg::Teammates: return 4;
    case reg::Aim: return 5;
    case reg::Look: return 6;
    case reg::Scan: return 7;
    default: return -1;
  }
}

}  // namespace

void queueInterrupt(RobotState& r, int kind, std::int32_t address) {
  if (r.queueCount == kQueueCapacity) return;
  ++r.queueCount;
  r.queueAddr[r.queueCount] = address;
  r.queueKind[r.queueCount] = kind;
}

namespace {

// The events of the turn start that have handlers, queued in this order.
void queueEvents(RobotState& r) {
  queueIf(r, kIntTop, crossedDecreasing(r.posY, r.speedY, r.intParam[kIntTop]));
  queueIf(r, kIntBot, crossedIncreasing(r.posY, r.speedY, r.intParam[kIntBot]));
  queueIf(r, kIntLeft, crossedDecreasing(r.posX, r.speedX, r.intParam[kIntLeft]));
  queueIf(r, kIntRight, crossedIncreasing(r.posX, r.speedX, r.intParam[kIntRight]));
  latch(r, kIntShield, r.shield < r.intParam[kIntShield]);
  if (r.damage < r.intParam[kIntDamage]) {
    queueIf(r, kIntDamage, true);
    r.intParam[kIntDamage] = r.damage;
  }
  latch(r, kIntWall, r.atWall != 0);
  latch(r, kIntCollision, r.collidedWith != 0);
}

}  // namespace

std::optional<InterruptFault> examineAtTurnStart(BattleContext& ctx, int k) {
  RobotState& r = ctx.battle.robot(k);
  // Most robots set none of these handlers; with every vector off queueEvents would queue
  // and latch nothing, and only the damage mark moves.
  const auto& v = r.intVector;
  if ((v[kIntTop] & v[kIntBot] & v[kIntLeft] & v[kIntRight] & v[kIntShield] & v[kIntDamage] &
       v[kIntWall] & v[kIntCollision]) < 0) {
    if (r.damage < r.intParam[kIntDamage]) r.intParam[kIntDamage] = r.damage;
  } else {
    queueEvents(r);
  }


  // An event still waiting from an earlier turn is not queued twice.
  const int n = r.queueCount;
  if (n > 1 && r.queueKind[n] == r.queueKind[n - 1] && r.queueAddr[n] == r.queueAddr[n - 1])
    --r.queueCount;

  if (!r.intEnabled) return std::nullopt;
  if (r.queueCount > 0) return enterNewest(r);
  if (radarCondition(ctx, k)) return enter(r, r.intVector[kIntRadar]);
  if (rangeCondition(ctx, k)) return enter(r, r.intVector[kIntRange]);
  if (r.intVector[kIntChronon] >= 0 && ctx.battle.chronon >= r.intParam[kIntChronon])
    return enter(r, r.intVector[kIntChronon]);
  return std::nullopt;
}

bool checkAfterWrite(BattleContext& ctx, int k, InstructionWord written) {
  RobotState& r = ctx.battle.robot(k);
  if (!r.intEnabled) return false;
  std::int32_t handler = -1;
  if ((written == reg::Aim || written == reg::Scan) && radarCondition(ctx, k))
    handler = r.intVector[kIntRadar];
  else if ((written == reg::Aim || written == reg::Look) && rangeCondition(ctx, k))
    handler = r.intVector[kIntRange];
  if (handler < 0) return false;
  // The STORE's two items give way to the return address, so the push cannot fail.
  r.sp -= 2;
  [[maybe_unused]] const std::optional<InterruptFault> overflow = enter(r, handler);
  BRAKMOR_ASSERT(!overflow);
  return true;
}

std::optional<InterruptFault> inton(RobotState& r) {
  r.intEnabled = true;
  if (r.queueCount > 0) return enterNewest(r);
  return std::nullopt;
}

std::optional<InterruptFault> rti(RobotState& r) {
  if (r.sp < 1) return fault(r, kStackUnderflow);
  r.intEnabled = true;
  if (r.queueCount > 0) {
    // Chains into the next handler; the return address on the stack serves it too.
    r.ip = r.queueAddr[r.queueCount--] - 1;
    r.intEnabled = false;
    return std::nullopt;
  }
  const std::int32_t t = r.stack[r.sp];
  if (t < 0 || t >= lang::kCodeSize) return fault(r, kJumpOutOfProgram);
  --r.sp;
  r.ip = t - 1;
  return std::nullopt;
}

std::optional<InterruptFault> setint(RobotState& r) {
  if (r.sp < 2) return fault(r, kStackUnderflow);
  const std::int32_t t = r.stack[r.sp - 1];
  const InstructionWord which = r.stack[r.sp];
  if (t < -1 || t >= lang::kCodeSize) return fault(r, kJumpOutOfProgram);
  const int kind = kindOfRegister(which);
  if (kind == 0) return InterruptFault{kIllegalSetint, which};
  r.intVector[kind] = t;
  if (t == -1 && kind <= kIntSignal && r.queueCount > 0 && r.queueKind[r.queueCount] == kind)
    --r.queueCount;
  // Set while the shield is already low, it waits for the shield to recover first.
  if (kind == kIntShield && t >= 0 && r.shield < r.intParam[kIntShield]) r.intVector[kind] += kLatched;
  r.sp -= 2;
  return std::nullopt;
}

std::optional<InterruptFault> setparam(RobotState& r) {
  if (r.sp < 2) return fault(r, kStackUnderflow);
  const std::int32_t v = r.stack[r.sp - 1];
  const InstructionWord which = r.stack[r.sp];
  switch (which) {
    case reg::Shield: case reg::Range: case reg::Radar: case reg::Chronon: case reg::Robots:
    case reg::Top: case reg::Bot: case reg::Left: case reg::Right: case reg::Teammates:
      r.intParam[kindOfRegister(which)] = v;
      break;
    case reg::Damage:
      r.intParam[kIntDamage] = std::min(v, r.damage);
      break;
    case reg::History:
      r.historySelector = v;
      break;
    case reg::Probe:
      if (const int selector = probeSelectorOf(v); selector >= 0) r.probeSelector = selector;
      break;
    default:
      return InterruptFault{kIllegalSetparam, which};
  }
  r.sp -= 2;
  return std::nullopt;
}

void queueSignalInterrupts(BattleContext& ctx, int reader) {
  BattleState& b = ctx.battle;
  for (int k = 1; k <= b.robotCount; ++k) {
    RobotState& r = b.robot(k);
    if (k != reader && b.team[k] != b.team[reader] && r.intVector[kIntSignal] >= 0)
      queueInterrupt(r, kIntSignal, r.intVector[kIntSignal]);
  }
}

void queueDepartureInterrupts(BattleContext& ctx, int leaving) {
  BattleState& b = ctx.battle;
  for (int k = 1; k <= b.robotCount; ++k) {
    RobotState& r = b.robot(k);
    if (r.intVector[kIntRobots] >= 0 && r.intParam[kIntRobots] > b.aliveCount)
      queueInterrupt(r, kIntRobots, r.intVector[kIntRobots]);
  }
  const std::int32_t team = b.team[leaving];  // robots without a team count as one team here
  int running = 0;
  for (int k = 1; k <= b.robotCount; ++k)
    if (b.team[k] == team && b.robot(k).status == kRunning) ++running;
  for (int k = 1; k <= b.robotCount; ++k) {
    RobotState& r = b.robot(k);
    if (b.team[k] == team && r.intVector[kIntTeammates] >= 0 &&
        r.intParam[kIntTeammates] >= running)
      queueInterrupt(r, kIntTeammates, r.intVector[kIntTeammates]);
  }
}

}  // namespace brakmor::vm
