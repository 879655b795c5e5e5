// The projectile phase with its indexes (drone interception, mines filed by cell, robots
// near a point) against the whole-table walks it replaced, chronon by chronon on crowded
// random tables.

#include <gtest/gtest.h>

#include <random>

#include "arena/old_projectile_walk.h"
#include "arena/projectiles.h"
#include "support/robot_test.h"
#include "vm/battle_fingerprint.h"

namespace brakmor::test {
namespace {

using vm::Projectile;

vm::BattleSettings undrawn() {
  vm::BattleSettings s;
  s.display = false;
  s.unattended = true;
  return s;
}

// The same random table in two battles, one updated by each phase.
struct Twins {
  std::mt19937 dice;
  TestBattle indexed, walked;

  Twins(unsigned seed, vm::BattleSettings settings)
      : dice(seed),
        indexed(std::vector(6, robotFromTokens(kIdle)), settings),
        walked(std::vector(6, robotFromTokens(kIdle)), settings) {
    for (TestBattle* t : {&indexed, &walked}) t->state().dronesInBattle = true;
  }

  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(dice); }
  float coordinate(int lo, int hi) {
    return static_cast<float>(uniform(lo * 4, hi * 4)) / 4;  // quarter units: exact ties happen
  }

  void place(int k, int x, int y) {
    indexed.place(k, x, y);
    walked.place(k, x, y);
  }

  // A hellbore of any speed, forward or back, and any heading, the table's and others,
  // at or about to cross the arena's edges or the whole units next to them.
  void addHellboreNearEdges() {
    const auto coordinate = [&] {
      static constexpr float kEdges[] = {0, 300, 1, 299, 0.25f, 299.75f, -0.25f, 300.25f, 0.75f, 300.75f};
      return uniform(0, 2) == 0 ? kEdges[uniform(0, std::size(kEdges) - 1)] : this->coordinate(-5, 305);
    };
    static constexpr std::int32_t kOffTable[] = {361, 400, -1, -90, 725};
    const std::int32_t heading = uniform(0, 4) == 0 ? kOffTable[uniform(0, 4)] : uniform(0, 360);
    const Projectile p{vm::kHellbore, coordinate(), coordinate(), 0, uniform(-20, 20), heading, uniform(1, 6)};
    for (TestBattle* t : {&indexed, &walked}) *t->state().projectiles.allocate() = p;
  }

  // A record of a random kind inside [lo, hi] on both axes.
  void add(int lo, int hi) {
    static constexpr std::int32_t kinds[] = {vm::kMissile, vm::kHellbore, vm::kBullet, vm::kExplosiveBullet,
                                             vm::kMine,    vm::kMine,     vm::kDrone,  vm::kDrone,
                                             vm::kNuke,    vm::kBlast,    vm::kStunner};
    const std::int32_t kind = kinds[uniform(0, std::size(kinds) - 1)];
    const std::int32_t chronon = indexed.state().chronon;
    Projectile p{kind,          coordinate(lo, hi), coordinate(lo, hi), chronon - uniform(0, 12),
                 uniform(0, 8), uniform(0, 359),    uniform(1, 6)};
    if (kind == vm::kHellbore) p.power = uniform(4, 20);
    if (kind == vm::kDrone) {
      p.heading = uniform(1, 6);
      p.stamp = chronon + uniform(20, 100);
    }
    for (TestBattle* t : {&indexed, &walked}) *t->state().projectiles.allocate() = p;
  }

  int live(std::int32_t kind) {
    const vm::ProjectileTable& table = indexed.state().projectiles;
    int n = 0;
    for (int i = 1; i <= table.count; ++i) n += table[i].kind == kind;
    return n;
  }

  // One projectile phase each, then the chronon passes and the robots shuffle.
  void step() {
    auto a = indexed.context(), b = walked.context();
    arena::updateProjectiles(a);
    updateProjectilesByWholeWalks(b);
    for (int k = 1; k <= 6; ++k) {
      const vm::RobotState& r = indexed.robot(k);
      const int x = std::clamp(r.posX + uniform(-3, 3), 0, 300), y = std::clamp(r.posY + uniform(-3, 3), 0, 300);
      place(k, x, y);
    }
    for (TestBattle* t : {&indexed, &walked}) ++t->state().chronon;
  }

  bool same() {
    return vm::fingerprintOf(indexed.state()) == vm::fingerprintOf(walked.state()) &&
           indexed.state().projectiles.freeSlot == walked.state().projectiles.freeSlot;
  }
};

TEST(ProjectileIndexes, AgreeWithWholeTableWalksChrononByChronon) {
  struct Case {
    const char* what;
    vm::BattleSettings settings;
    int records;
  };
  const Case cases[] = {
      {"undrawn, crowded", undrawn(), 1500},
      {"undrawn, sparse", undrawn(), 200},
      {"drawn", attendedSettings(), 800},
  };
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << c.what << " seed " << seed);
      Twins t(seed, c.settings);
      // Robots stand in the lower half; a dense crowd of records flies in the upper half,
      // so drones there meet missiles, hellbores and bullets before any robot.
      for (int k = 1; k <= 6; ++k) t.place(k, 25 + 50 * (k - 1), t.uniform(180, 290));
      for (int i = 0; i < c.records; ++i) t.add(60, 130);
      const int drones = t.live(vm::kDrone);
      t.step();
      ASSERT_TRUE(t.same()) << "chronon 0";
      EXPECT_LT(t.live(vm::kDrone), drones - 5) << "drones were intercepted";
      for (int chronon = 1; chronon < 40; ++chronon) {
        // Records keep coming, anywhere, robots' corners included.
        for (int i = 0; i < 30; ++i) t.add(0, 300);
        t.step();
        ASSERT_TRUE(t.same()) << "chronon " << chronon;
      }
    }
  }
}

// Hellbores alone, of every speed and heading, along the edges and among the robots: the
// walk flies most of them on its own path, the rest as any record.
TEST(ProjectileIndexes, FlyHellboresAsTheWholeTableWalksDo) {
  const vm::BattleSettings settings[] = {undrawn(), attendedSettings()};
  for (const vm::BattleSettings& s : settings) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(testing::Message() << (s.display ? "drawn" : "undrawn") << " seed " << seed);
      Twins t(seed, s);
      // Robots on the edges too, where hellbores strike as they leave.
      for (int k = 1; k <= 6; ++k) t.place(k, k <= 3 ? 5 * (k - 1) : t.uniform(10, 290), t.uniform(0, 300));
      for (int i = 0; i < 600; ++i) t.addHellboreNearEdges();
      int struck = 0;
      for (int chronon = 0; chronon < 30; ++chronon) {
        for (int i = 0; i < 40; ++i) t.addHellboreNearEdges();
        struck += t.live(vm::kHitPending);
        t.step();
        ASSERT_TRUE(t.same()) << "chronon " << chronon;
      }
      EXPECT_GT(struck, 0) << "hellbores struck robots";
    }
  }
}

}  // namespace
}  // namespace brakmor::test
