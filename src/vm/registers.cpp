/*
 * Carries out RECALL and STORE for one robot on the shared battle state. A read goes through
 * readRegister(), which returns a field, a computed sensor value or a fault. A write builds a
 * short-lived Store, whose run() takes register and value from the stack, lets write() pick a
 * handler and then settles the stack. Moves and shots pay through spend() before the
 * move-and-shoot rule is checked, so a refused one still costs its energy; turnAction carries that
 * rule between stores. Code that needs a target calls rangeFinder() first and reads rangeTarget
 * afterwards.
 */
#include "vm/registers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vm/debug_check.h"
#include "vm/directions.h"
#include "vm/robot_numbers.h"
#include "vm/runtime_error.h"
#include "vm/sensors.h"

namespace brakmor::vm {
namespace {

namespace reg = lang::reg;

constexpr std::int32_t kMaxSpeed = 20;
// The highest shield a store can set; the robot's own maxShield is not consulted here.
constexpr std::int32_t kMaxShieldValue = 150;
constexpr int kSignalChannels = 10;

// A turn's actions, for the move-and-shoot rule.
constexpr std::int32_t kMoved = 5;
constexpr std::int32_t kLaunched = 20;

// X and Y are left out because they name the robot's position, not storage.
bool isGeneralRegister(InstructionWord w) {
  return (w >= reg::A && w <= reg::W) || w == reg::Z;
}
// A to W use slots 0 to 22 and Z the last one, 23. Call it only after isGeneralRegister() has
// accepted the word, or the index falls outside vars.
std::int32_t& generalRegister(RobotState& r, InstructionWord w) {
  return r.vars[w == reg::Z ? kGeneralRegisters - 1 : w - reg::A];
}


bool sameTeam(const BattleState& b, int i, int j) { return b.team[i] == b.team[j]; }

// Running robots other than k in k's team (robots without a team count each other).
std::int32_t runningTeammates(const BattleState& b, int k) {
  std::int32_t n = 0;
  for (int i = 1; i <= b.robotCount; ++i)
    if (i != k && sameTeam(b, i, k) && b.robot(i).status == kRunning) ++n;
  return n;
}

// Finds the cell a team shares for the robot's current channel. Teams and channels count from 1
// and the table from 0, so team 2 on channel 3 uses signals[1][2]. CHANNEL accepts any value,
// which is why the range is checked here; null means no team or no such channel, and callers must
// test for it.
std::int32_t* signalOf(BattleState& b, int k) {
  const RobotState& r = b.robot(k);
  if (b.team[k] == 0 || r.channel < 1 || r.channel > kSignalChannels) return nullptr;
  return &b.signals[b.team[k] - 1][r.channel - 1];
}

// The selector is checked before it is used as an index; outside 1 to kHistoryEntries the read
// gives 0.
std::int32_t history(const BattleContext& ctx, int k) {
  const std::int32_t e = ctx.battle.robot(k).historySelector;
  if (e < 1 || e > kHistoryEntries) return 0;
  // A repeated battle sees the system entries of the battle before the one it repeats.
  if (ctx.settings.repeatMode && e < kFirstUserHistoryEntry) return ctx.kept.savedHistory[k][e];
  return ctx.kept.history[k][e];
}

// Gives the target's speed across the line of sight, signed by direction. With the target 50 above
// the robot (dx = 0, dy = 50) and moving at speedX = 8, the result is 8 * 50 / 50 = 8; a target
// moving straight towards or away from the robot gives 0. No target, or one that is out of energy,
// stunned or in a collision, also gives 0.
std::int32_t doppler(BattleContext& ctx, int k) {
  const BattleState& b = ctx.battle;
  const RobotState& r = b.robot(k);
  if (rangeFinder(ctx, k, r.aim + r.look) == 0) return 0;
  // Valid only after the range finder has reported a hit, because that call chooses the target.
  const RobotState& t = b.robot(ctx.kept.rangeTarget[k]);
  if (t.energy < 1 || t.stunned > 0 || t.collidedWith != 0) return 0;
  const double dx = r.posX - t.posX, dy = r.posY - t.posY;
  return roundHalfEven((t.speedX * dy - t.speedY * dx) / std::sqrt(dy * dy + dx * dx));
}

// Reads one property of the robot in the line of sight, chosen by probeSelector. A selector
// outside 0 to 7 gives 0, the same as no running target.
std::int32_t probe(BattleContext& ctx, int k) {
  const BattleState& b = ctx.battle;
  const RobotState& r = b.robot(k);
  if (rangeFinder(ctx, k, r.aim + r.look) == 0) return 0;
  const int target = ctx.kept.rangeTarget[k];
  const RobotState& t = b.robot(target);
  if (t.status != kRunning) return 0;
  switch (r.probeSelector) {
    case 0: return t.damage;
    case 1: return t.energy;
    case 2: return t.shield;
    // Robots learn numbers counted from 0, matching what the target reads from its own ID
    // register.
    case 3: return target - 1;
    case 4: return runningTeammates(b, target);
    case 5: return t.aim;
    case 6: return t.look;
    case 7: return t.scan;
  }
  return 0;
}

}  // namespace

// Not every read is free of side effects: RANDOM advances the battle's generator and SIGNAL may
// queue interrupts. An extra or skipped read of RANDOM therefore shifts all later draws and
// changes a replayed battle.
RegisterRead readRegister(BattleContext& ctx, int k, InstructionWord which) {
  BattleState& b = ctx.battle;
  RobotState& r = b.robot(k);
  if (isGeneralRegister(which)) return {generalRegister(r, which)};
  switch (which) {
    case reg::X: return {r.posX};
    case reg::Y: return {r.posY};
    case reg::Energy: return {r.energy};
    case reg::Shield: return {r.shield};
    case reg::Aim: return {r.aim};
    case reg::Look: return {r.look};
    case reg::Scan: return {r.scan};
    case reg::SpeedX: return {r.speedX};
    case reg::SpeedY: return {r.speedY};
    case reg::Damage: return {r.damage};
    case reg::Chronon: return {b.chronon};
    case reg::Channel: return {r.channel};
    case reg::Wall: return {r.atWall};
    case reg::Collision: return {r.collidedWith != 0};
    case reg::Id: return {k - 1};
    case reg::Kills: return {b.kills[k]};
    case reg::Random: {
      const float u = static_cast<float>(ctx.random.next());
      // Rounding makes both ends possible, so the result runs from 0 to 360: u = 0.999 gives
      // 359.64, which becomes 360.
      return {roundHalfEven(u * 360.0f)};
    }
    // The summed angle is handed on unreduced; aim 350 with look 20 passes 370.
    case reg::Range: return {rangeToRunningRobot(ctx, k, r.aim + r.look)};
    case reg::Radar: return {radar(ctx, k, r.aim + r.scan)};
    case reg::Doppler: return {doppler(ctx, k)};
    case reg::Probe:
      if (!r.hasProbes) return InterruptFault{kProbesNotEnabled, lang::op::Recall};
      return {probe(ctx, k)};
    // Teamless robots all hold team 0, so two of them in a collision count as friends.
    case reg::Friend: return {r.collidedWith != 0 && sameTeam(b, r.collidedWith, k)};
    case reg::Teammates: return {runningTeammates(b, k)};
    // aliveCount can hold the marker kEndScheduled instead of a count. That case, like a battle
    // set up with fewer than two robots, reads as 1.
    case reg::Robots: return {b.aliveCount == kEndScheduled || b.robotCount < 2 ? 1 : b.aliveCount};
    case reg::Signal: {
      const std::int32_t* signal = signalOf(b, k);
      // Depends on the team alone, so interrupts are queued even when the channel is out of range
      // and the read gives 0.
      if (b.team[k] != 0) queueSignalInterrupts(ctx, k);
      return {signal ? *signal : 0};
    }
    case reg::History: return {history(ctx, k)};
    // Registers that can only be written, such as MISSILE or MOVEX, end here too.
    default: return InterruptFault{kVariableNotProvided, lang::op::Recall};
  }
}

namespace {

// Everything a STORE needs while it runs.
class Store {
 public:
  Store(BattleContext& ctx, int k, int position)
      : ctx_(ctx), b_(ctx.battle), r_(b_.robot(k)), k_(k), position_(position) {}

