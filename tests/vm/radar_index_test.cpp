// The radar with its cell index against the walk of every record in view, chronon by
// chronon on crowded random battles, every direction of every robot.

#include <gtest/gtest.h>

#include <random>
#include <span>

#include "arena/projectiles.h"
#include "support/robot_test.h"
#include "vm/old_radar_walk.h"
#include "vm/sensors.h"

namespace brakmor::test {
namespace {

constexpr std::int32_t kEveryKind[] = {vm::kMissile, vm::kHellbore, vm::kBullet, vm::kMine,  vm::kMine, vm::kNuke,
                                       vm::kBlast,   vm::kStunner,  vm::kDrone,  vm::kDrone, vm::kLaser};
constexpr std::int32_t kHellbores[] = {vm::kHellbore};

struct Crowd {
  std::mt19937 dice;
  TestBattle t;
  std::span<const std::int32_t> kinds;

  Crowd(unsigned seed, vm::BattleSettings settings, std::span<const std::int32_t> kinds = kEveryKind)
      : dice(seed), t(idleRobots(6), settings), kinds(kinds) {
    t.state().dronesInBattle = true;
  }

  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(dice); }

  // Anywhere in [lo, hi], in quarter units; now and then on a robot, a cell's edge, or
  // far off the grid.
  float coordinate(int lo, int hi) {
    switch (uniform(0, 19)) {
      case 0: return static_cast<float>(-32 + 16 * uniform(0, 24));
      case 1: return static_cast<float>(uniform(0, 1) ? uniform(-5000, -33) : uniform(352, 5000));
      default: return static_cast<float>(uniform(lo * 4, hi * 4)) / 4;
    }
  }

  vm::Projectile* add(int lo, int hi) {
    vm::Projectile* p = t.state().projectiles.allocate();
    if (p == nullptr) return nullptr;
    *p = {kinds[uniform(0, static_cast<int>(kinds.size()) - 1)],
          coordinate(lo, hi),
          coordinate(lo, hi),
          t.state().chronon - uniform(0, 12),
          uniform(4, 20),
          uniform(0, 359),
          uniform(1, 6)};
    if (p->kind == vm::kHellbore) p->power = uniform(-20, 20);  // slow ones cross cells now and then
    if (uniform(0, 9) == 0) {                                   // on a robot
      const vm::RobotState& r = t.robot(uniform(1, 6));
      p->x = static_cast<float>(r.posX + uniform(-1, 1));
      p->y = static_cast<float>(r.posY + uniform(-1, 1));
    }
    if (p->kind == vm::kDrone || p->kind == vm::kLaser) p->heading = uniform(1, 6);  // a target robot
    if (p->kind == vm::kDrone) p->stamp = t.state().chronon + uniform(5, 40);
    return p;
  }

  // Every robot, every heading, and directions past a turn either way (the exact bearing
  // test sees the direction as given).
  void expectSameReadings(const char* when) {
    auto ctx = t.context();
    for (int s = 1; s <= 6; ++s) {
      for (int d = -400; d < 760; d += (d >= 0 && d < 360) ? 1 : 7) {
        ASSERT_EQ(vm::radar(ctx, s, d), radarByWholeWalk(ctx, s, d))
            << when << ": robot " << s << " at " << t.robot(s).posX << "," << t.robot(s).posY << " direction " << d;
      }
    }
  }
};

vm::BattleSettings undrawn() {
  vm::BattleSettings s;
  s.display = false;
  s.unattended = true;
  return s;
}

// Drawn, the projectile phase visits every record; undrawn, it passes over mines far from
// robots. Drones meet missiles and blasts meet drones, changing records already walked.
TEST(RadarIndex, AgreesWithTheWholeWalkChrononByChronon) {
  struct Case {
    const char* what;
    std::span<const std::int32_t> kinds;
  };
  const Case cases[] = {{"every kind", kEveryKind}, {"hellbores only", kHellbores}};
  for (const Case& kind : cases) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << kind.what << " seed " << seed);
      Crowd c(seed, seed % 2 == 0 ? attendedSettings() : undrawn(), kind.kinds);
      // Robots anywhere, corners and edges included.
      for (int k = 1; k <= 6; ++k) {
        const int edge = c.uniform(0, 3);
        c.t.place(k, edge == 0 ? 0 : c.uniform(0, 300), edge == 1 ? 300 : c.uniform(0, 300));
      }
      for (int i = 0; i < 300; ++i) c.add(0, 300);
      int seen = 0;
      for (int chronon = 0; chronon < 25; ++chronon) {
        auto ctx = c.t.context();
        arena::updateProjectiles(ctx);
        c.expectSameReadings("after the projectile phase");
        // Launches in the robots' turns join the view already gathered.
        for (int i = 0; i < 20; ++i) {
          if (const vm::Projectile* p = c.add(-10, 310)) c.t.state().projectiles.launched(*p);
        }
        c.expectSameReadings("after launches");
        for (int s = 1; s <= 6; ++s) seen += vm::radar(ctx, s, c.uniform(0, 359)) != 0;
        for (int k = 1; k <= 6; ++k) {
          const vm::RobotState& r = c.t.robot(k);
          c.t.place(k, std::clamp(r.posX + c.uniform(-5, 5), 0, 300), std::clamp(r.posY + c.uniform(-5, 5), 0, 300));
        }
        ++c.t.state().chronon;
      }
      EXPECT_GT(seen, 25) << "the readings saw records";
    }
  }
}

// Records far off the grid, and a robot outside it, are still seen.
TEST(RadarIndex, SeesBeyondItsGrid) {
  TestBattle t(idleRobots(1));
  t.place(1, 150, 150);
  vm::Projectile* p = t.state().projectiles.allocate();
  *p = {vm::kMine, 150, -900, 0, 0, 0, 1};
  auto ctx = t.context();
  EXPECT_EQ(vm::radar(ctx, 1, 0), 1050);
  t.robot(1).posX = 150;
  t.robot(1).posY = 2000;
  EXPECT_EQ(vm::radar(ctx, 1, 0), 2900);
  EXPECT_EQ(vm::radar(ctx, 1, 180), 0);
}

}  // namespace
}  // namespace brakmor::test
