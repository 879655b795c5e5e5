// The projectile phase as it was before drones looked for interceptions in an index and
// mines were filed by cell: every drone walks the whole table, every record is updated.
// Kept as the oracle the faster phase is compared with.

#include "arena/old_projectile_walk.h"

#include "arena/projectiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "arena/arena_rules.h"
#include "vm/directions.h"
#include "vm/robot_numbers.h"

namespace brakmor::test {
namespace {

using namespace arena;

using vm::kRunning;
using vm::Projectile;
using vm::RobotState;
using vm::StandardSound;
using vm::StrikeMark;

// Icons shown automatically for hits.
constexpr int kHitIcon = 5;
constexpr int kBlockIcon = 4;

// Passing tests: (old - centre).(new - centre) below this is the same as the midpoint of
// the step lying within reach, for a 12-unit and a 14-unit step.
constexpr double kBulletPassing = 64;
constexpr double kStunnerPassing = 51;

constexpr float kDroneStep = 2;
constexpr float kDroneAlign = 8;  // within this on one axis: close in on the other only
constexpr float kDroneAimBelow = 16;

// Distances are computed in double precision: the difference of a float coordinate and
// an integer centre, and its square, are exact there, so a point at exactly 10 units is
// never rounded into reach.
double squared(double dx, double dy) { return dx * dx + dy * dy; }



bool outsideArena(const Projectile& p) {
  return p.x < 0 || p.x > kArenaSize || p.y < 0 || p.y > kArenaSize;
}

struct Strike {
  int robot = 0;  // 0 none
  bool byMidpoint = false;
};

// One walk of the table, with the battle it works on.
class ProjectileWalk {
 public:
  explicit ProjectileWalk(vm::BattleContext& ctx)
      : ctx_(ctx), b_(ctx.battle), table_(ctx.battle.projectiles), drawing_(ctx.drawing()) {
    // Robots stand still while projectiles fly; their centres are read once.
    for (int k = 1; k <= vm::kMaxRobots; ++k) {
      centreX_[k] = b_.robot(k).posX;
      centreY_[k] = b_.robot(k).posY;
    }
  }

  void run() {
    // A record's kind is read when the walk reaches it: one freed in its own update
    // counts as live for this walk and offers its index to launches from the next walk on.
    // Records not marked in use are free now and stay free through the walk; of the
    // marked ones, those found free count too. The highest of them is the free slot.
    table_.recordsChanged();
    bool nothingLive = true;
    int highestFree = table_.highestUnmarked();
    table_.forEachInUse([&](int i) {
      Projectile& p = table_[i];
      if (p.kind == vm::kFreeRecord) {
        highestFree = std::max(highestFree, i);
        table_.markFree(i);
        return;
      }
      nothingLive = false;
      update(p);
    });
    if (highestFree > 0) table_.freeSlot = highestFree;
    if (nothingLive) table_.empty();
  }

 private:
  void update(Projectile& p) {
    switch (p.kind) {
      case vm::kMissile: missile(p); break;
      case vm::kHellbore: hellbore(p); break;
      case vm::kBlast: growing(p, kBlastFuse, kBlastRadius); break;
      case vm::kMine: mine(p); break;
      case vm::kNuke: growing(p, kNukeFuse, kNukeRadius); break;
      case vm::kStunner: stunner(p); break;
      case vm::kDrone: drone(p); break;
      case vm::kHitPending: applyHit(p); break;
      case vm::kLaser: laser(p); break;
      // Bullets and explosive bullets; a kind no launch makes also flies as a (plain)
      // bullet, so a stray record leaves the arena instead of lingering in the table.
      default: bullet(p); break;
    }
  }

  // ---- Weapons in flight.