  [[nodiscard]] std::optional<InterruptFault> run();

 private:
  [[nodiscard]] std::optional<InterruptFault> write(InstructionWord which, std::int32_t v);
  void steer(InstructionWord which, std::int32_t v);
  [[nodiscard]] std::optional<InterruptFault> setSpeed(std::int32_t& speed, std::int32_t v);
  [[nodiscard]] std::optional<InterruptFault> setShield(std::int32_t v);
  [[nodiscard]] std::optional<InterruptFault> move(std::int32_t& coordinate, std::int32_t& turret, std::int32_t v);

  // A shot's energy spent: the fault that stops the robot, or the record to fill (null
  // when nothing leaves the robot).
  struct Launch {
    std::optional<InterruptFault> fault;
    Projectile* projectile = nullptr;
  };
  [[nodiscard]] std::optional<InterruptFault> spend(std::int64_t cost);
  [[nodiscard]] Launch launch(std::int64_t cost, std::optional<StandardSound> sound);
  void atLaunchPoint(Projectile& p) const;

  // One method per weapon register: checks the fitting and the value, launches, and fills
  // the record.
  [[nodiscard]] std::optional<InterruptFault> fire(InstructionWord which, std::int32_t v);
  [[nodiscard]] std::optional<InterruptFault> missile(std::int32_t v);
  [[nodiscard]] std::optional<InterruptFault> nuke(std::int32_t v);
  [[nodiscard]] std::optional<InterruptFault> hellbore(std::int32_t v);
  [[nodiscard]] std::optional<InterruptFault> mine(std::int32_t v);
  [[nodiscard]] std::optional<InterruptFault> stunner(std::int32_t v);
  [[nodiscard]] std::optional<InterruptFault> drone(std::int32_t v);
  [[nodiscard]] std::optional<InterruptFault> laser(std::int32_t v);

