#include "arena/battle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "arena/projectiles.h"
#include "arena/the_fallen.h"
#include "vm/debug_check.h"
#include "vm/processor.h"

namespace brakmor::arena {

using vm::kOut;
using vm::kRunning;
using vm::RobotState;
using vm::StandardSound;
using vm::TurnEnd;

// Members initialise in declaration order, so state_ exists before ctx_ is built from it.
Battle::Battle(std::span<const RobotEntry> robots, const BattleSettings& settings,
               KeptAcrossBattles& kept, Random& random, BattleObserver& observer)
    : settings_(settings),
      state_(vm::setUpBattle(robots, settings_, kept, random)),
      ctx_{*state_, settings_, kept, random, observer} {
  ctx_.observer.battleStarted(*state_);
}

BattleEnd Battle::run() {
  while (!finished()) {
    switch (runChronon()) {
      case TurnEnd::Continue: break;
      case TurnEnd::StopBattle: return BattleEnd::Stopped;
      case TurnEnd::AbandonBattle: return BattleEnd::Abandoned;
    }
  }
  return BattleEnd::ChrononLimit;
}

BattleResult Battle::finish(BattleEnd end) { return endOfBattle(ctx_, end); }

BattleResult playBattle(std::span<const RobotEntry> robots, const BattleSettings& settings,
                        KeptAcrossBattles& kept, Random& random, BattleObserver& observer) {
  Battle battle(robots, settings, kept, random, observer);
  return battle.finish(battle.run());
}

TurnEnd Battle::runChronon() {
  BRAKMOR_ASSERT(!inChronon_);
  // In progress until it returns, or until an observer (a recorder that cannot write) throws.
  inChronon_ = true;
  // The destructor clears the flag on every way out, including the early return below and an
  // exception from an observer; otherwise the assertion would fail on the next chronon.
  const struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{inChronon_};
  upkeep();
  // Ending here skips the later phases, so the counter is not advanced for this chronon.
  if (const TurnEnd end = robotTurns(); end != TurnEnd::Continue) return end;
  stunAndCollisionIcons();
  projectiles();
  if (settings_.display) {
    damageTest();
    theFallen();
  } else {
    damageTestAndTakeOutOneByOne();
  }
  pacing();
  advanceCounter();
  return TurnEnd::Continue;
}

// Called in chronon 57 before the counter advances, this sets the limit to 58; advanceCounter()
// then reaches it and finished() becomes true. finished() tests for equality, so the limit must
// not fall behind the counter.
void Battle::halt() { state_->chrononLimit = state_->chronon + 1; }

void Battle::followMenus(float chrononWait, bool soundsOn) {
  settings_.chrononWait = chrononWait;
  settings_.soundsOn = soundsOn;
}

// ---- Upkeep: shield, energy, movement, icons, collisions and walls, robot by robot.

void Battle::upkeep() {
  BattleState& b = *state_;
  const unsigned mayTouch = robotsThatMayTouch();
  for (int k = 1; k <= b.robotCount; ++k) {
    RobotState& r = b.robot(k);
    if (r.status != kRunning) continue;
    if (r.stunned == 0) {
      shieldDecay(k);
      energyRegeneration(k);
      movement(k);
    }
    eventIconExpiry(k);
    // A robot just put out by overload still collides and hits walls this chronon.
    if (mayTouch & (1u << k)) collisions(k);
    walls(k);
  }
}

inline void Battle::shieldDecay(int k) {
  RobotState& r = state_->robot(k);
  if (r.shield > 0) {
    if (r.shield > r.maxShield)
      r.shield = std::max(r.shield - 2, 0);
    else if (state_->chronon % 2 == 0)
      r.shield -= 1;
    if (r.iconState == 0 && r.autoIcons.shield) {
      r.iconState = 1;
      showIcon(k, 1);
    }
  }
  if (r.shield == 0 && r.iconState == 1) {
    r.iconState = 0;
    showIcon(k, 0);
  }
}

inline void Battle::energyRegeneration(int k) {
  RobotState& r = state_->robot(k);
  if (r.energy == r.maxEnergy) return;
  if (r.energy >= kOverloadEnergy)
    r.energy = std::min(r.energy + kEnergyRegeneration, r.maxEnergy);
  else if (settings_.overloadEnforced)
    r.status = kOut;  // overloaded
  else
    r.energy += kEnergyRegeneration;
  if (ctx_.drawing()) ctx_.observer.energyShown(k, r.energy);
}

inline void Battle::movement(int k) {
  RobotState& r = state_->robot(k);
  if (r.energy < 1 || (r.speedX == 0 && r.speedY == 0)) return;
  r.posX += r.speedX;
  r.posY += r.speedY;
  r.turretX += r.speedX;
  r.turretY += r.speedY;
}

inline void Battle::eventIconExpiry(int k) {
  RobotState& r = state_->robot(k);
  if (r.iconState < 100) return;
  r.iconState -= 100;
  showIcon(k, vm::iconOf(r.iconState));
}

// Through the upkeep a robot stays within its speed of where the chronon found it on each
// axis: it moves, is moved back after a collision (before its own move, if it comes later),
// or is pushed back inside the walls it crossed. Robots whose boxes of those places, widened
// by half the collision distance, do not overlap cannot touch this chronon. Bit k for robot k.
unsigned Battle::robotsThatMayTouch() const {
  const BattleState& b = *state_;
  struct Box {
    int left, right, top, bottom;
  };
  std::array<Box, vm::kMaxRobots + 1> box;
  // Positions lie within a few hundred units of the arena; a speed beyond the arena's
  // size reaches all of it, however large it is.
  constexpr int kFar = 4 * kArenaSize;
  const auto reach = [](std::int32_t speed) {
    return (speed > kFar || speed < -kFar ? kFar : std::abs(speed)) + kCollisionDistance / 2;
  };
  for (int k = 1; k <= b.robotCount; ++k) {
    const RobotState& r = b.robot(k);
    const int x = reach(r.speedX), y = reach(r.speedY);
    box[k] = {r.posX - x, r.posX + x, r.posY - y, r.posY + y};
  }
  unsigned mayTouch = 0;
  for (int k = 1; k <= b.robotCount; ++k) {
    for (int o = k + 1; o <= b.robotCount; ++o) {
      const Box &p = box[k], &q = box[o];
      if (p.left <= q.right && q.left <= p.right && p.top <= q.bottom && q.top <= p.bottom)
        mayTouch |= 1u << k | 1u << o;
    }
  }
  return mayTouch;
}

void Battle::collisions(int k) {
  BattleState& b = *state_;
  RobotState& r = b.robot(k);
  for (int o = 1; o <= b.robotCount; ++o) {
    if (o == k) continue;
    RobotState& other = b.robot(o);
    if (other.status != kRunning) continue;
    const int dx = r.posX - other.posX;
    const int dy = r.posY - other.posY;
    // Comparing squares avoids a root. Offsets of 12 and 16 give 144 + 256 = 400, which still
    // counts as touching.
    if (dx * dx + dy * dy > kCollisionDistanceSquared) continue;

    // Both robots end the chronon where they started it, and each loses one point per
    // chronon however many robots it touches.
    if (r.collidedWith == 0) {
      r.collidedWith = o;
      loseOnePoint(k);
      playCollisionSound(o, k);
      // The same condition as in movement(), so only a step really taken is taken back. Later
      // robots in this loop are measured from the restored position.
      if (r.energy >= 1 && r.stunned == 0) {
        r.posX -= r.speedX;
        r.posY -= r.speedY;
        r.turretX -= r.speedX;
        r.turretY -= r.speedY;
      }
    }
    if (other.collidedWith == 0) {
      other.collidedWith = k;
      loseOnePoint(o);
      // A robot later in slot order has not had its upkeep yet: its move and its energy
      // gain are still to come, so the move is undone in advance.
      const int energyAtMove = other.energy + (o > k ? kEnergyRegeneration : 0);
      if (other.stunned == 0 && energyAtMove >= 1) {
        other.posX -= other.speedX;
        other.posY -= other.speedY;
        other.turretX -= other.speedX;
        other.turretY -= other.speedY;
      }
    }
  }
}

inline void Battle::walls(int k) {
  RobotState& r = state_->robot(k);
  const int lo = kWallBand, hi = kArenaSize - kWallBand;
  if (r.posX >= lo && r.posX <= hi && r.posY >= lo && r.posY <= hi) {
    r.atWall = 0;
    return;
  }
  r.atWall = 1;
  r.damage = std::min(r.damage, r.damage + r.shield - kWallBlow);
  r.shield = std::max(r.shield - kWallBlow, 0);
  if (ctx_.drawing()) ctx_.observer.damageShown(k, r.damage);
  ctx_.ownOrStandardSound(k, vm::kOwnCollisionSound, StandardSound::Collision);
  const int x = std::clamp(r.posX, 0, kArenaSize);
  r.turretX += x - r.posX;
  r.posX = x;
  const int y = std::clamp(r.posY, 0, kArenaSize);
  r.turretY += y - r.posY;
  r.posY = y;
}

void Battle::loseOnePoint(int k) {
  RobotState& r = state_->robot(k);
  if (r.shield > 0)
    r.shield -= 1;
  else
    r.damage -= 1;
  if (ctx_.drawing()) ctx_.observer.damageShown(k, r.damage);
}

// The other robot's own collision sound if it has one, else the robot's own, else the
// standard one.
void Battle::playCollisionSound(int other, int k) {
  if (!ctx_.soundsOn()) return;
  if (state_->robot(other).hasOwnSound(vm::kOwnCollisionSound))
    ctx_.observer.robotSound(other, vm::kOwnCollisionSound);
  else
    ctx_.ownOrStandardSound(k, vm::kOwnCollisionSound, StandardSound::Collision);
}

void Battle::showIcon(int k, int icon) {
  if (ctx_.drawing()) ctx_.observer.iconShown(k, icon);
}

// ---- The rest of the chronon.

TurnEnd Battle::robotTurns() { return vm::runRobotTurns(ctx_); }

void Battle::stunAndCollisionIcons() {
  BattleState& b = *state_;
  for (int k = 1; k <= b.robotCount; ++k) {
    RobotState& r = b.robot(k);
    if (r.stunned > 0) --r.stunned;
    if (r.collidedWith != 0 && r.autoIcons.collision) {
      showIcon(k, 3);
      // The mark is removed by eventIconExpiry() in the next upkeep, which ends the collision
      // icon.
      r.iconState += 100;
    }
  }
}

void Battle::projectiles() {
  if (ctx_.drawing()) ctx_.observer.arenaCleared();
  updateProjectiles(ctx_);
}

void Battle::damageTest() {
  BattleState& b = *state_;
  // This pass marks all the fallen before theFallen() takes any out, so robots 1 and 4 falling
  // together are both kOut when robot 1 is removed.
  for (int k = 1; k <= b.robotCount; ++k) {
    RobotState& r = b.robot(k);
    if (r.status != kRunning) continue;
    if (r.damage < 1)
      r.status = kOut;
    else if (settings_.display)
      ctx_.observer.robotDrawn(k, r);
  }
}

void Battle::theFallen() {
  BattleState& b = *state_;
  for (int k = 1; k <= b.robotCount; ++k) {
    const std::int32_t status = b.robot(k).status;
    if (status == kOut)
      takeOut(ctx_, k, true);
    else if (status >= vm::kFragmentsLast && status <= vm::kFragmentsStart)
      advanceFragments(ctx_, k);
  }
  // collisions() charges a robot only while this is 0, so it must be reset before the next upkeep.
  for (int k = 1; k <= b.robotCount; ++k) b.robot(k).collidedWith = 0;
}

// Without a display a robot falling later in slot order still counts as running when an
// earlier one is taken out, and the fallen leave without fragments.
void Battle::damageTestAndTakeOutOneByOne() {
  BattleState& b = *state_;
  for (int k = 1; k <= b.robotCount; ++k) {
    RobotState& r = b.robot(k);
    if (r.status == kRunning && r.damage < 1) r.status = kOut;
    if (r.status == kOut)
      takeOut(ctx_, k, false);
    else if (r.status == kRunning && ctx_.drawing())
      ctx_.observer.robotDrawn(k, r);
  }
  for (int k = 1; k <= b.robotCount; ++k) b.robot(k).collidedWith = 0;
}

void Battle::pacing() {
  if (settings_.display && settings_.chrononWait != vm::kNoWait)
    ctx_.observer.pacingWait(settings_.chrononWait);
}

void Battle::advanceCounter() {
  // Raised before the calls below, so observers see the number of completed chronons.
  ++state_->chronon;
  if (ctx_.drawing()) ctx_.observer.chrononShown(state_->chronon);
  ctx_.observer.chrononEnded(*state_);
}

}  // namespace brakmor::arena