  void missile(Projectile& p) {
    // Unlike the other weapons, a missile adds the table's step rounded to single
    // precision, in single precision: missiles have always flown so, and over a long
    // flight the last bits (and so the robots a missile reaches) differ from the double sum.
    const vm::DirectionTable& step = dirs_.missile;
    BRAKMOR_ASSERT(vm::isTableHeading(p.heading));
    p.x = vm::storedCoordinate(p.x + static_cast<float>(step.sin[p.heading]));
    p.y = vm::storedCoordinate(p.y - static_cast<float>(step.cos[p.heading]));
    if (leftArena(p)) return;
    if (const int k = robotWithinReach(p.x, p.y); k != 0)
      directStrike(p, k);
    else
      draw(p);
  }

  void hellbore(Projectile& p) {
    // The same products as power * sin(heading), read from the unit table when it can.
    const vm::DirectionTable& unit = dirs_.unit;
    const bool tabled = vm::isTableHeading(p.heading);
    const double a = p.heading * vm::kDegToRad;
    const double stepX = p.power * (tabled ? unit.sin[p.heading] : std::sin(a));
    const double stepY = -p.power * (tabled ? unit.cos[p.heading] : std::cos(a));
    p.x = vm::storedCoordinate(p.x + stepX);
    p.y = vm::storedCoordinate(p.y + stepY);
    if (leftArena(p)) return;
    // Fast hellbores would jump over a robot if only their new position were tested. The
    // midpoint is never stored, so it stays in double precision.
    int k = robotWithinReach(p.x, p.y);
    if (k == 0) k = robotWithinReach(p.x - stepX / 2, p.y - stepY / 2);
    if (k == 0) {
      draw(p);
      return;
    }
    p.kind = vm::kHitPending;
    p.heading = vm::kHellboreHitCode * k;
  }

  void bullet(Projectile& p) {
    const float oldX = p.x, oldY = p.y;
    stepAlong(p, dirs_.bullet);
    if (leftArena(p)) return;
    const Strike s = passingStrike(oldX, oldY, p, kBulletPassing);
    if (s.robot == 0) {
      draw(p);
      return;
    }
    if (p.kind != vm::kExplosiveBullet) {
      directStrike(p, s.robot);
      return;
    }
    // The blast starts where the bullet came closest, not beyond the robot.
    if (s.byMidpoint) {
      const vm::DirectionTable& half = dirs_.halfStep;
      BRAKMOR_ASSERT(vm::isTableHeading(p.heading));
      p.x = vm::storedCoordinate(p.x - half.sin[p.heading]);
      p.y = vm::storedCoordinate(p.y + half.cos[p.heading]);
    }
    p.kind = vm::kBlast;
    p.stamp = b_.chronon;
    growing(p, kBlastFuse, kBlastRadius);
  }

  void stunner(Projectile& p) {
    const float oldX = p.x, oldY = p.y;
    stepAlong(p, dirs_.stunner);
    if (leftArena(p)) return;
    const Strike s = passingStrike(oldX, oldY, p, kStunnerPassing);
    if (s.robot == 0) {
      draw(p);
      return;
    }
    p.kind = vm::kHitPending;
    p.heading = vm::kStunnerHitCode * s.robot;
    mark(p, StrikeMark::Stun);
  }

  // ---- Weapons that lie, chase or grow.

  void mine(Projectile& p) {
    // The layer is not spared: a mine only knows who is on it.
    if (b_.chronon - p.stamp >= kMineArming) {
      if (const int k = robotWithinReach(p.x, p.y); k != 0) {
        directStrike(p, k);
        return;
      }
    }
    draw(p);
  }

  void drone(Projectile& p) {
    const RobotState& target = b_.robot(p.heading);
    if (target.status != kRunning || b_.chronon > p.stamp) {
      p.kind = vm::kFreeRecord;
      return;
    }
    if (intercepted(p)) return;
    steer(p, static_cast<float>(target.posX), static_cast<float>(target.posY));

    // Every robot in reach is credited to the owner; the last in slot order takes the hit.
    int struck = 0;
    for (int k = 1; k <= b_.robotCount; ++k) {
      if (withinReach(p.x, p.y, k)) {
        b_.robot(k).lastHitBy = p.owner;
        struck = k;
      }
    }
    if (struck == 0) {
      draw(p);
      return;
    }
    p.kind = vm::kHitPending;
    p.heading = struck;
    mark(p, StrikeMark::Hit);
  }