  void violation();

  BattleContext& ctx_;
  BattleState& b_;
  RobotState& r_;
  int k_;
  int position_;
  // Set by steer() when the write entered an interrupt; tells run() to leave the stack pointer
  // alone.
  bool enteredInterrupt_ = false;
  Projectile* launched_ = nullptr;  // reported to the table once the write is done
};

// The register is on top of the stack with its value below it. A fault returns before the stack is
// touched, so the two items are still there when the robot is stopped.
std::optional<InterruptFault> Store::run() {
  BRAKMOR_ASSERT(r_.sp >= 2 && r_.sp <= kStackSize);
  const InstructionWord which = r_.stack[r_.sp];
  const std::int32_t v = r_.stack[r_.sp - 1];
  if (auto f = write(which, v)) return f;
  // Waits until the weapon method has filled the record, since the table would otherwise be told
  // of a shot without its kind, place or power.
  if (launched_) b_.projectiles.launched(*launched_);
  // After an interrupt was entered, the pair has already given way to the return address, and
  // dropping two items would lose it.
  if (!enteredInterrupt_) r_.sp -= 2;
  return std::nullopt;
}

// Sends the value to the register's handler. A handler that returns no fault may still have
// ignored the value, for example a signal stored by a robot without a team.
std::optional<InterruptFault> Store::write(InstructionWord which, std::int32_t v) {
  if (isGeneralRegister(which)) {
    generalRegister(r_, which) = v;
    return std::nullopt;
  }
  switch (which) {
    case reg::Channel:
      // Stored unchecked; signalOf() tests the range whenever the channel is used.
      r_.channel = v;
      return std::nullopt;
    case reg::Signal:
      if (std::int32_t* signal = signalOf(b_, k_)) *signal = v;
      return std::nullopt;
    case reg::History: {
      // System entries are the arena's; entries past 50 do not exist.
      const std::int32_t e = r_.historySelector;
      if (e >= kFirstUserHistoryEntry && e <= kHistoryEntries) ctx_.kept.history[k_][e] = v;
      return std::nullopt;
    }
    case reg::Aim:
    case reg::Look:
    case reg::Scan:
      steer(which, v);
      return std::nullopt;
    case reg::SpeedX: return setSpeed(r_.speedX, v);
    case reg::SpeedY: return setSpeed(r_.speedY, v);
    case reg::Shield: return setShield(v);
    case reg::MoveX: return move(r_.posX, r_.turretX, v);
    case reg::MoveY: return move(r_.posY, r_.turretY, v);
    case reg::Fire:
    case reg::Bullet:
      return fire(which, v);
    case reg::Missile: return missile(v);
    case reg::Nuke: return nuke(v);
    case reg::Hellbore: return hellbore(v);
    case reg::Mine: return mine(v);
    case reg::Stunner: return stunner(v);
    case reg::Drone: return drone(v);
    case reg::Laser: return laser(v);
    // Registers that can only be read, such as X or RANGE, fault here with their own name as the
    // token.
    default:
      return InterruptFault{kIllegalStore, which};
  }
}

// Reduces the angle first, because the direction tables are indexed by 0 to 359: -90 becomes 270
// and 450 becomes 90. A new aim also moves the turret's end, which is kept as a position of its
// own.
void Store::steer(InstructionWord which, std::int32_t v) {
  const std::int32_t angle = reduceAngle(v);
  if (which == reg::Aim) {
    r_.aim = angle;
    const DirectionTable& turret = directions().turret;
    BRAKMOR_ASSERT(isTableHeading(angle));
    r_.turretX = roundHalfEven(r_.posX + turret.sin[angle]);
    // The cosine is subtracted because y grows downwards, so heading 0 points up and 90 to the
    // right.
    r_.turretY = roundHalfEven(r_.posY - turret.cos[angle]);
  } else if (which == reg::Look) {
    r_.look = angle;
  } else {
    r_.scan = angle;
  }
  // Comes last, so that the check finds the new angle and turret position in place.
  enteredInterrupt_ = checkAfterWrite(ctx_, k_, which);
}

// Takes the cost from the energy, or adds to it when the cost is negative. Being able to pay is
// not required: energy 10 and cost 30 leave -20. It faults only if the result leaves the 32-bit
// range, and then the energy is unchanged.
std::optional<InterruptFault> Store::spend(std::int64_t cost) {
  const std::int64_t energy = r_.energy - cost;
  if (!fitsRobotValue(energy)) return InterruptFault{kRuntimeFault, lang::op::Store};
  r_.energy = static_cast<std::int32_t>(energy);
  return std::nullopt;
}

// Each unit of change costs 2 energy in either direction, measured after clamping. Going from -5
// to 10 costs 30, and so does going back; storing the current speed is free.
std::optional<InterruptFault> Store::setSpeed(std::int32_t& speed, std::int32_t v) {
  v = std::clamp(v, -kMaxSpeed, kMaxSpeed);
  if (auto f = spend(2 * std::abs(speed - v))) return f;
  speed = v;
  return std::nullopt;
}

// Raising the shield costs its energy; lowering it gives energy back up to the ceiling.
std::optional<InterruptFault> Store::setShield(std::int32_t v) {
  // A negative value is ignored without cost or fault.
  if (v < 0) return std::nullopt;
  v = std::min(v, kMaxShieldValue);
  // Going from 40 to 100 costs 60; going from 100 to 30 has a cost of -70, which spend() adds to
  // the energy. The subtraction must use the old shield, so the new one is stored last.
  if (auto f = spend(static_cast<std::int64_t>(v) - r_.shield)) return f;
  r_.energy = std::min(r_.energy, r_.maxEnergy);
  r_.shield = v;
  return std::nullopt;
}

// Moves the robot at once along one axis, for 2 energy per unit asked for, even if the arena's
// edge cuts the move short. From 290 a move of 30 costs 60, ends at 300 and shifts the turret by
// 10.
std::optional<InterruptFault> Store::move(std::int32_t& coordinate, std::int32_t& turret,
                                          std::int32_t v) {
  // Widened before taking the absolute value, because the lowest 32-bit number has no positive
  // counterpart in 32 bits.
  if (auto f = spend(2 * std::llabs(static_cast<std::int64_t>(v)))) return f;
  if (b_.turnAction == kLaunched && !ctx_.settings.moveAndShootAllowed) {
    violation();
    return std::nullopt;
  }
  const std::int64_t wanted = static_cast<std::int64_t>(coordinate) + v;
  const std::int32_t placed = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, 300));
  // Needs the old coordinate, so it must run before the next line; the turret keeps its offset
  // from the robot.
  turret += placed - coordinate;
  coordinate = placed;
  b_.turnAction = kMoved;
  return std::nullopt;
}

// Reports a refused move or shot. Unattended battles stay silent, and an answer of true from the
// observer turns further reports off.
void Store::violation() {
  if (ctx_.settings.unattended || !b_.showMoveAndShootMessages) return;
  const MoveAndShoot report{k_, b_.names[k_], r_.ip, b_.chronon, position_};
  if (ctx_.observer.moveAndShootViolation(report)) b_.showMoveAndShootMessages = false;
}

// Spends the shot's energy, then decides whether it leaves the robot.
Store::Launch Store::launch(std::int64_t cost, std::optional<StandardSound> sound) {
  if (auto f = spend(cost)) return {f, nullptr};
  if (b_.turnAction == kMoved && !ctx_.settings.moveAndShootAllowed) {
    violation();
    return {};
  }
  if (sound && ctx_.soundsOn()) ctx_.observer.standardSound(*sound);
  // Set before the table is asked for room, so even a swallowed shot bars a later move in this
  // turn.
  b_.turnAction = kLaunched;
  // A full table swallows the shot: the energy is spent and nothing flies.
  launched_ = b_.projectiles.allocate();
  return {std::nullopt, launched_};
}

// Places the shot at the launch table's offset from the robot's position, along its aim. It also
// sets the heading, which drone() then replaces.
void Store::atLaunchPoint(Projectile& p) const {
  const DirectionTable& launch = directions().launch;
  BRAKMOR_ASSERT(isTableHeading(r_.aim));
  p.x = storedCoordinate(r_.posX + launch.sin[r_.aim]);
  p.y = storedCoordinate(r_.posY - launch.cos[r_.aim]);
  p.heading = r_.aim;
}