  // The first missile, hellbore or bullet near the drone is destroyed with it.
  bool intercepted(Projectile& drone) {
    bool hit = false;
    table_.forEachInUse([&](int j) {
      Projectile& q = table_[j];
      if (q.kind < vm::kBlast && squared(q.x - drone.x, q.y - drone.y) < kInterceptionSquared) {
        q.kind = vm::kFreeRecord;
        drone.kind = vm::kFreeRecord;
        hit = true;
      }
      return hit;
    });
    return hit;
  }

  // Lined up on one axis it closes in on the other; otherwise it moves diagonally,
  // aiming a little below the target.
  static void steer(Projectile& p, float targetX, float targetY) {
    const auto toward = [](float from, float to) { return to > from ? kDroneStep : -kDroneStep; };
    if (std::abs(p.y - targetY) <= kDroneAlign) {
      p.x = vm::storedCoordinate(p.x + toward(p.x, targetX));
    } else if (std::abs(p.x - targetX) <= kDroneAlign) {
      p.y = vm::storedCoordinate(p.y + toward(p.y, targetY));
    } else {
      p.x = vm::storedCoordinate(p.x + toward(p.x, targetX));
      p.y = vm::storedCoordinate(p.y + toward(p.y, targetY + kDroneAimBelow));
    }
  }

  // Blasts and nukes grow on the display until their fuse has burnt.
  void growing(Projectile& p, int fuse, double radius) {
    if (b_.chronon - p.stamp < fuse)
      draw(p);
    else
      detonate(p, radius);
  }

  void detonate(Projectile& p, double radius) {
    if (ctx_.soundsOn()) ctx_.observer.standardSound(StandardSound::Nukebang);
    p.kind = vm::kFreeRecord;
    const double reach = radius * radius;
    // A nuke's power is not limited, so the blow is reckoned in 64 bits.
    const std::int64_t blow = 2 * static_cast<std::int64_t>(p.power);
    // The owner is not spared.
    for (int k = 1; k <= b_.robotCount; ++k) {
      RobotState& r = b_.robot(k);
      if (squared(p.x - r.posX, p.y - r.posY) >= reach) continue;
      r.damage = std::min(r.damage, vm::saturateToRobotValue(std::int64_t{r.damage} + r.shield - blow));
      r.shield = vm::saturateToRobotValue(std::max<std::int64_t>(r.shield - blow, 0));
      showDamage(k);
      r.lastHitBy = p.owner;
    }
    if (!b_.dronesInBattle) return;
    table_.forEachInUse([&](int j) {
      Projectile& q = table_[j];
      if (q.kind == vm::kDrone && squared(q.x - p.x, q.y - p.y) < reach) {
        q.kind = vm::kFreeRecord;
        mark(q, StrikeMark::DroneDestroyed);
      }
    });
  }

  // The laser's beam reached its target when it was fired; the hit follows next chronon.
  void laser(Projectile& p) {
    p.kind = vm::kHitPending;
    b_.robot(p.heading).lastHitBy = p.owner;
    if (drawing_) ctx_.observer.laserShown(p.owner, p);
  }

  // ---- Hits found in the previous chronon take effect.

  void applyHit(Projectile& p) {
    p.kind = vm::kFreeRecord;
    const std::int32_t code = p.heading;
    if (code < vm::kStunnerHitCode)
      applyDirectHit(p, code);
    else if (code < vm::kHellboreHitCode)
      applyStun(p, code / vm::kStunnerHitCode);
    else
      applyHellbore(code / vm::kHellboreHitCode);
  }