std::optional<InterruptFault> Store::fire(InstructionWord which, std::int32_t v) {
  if (v < 1) return std::nullopt;
  // The limit is the energy ceiling, not what is left: with energy 10 and a ceiling of 100, a shot
  // of 50 leaves -40.
  v = std::min(v, r_.maxEnergy);
  const Launch shot = launch(v, StandardSound::Gun);
  if (Projectile* p = shot.projectile) {
    // BULLET' always fires a plain bullet, even with explosive bullets fitted.
    const bool explosive = which == reg::Fire && r_.bulletKind == 2;
    p->kind = explosive ? kExplosiveBullet : kBullet;
    atLaunchPoint(*p);
    p->owner = k_;
    // Rubber bullets cost the full value but carry half, rounded down: 25 gives 12.
    p->power = r_.bulletKind == 0 ? v / 2 : v;  // rubber bullets
  }
  return shot.fault;
}

std::optional<InterruptFault> Store::missile(std::int32_t v) {
  // The fitting is tested before the value, so a robot without the weapon is stopped even when it
  // stores 0. The other fitted weapons keep this order.
  if (!r_.hasMissiles) return InterruptFault{kMissilesNotEnabled, reg::Missile};
  if (v < 1) return std::nullopt;
  v = std::min(v, r_.maxEnergy);
  const std::int64_t power = 2 * static_cast<std::int64_t>(v);
  // Doubling can leave the 32-bit range, so this is tested before any energy is spent.
  if (!fitsRobotValue(power)) return InterruptFault{kRuntimeFault, lang::op::Store};
  const Launch shot = launch(v, StandardSound::Missile);
  if (Projectile* p = shot.projectile) {
    p->kind = kMissile;
    atLaunchPoint(*p);
    p->power = static_cast<std::int32_t>(power);
    p->owner = k_;
  }
  return shot.fault;
}

std::optional<InterruptFault> Store::nuke(std::int32_t v) {
  if (!r_.hasNukes) return InterruptFault{kTacNukesNotEnabled, reg::Nuke};
  if (v < 1) return std::nullopt;
  // Unlike bullets and missiles, the value is not capped at maxEnergy.
  const Launch shot = launch(v, std::nullopt);
  if (Projectile* p = shot.projectile) {
    p->kind = kNuke;
    // Starts at the robot's own position, not at the launch point; the stamp keeps the chronon of
    // the launch.
    p->x = static_cast<float>(r_.posX);
    p->y = static_cast<float>(r_.posY);
    p->stamp = b_.chronon;
    p->power = v;
    p->owner = k_;
  }
  return shot.fault;
}

std::optional<InterruptFault> Store::hellbore(std::int32_t v) {
  if (!r_.hasHellbores) return InterruptFault{kHellboresNotEnabled, reg::Hellbore};
  // Values outside 4 to 20 are ignored at no cost, not clamped.
  if (v < 4 || v > 20) return std::nullopt;
  const Launch shot = launch(v, StandardSound::Hellbore);
  if (Projectile* p = shot.projectile) {
    p->kind = kHellbore;
    atLaunchPoint(*p);
    p->power = v;  // its speed
  }
  return shot.fault;
}

std::optional<InterruptFault> Store::mine(std::int32_t v) {
  if (!r_.hasMines) return InterruptFault{kMinesNotEnabled, reg::Mine};
  // The power is 2 * v - 10, so 5 would give an empty mine; 6 gives 2 and 30 gives 50.
  if (v <= 5) return std::nullopt;
  const std::int64_t power = 2 * static_cast<std::int64_t>(v) - 10;
  if (!fitsRobotValue(power)) return InterruptFault{kRuntimeFault, lang::op::Store};
  const Launch shot = launch(v, StandardSound::Mine);
  if (Projectile* p = shot.projectile) {
    p->kind = kMine;
    p->x = static_cast<float>(r_.posX);
    p->y = static_cast<float>(r_.posY);
    p->stamp = b_.chronon;
    p->power = static_cast<std::int32_t>(power);
    p->owner = k_;
  }
  return shot.fault;
}

std::optional<InterruptFault> Store::stunner(std::int32_t v) {
  if (!r_.hasStunners) return InterruptFault{kStunnersNotEnabled, reg::Stunner};
  if (v < 1) return std::nullopt;
  v = std::min(v, r_.maxEnergy);
  const Launch shot = launch(v, std::nullopt);
  if (Projectile* p = shot.projectile) {
    p->kind = kStunner;
    atLaunchPoint(*p);
    // Whole division: 20 stuns for 5 chronons, while 1 to 3 cost energy and give 0.
    p->power = v / 4;  // chronons of stun
  }
  return shot.fault;
}

std::optional<InterruptFault> Store::drone(std::int32_t v) {
  if (!r_.hasDrones) return InterruptFault{kDronesNotEnabled, reg::Drone};
  // The range finder picks the drone's target before the value is looked at.
  const bool seen = rangeFinder(ctx_, k_, r_.aim + r_.look) != 0;
  const int target = ctx_.kept.rangeTarget[k_];
  // seen is tested before target is used, because without a hit the target number means nothing
  // for this shot.
  if (v < 1 || !seen || b_.robot(target).status != kRunning) return std::nullopt;
  v = std::min(v, r_.maxEnergy);
  const Launch shot = launch(v, StandardSound::Drone);
  if (Projectile* p = shot.projectile) {
    p->kind = kDrone;
    atLaunchPoint(*p);
    // For a drone, heading holds the target's robot number instead of an angle. It must follow
    // atLaunchPoint(), which writes the aim there.
    p->heading = target;
    p->stamp = b_.chronon + 100;  // its last chronon
    p->power = v / 2;
    p->owner = k_;
  }
  return shot.fault;
}

std::optional<InterruptFault> Store::laser(std::int32_t v) {
  if (!r_.hasLasers) return InterruptFault{kLasersNotEnabled, reg::Laser};
  // Returns before the range finder runs, unlike drone(), so a value below 1 leaves rangeTarget as
  // it was.
  if (v < 1) return std::nullopt;
  const bool seen = rangeFinder(ctx_, k_, r_.aim + r_.look) != 0;
  const int target = ctx_.kept.rangeTarget[k_];
  if (!seen || b_.robot(target).status != kRunning) return std::nullopt;
  // Limited by the energy at hand, not the ceiling. Earlier writes this turn can have
  // spent it all; firing then would refund energy and heal the target.
  v = std::min(v, r_.energy);
  if (v < 1) return std::nullopt;
  const Launch shot = launch(v, StandardSound::Laser);
  if (Projectile* p = shot.projectile) {
    const RobotState& t = b_.robot(target);
    p->kind = kLaser;
    // A laser record uses two fields differently: heading holds the target's robot number and
    // stamp holds the aim.
    p->heading = target;
    p->power = v / 5;
    p->owner = k_;
    p->stamp = r_.aim;
    // The target's position moved back by the turret's offset from the robot: with the robot at
    // 100, its turret at 110 and the target at 200, x is 190.
    p->x = static_cast<float>(t.posX + r_.posX - r_.turretX);
    p->y = static_cast<float>(t.posY + r_.posY - r_.turretY);
  }
  return shot.fault;
}

}  // namespace

// A new Store for each call starts with no shot launched and no interrupt entered, so nothing
// carries over from the last write.
std::optional<InterruptFault> store(BattleContext& ctx, int k, int position) {
  return Store(ctx, k, position).run();
}

}  // namespace brakmor::vm