  // The shield takes what it can; only the rest reaches damage.
  void applyDirectHit(const Projectile& p, int k) {
    RobotState& r = b_.robot(k);
    const std::int64_t shieldLeft = std::int64_t{r.shield} - p.power;
    if (shieldLeft < 0) {
      r.damage = vm::saturateToRobotValue(r.damage + shieldLeft);
      r.shield = 0;
      eventSound(k, vm::kOwnHitSound);
      eventIcon(k, r.autoIcons.hit, kHitIcon);
    } else {
      r.shield = static_cast<std::int32_t>(shieldLeft);
      eventSound(k, vm::kOwnBlockSound);
      eventIcon(k, r.autoIcons.block, kBlockIcon);
    }
    showDamage(k);
    mark(p, StrikeMark::Hit);
  }

  void applyStun(const Projectile& p, int k) {
    RobotState& r = b_.robot(k);
    r.stunned += p.power;
    eventSound(k, vm::kOwnHitSound);
    eventIcon(k, r.autoIcons.hit, kHitIcon);
    mark(p, StrikeMark::Stun);
  }

  void applyHellbore(int k) {
    RobotState& r = b_.robot(k);
    r.shield = 0;
    eventIcon(k, r.autoIcons.hit, kHitIcon);
  }

  // ---- Shared pieces.

  static void stepAlong(Projectile& p, const vm::DirectionTable& step) {
    BRAKMOR_ASSERT(vm::isTableHeading(p.heading));
    p.x = vm::storedCoordinate(p.x + step.sin[p.heading]);
    p.y = vm::storedCoordinate(p.y - step.cos[p.heading]);
  }

  static bool leftArena(Projectile& p) {
    if (!outsideArena(p)) return false;
    p.kind = vm::kFreeRecord;
    return true;
  }

  bool withinReach(double x, double y, int k) const {
    return squared(x - centreX_[k], y - centreY_[k]) < kReachSquared;
  }

  // Robots out of the battle lie far off the arena, so all six slots are tested.
  int robotWithinReach(double x, double y) const {
    for (int k = 1; k <= vm::kMaxRobots; ++k)
      if (withinReach(x, y, k)) return k;
    return 0;
  }

  // The first robot the step from (oldX, oldY) ends near or passes near.
  Strike passingStrike(float oldX, float oldY, const Projectile& p, double passing) const {
    for (int k = 1; k <= vm::kMaxRobots; ++k) {
      const double ox = oldX - centreX_[k], oy = oldY - centreY_[k];
      const double nx = p.x - centreX_[k], ny = p.y - centreY_[k];
      const bool midpoint = ox * nx + oy * ny < passing;
      if (midpoint || squared(nx, ny) < kReachSquared) return {k, midpoint};
    }
    return {};
  }

  void directStrike(Projectile& p, int k) {
    p.kind = vm::kHitPending;
    p.heading = k;
    b_.robot(k).lastHitBy = p.owner;
    mark(p, StrikeMark::Hit);
  }

  void eventSound(int k, int own) { ctx_.ownOrStandardSound(k, own, StandardSound::ShotHit); }

  // Shown until the next upkeep takes the 100 off again.
  void eventIcon(int k, bool switchOn, int icon) {
    if (!switchOn) return;
    RobotState& r = b_.robot(k);
    if (drawing_) ctx_.observer.iconShown(k, icon);
    if (r.iconState < 100) r.iconState += 100;
  }

  void showDamage(int k) {
    if (drawing_) ctx_.observer.damageShown(k, b_.robot(k).damage);
  }

  void draw(const Projectile& p) {
    if (drawing_) ctx_.observer.projectileDrawn(p, b_.chronon);
  }

  void mark(const Projectile& p, StrikeMark m) {
    if (drawing_) ctx_.observer.strikeShown(p.x, p.y, m);
  }

  vm::BattleContext& ctx_;
  vm::BattleState& b_;
  vm::ProjectileTable& table_;
  const bool drawing_;
  const vm::Directions& dirs_ = vm::directions();
  std::array<double, vm::kMaxRobots + 1> centreX_{}, centreY_{};
};

}  // namespace

void updateProjectilesByWholeWalks(vm::BattleContext& ctx) { ProjectileWalk(ctx).run(); }

}  // namespace brakmor::test
