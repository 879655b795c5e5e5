// The projectile phase: flight, strikes, two-phase hits, blasts, drones and the table.

#include <gtest/gtest.h>

#include <limits>

#include "support/robot_test.h"
#include "vm/directions.h"

namespace brakmor::test {
namespace {

using vm::Projectile;
using vm::StandardSound;
using vm::StrikeMark;


int standard(StandardSound s) { return static_cast<int>(s); }

// Idle robots in a row along the bottom, 45 units apart, so that nothing collides or
// touches a wall until a test moves them.
struct Arena : TestBattle {
  explicit Arena(int robots = 2, vm::BattleSettings settings = attendedSettings())
      : TestBattle(std::vector(robots, robotFromTokens(kIdle)), settings) {
    for (int k = 1; k <= robots; ++k) place(k, 45 * k, 270);
  }

  Projectile& record(int i) { return state().projectiles[i]; }

  // A shield that is `s` when chronon 0's projectiles are updated (chronon 0 is even, so
  // one point decays at upkeep first).
  void shieldAtFirstWalk(int k, int s) {
    robot(k).maxShield = 100;
    robot(k).shield = s + 1;
  }

  int add(const Projectile& p) {
    Projectile* r = state().projectiles.allocate();
    *r = p;
    return static_cast<int>(r - &state().projectiles[0]);
  }

  // Runs until record i is no longer `kind`; returns the chronons taken (at most `limit`).
  int runWhile(int i, std::int32_t kind, int limit = 100) {
    int n = 0;
    while (record(i).kind == kind && n < limit) {
      run(1);
      ++n;
    }
    return n;
  }
};

Projectile flying(std::int32_t kind, float x, float y, int heading, int power, int owner = 1) {
  return {.kind = kind, .x = x, .y = y, .stamp = 0, .power = power, .heading = heading,
          .owner = owner};
}

Projectile pendingHit(int code, int power, float x = 0, float y = 0) {
  return {.kind = vm::kHitPending, .x = x, .y = y, .stamp = 0, .power = power,
          .heading = code, .owner = 1};
}

Projectile drone(float x, float y, int target, int lastChronon, int power = 5, int owner = 1) {
  return {.kind = vm::kDrone, .x = x, .y = y, .stamp = lastChronon, .power = power,
          .heading = target, .owner = owner};
}

// ---- Strikes and two-phase hits.

TEST(Projectiles, BulletStrikesOnItsFirstStepAndHurtsOneChrononLater) {
  Arena t;
  t.place(1, 100, 150);
  t.place(2, 121, 150);
  // Fired by robot 1 aiming right: the launch point is 11 units out.
  const int i = t.add(flying(vm::kBullet, 111, 150, 90, 7));
  t.run(1);
  EXPECT_EQ(t.record(i).kind, vm::kHitPending);
  EXPECT_EQ(t.record(i).heading, 2);
  EXPECT_FLOAT_EQ(t.record(i).x, 123);
  EXPECT_EQ(t.robot(2).lastHitBy, 1);
  EXPECT_EQ(t.robot(2).damage, 100);
  t.run(1);
  EXPECT_EQ(t.robot(2).damage, 93);
  EXPECT_EQ(t.record(i).kind, vm::kFreeRecord);
  EXPECT_EQ(t.robot(1).damage, 100);
  // Red where it struck and again where the hit was applied.
  const RecordingObserver::Mark red{123, 150, StrikeMark::Hit};
  EXPECT_EQ(t.observer.marks, (std::vector<RecordingObserver::Mark>{red, red}));
}

TEST(Projectiles, EveryWeaponInFlightStrikesAt9UnitsFromItsPathButNot10) {
  struct Case {
    std::int32_t kind;
    int power;
    float startY;       // puts a tested point (step end or midpoint) level with y 150
    std::int32_t code;  // hit code per robot
    bool credited;      // lastHitBy names the owner
  };
  const Case weapons[] = {
      {vm::kMissile, 10, 250, 1, true},
      {vm::kBullet, 10, 252, 1, true},
      {vm::kStunner, 10, 255, vm::kStunnerHitCode, false},
      {vm::kHellbore, 12, 252, vm::kHellboreHitCode, false},
      {vm::kHellbore, 20, 240, vm::kHellboreHitCode, false},  // only the midpoint can catch it
  };
  for (const Case& c : weapons) {
    for (const int offset : {9, -9, 10, -10}) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << " power " << c.power << " offset "
                                      << offset);
      Arena t(3);
      // Straight up, where the steps are exact.
      t.place(1, 50, 150);  // the owner, nowhere near the path
      t.place(2, 150 + offset, 150);
      const int i = t.add(flying(c.kind, 150, c.startY, 0, c.power, 3));
      ASSERT_LT(t.runWhile(i, c.kind), 100);
      const bool struck = std::abs(offset) == 9;
      if (struck) {
        EXPECT_EQ(t.record(i).kind, vm::kHitPending);
        EXPECT_EQ(t.record(i).heading, 2 * c.code);
      } else {
        EXPECT_EQ(t.record(i).kind, vm::kFreeRecord);  // flew on out of the arena
      }
      EXPECT_EQ(t.robot(2).lastHitBy, struck && c.credited ? 3 : 2);
    }
  }
}

// Strikes are tested with the single-precision positions the table stores. Here the
// launch point and the step end lie 6e-11 below y 254 in double precision, which would
// make the passing test 64 - 6e-10: a strike. Stored, both are 254: exactly 64, a miss.
TEST(Projectiles, PassingTestUsesTheStoredPositionsOnEveryBuild) {
  TestBattle t({robotFromTokens("90 AIM' STORE 20 FIRE' STORE SYNC 0 JUMP"), robotFromTokens(kIdle)});
  t.place(1, 210, 254);
  t.place(2, 227, 264);
  t.run(1);
  const Projectile& bullet = t.state().projectiles[1];
  EXPECT_EQ(bullet.kind, vm::kBullet);
  EXPECT_EQ(bullet.x, 233.0f);
  EXPECT_EQ(bullet.y, 254.0f);
}

TEST(Projectiles, ZeroAndThreeHundredAreInsideTheArena) {
  struct Case {
    std::int32_t kind;
    float x, y;
    int heading;
    bool inside;
  };
  const Case cases[] = {
      {vm::kBullet, 288, 20, 90, true},      // lands on 300
      {vm::kBullet, 288.5f, 20, 90, false},  // 300.5
      {vm::kBullet, 12, 20, 270, true},      // 0
      {vm::kBullet, 11.5f, 20, 270, false},
      {vm::kBullet, 20, 12, 0, true},
      {vm::kBullet, 20, 288, 180, true},
      {vm::kBullet, 20, 289, 180, false},
      {vm::kMissile, 295, 20, 90, true},
      {vm::kMissile, 295.5f, 20, 90, false},
      {vm::kStunner, 286, 20, 90, true},
      {vm::kStunner, 287, 20, 90, false},
      {vm::kHellbore, 20, 296, 180, true},  // power 4
      {vm::kHellbore, 20, 297, 180, false},
      {vm::kExplosiveBullet, 20, 11, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.x << "," << c.y);
    Arena t(1);
    t.place(1, 150, 150);
    const int i = t.add(flying(c.kind, c.x, c.y, c.heading, 4));
    t.run(1);
    EXPECT_EQ(t.record(i).kind, c.inside ? c.kind : vm::kFreeRecord);
    // Only what is still in flight is drawn.
    EXPECT_EQ(t.observer.drawn.size(), c.inside ? 1u : 0u);
  }
}

TEST(Projectiles, MissileStepsAreRoundedToSinglePrecisionBeforeTheyAreAdded) {
  Arena t(1);
  t.place(1, 150, 150);
  const int i = t.add(flying(vm::kMissile, 20, 280, 37, 4));
  const vm::DirectionTable& step = vm::directions().missile;
  float x = 20, y = 280;
  for (int n = 0; n < 20; ++n) {
    x += static_cast<float>(step.sin[37]);
    y -= static_cast<float>(step.cos[37]);
  }
  t.run(20);
  ASSERT_EQ(t.record(i).kind, vm::kMissile);
  EXPECT_EQ(t.record(i).x, x);
  EXPECT_EQ(t.record(i).y, y);
}

TEST(Projectiles, DirectHitsGoThroughTheShieldFirst) {
  struct Case {
    int shield, power;
    int shieldAfter, damageAfter;
    bool blocked;
  };
  const Case cases[] = {
      {30, 20, 10, 100, true},
      {30, 30, 0, 100, true},  // exactly absorbed is still a block
      {30, 50, 0, 80, false},
      {0, 7, 0, 93, false},
  };
  for (const Case& c : cases) {
    for (const bool ownSounds : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.shield << " hit by " << c.power
                                      << (ownSounds ? " own sounds" : ""));
      Arena t;
      t.shieldAtFirstWalk(2, c.shield);
      t.robot(2).autoIcons.hit = t.robot(2).autoIcons.block = true;
      if (ownSounds) t.robot(2).ownSounds = (1u << vm::kOwnHitSound) | (1u << vm::kOwnBlockSound);
      t.add(pendingHit(2, c.power, 70, 260));
      t.run(1);
      EXPECT_EQ(t.robot(2).shield, c.shieldAfter);
      EXPECT_EQ(t.robot(2).damage, c.damageAfter);
      EXPECT_EQ(t.robot(2).iconState, 100);
      const int own = c.blocked ? vm::kOwnBlockSound : vm::kOwnHitSound;
      const std::pair<int, int> sound =
          ownSounds ? std::pair{2, own} : std::pair{0, standard(StandardSound::ShotHit)};
      EXPECT_EQ(t.observer.sounds, (std::vector<std::pair<int, int>>{sound}));
      EXPECT_EQ(t.observer.icons, (std::vector<std::pair<int, int>>{{2, c.blocked ? 4 : 5}}));
      EXPECT_EQ(t.observer.damages, (std::vector<std::pair<int, int>>{{2, c.damageAfter}}));
      EXPECT_EQ(t.observer.marks,
                (std::vector<RecordingObserver::Mark>{{70, 260, StrikeMark::Hit}}));
    }
  }
}

TEST(Projectiles, EventIconsNeedTheirSwitchAndAddOneHundredOnlyOnce) {
  Arena t;
  t.robot(2).autoIcons.block = true;  // the hit switch stays off
  t.add(pendingHit(2, 5));
  t.run(1);
  EXPECT_TRUE(t.observer.icons.empty());
  EXPECT_EQ(t.robot(2).iconState, 0);
  EXPECT_EQ(t.robot(2).damage, 95);

  Arena twice;
  twice.robot(2).autoIcons.hit = true;
  twice.robot(2).iconState = 10;  // ICON1 chosen by the program
  twice.add(pendingHit(2, 5));
  twice.add(pendingHit(2, 5));
  twice.run(1);
  EXPECT_EQ(twice.robot(2).iconState, 110);
  EXPECT_EQ(twice.observer.icons, (std::vector<std::pair<int, int>>{{2, 5}, {2, 5}}));
  twice.run(1);  // the next upkeep brings the program's icon back
  EXPECT_EQ(twice.robot(2).iconState, 10);
  EXPECT_EQ(twice.observer.icons.back(), (std::pair{2, 1}));
}

TEST(Projectiles, HellboreHitTakesTheWholeShieldAndNothingElse) {
  Arena t;
  t.shieldAtFirstWalk(2, 80);
  t.robot(2).autoIcons.hit = true;
  t.add(pendingHit(2 * vm::kHellboreHitCode, 12));
  t.run(1);
  EXPECT_EQ(t.robot(2).shield, 0);
  EXPECT_EQ(t.robot(2).damage, 100);
  EXPECT_EQ(t.robot(2).iconState, 100);
  EXPECT_EQ(t.observer.icons, (std::vector<std::pair<int, int>>{{2, 5}}));
  EXPECT_TRUE(t.observer.sounds.empty());
  EXPECT_TRUE(t.observer.marks.empty());
}

TEST(Projectiles, StunnerHitsAddUp) {
  Arena t;
  t.robot(2).autoIcons.hit = true;
  t.robot(2).stunned = 3;  // 2 after this chronon's countdown
  t.add(pendingHit(2 * vm::kStunnerHitCode, 10, 80, 260));
  t.add(pendingHit(2 * vm::kStunnerHitCode, 10, 80, 260));
  t.run(1);
  EXPECT_EQ(t.robot(2).stunned, 22);
  EXPECT_EQ(t.robot(2).damage, 100);
  const std::pair<int, int> shotHit{0, standard(StandardSound::ShotHit)};
  EXPECT_EQ(t.observer.sounds, (std::vector<std::pair<int, int>>{shotHit, shotHit}));
  const RecordingObserver::Mark green{80, 260, StrikeMark::Stun};
  EXPECT_EQ(t.observer.marks, (std::vector<RecordingObserver::Mark>{green, green}));
}

TEST(Projectiles, LaserHitsItsTargetTheChrononAfterFiring) {
  Arena t;
  const int i = t.add({.kind = vm::kLaser, .x = 90, .y = 270, .stamp = 90, .power = 6,
                       .heading = 2, .owner = 1});
  t.run(1);
  EXPECT_EQ(t.record(i).kind, vm::kHitPending);
  EXPECT_EQ(t.robot(2).lastHitBy, 1);
  EXPECT_EQ(t.robot(2).damage, 100);
  EXPECT_EQ(t.observer.lasers, std::vector<int>{1});
  t.run(1);
  EXPECT_EQ(t.robot(2).damage, 94);
  EXPECT_EQ(t.record(i).kind, vm::kFreeRecord);
}

// ---- Mines and drones.

TEST(Projectiles, MineArmsAfterTenChrononsAndStrikesItsOwnLayer) {
  Arena t;
  t.place(1, 150, 150);
  t.state().chronon = 100;
  const int i = t.add({.kind = vm::kMine, .x = 152, .y = 150, .stamp = 100, .power = 30,
                       .heading = 0, .owner = 1});
  t.run(10);  // chronons 100..109
  EXPECT_EQ(t.record(i).kind, vm::kMine);
  EXPECT_EQ(t.observer.drawn.size(), 10u);
  t.run(1);
  EXPECT_EQ(t.record(i).kind, vm::kHitPending);
  EXPECT_EQ(t.record(i).heading, 1);
  t.run(1);
  EXPECT_EQ(t.robot(1).damage, 70);
}

TEST(Projectiles, DroneLivesUntilItsLastChrononOrItsTarget) {
  Arena t;
  t.place(1, 280, 20);
  t.place(2, 280, 280);
  t.state().chronon = 50;
  const int i = t.add(drone(20, 20, 2, 150));
  t.run(101);  // chronons 50..150
  EXPECT_EQ(t.record(i).kind, vm::kDrone);
  EXPECT_FLOAT_EQ(t.record(i).x, 20 + 2 * 101);
  t.run(1);
  EXPECT_EQ(t.record(i).kind, vm::kFreeRecord);

  Arena gone;
  const int j = gone.add(drone(20, 20, 2, 150));
  gone.run(1);
  gone.robot(2).status = vm::kOut;
  gone.run(1);
  EXPECT_EQ(gone.record(j).kind, vm::kFreeRecord);
}

TEST(Projectiles, DroneSteering) {
  struct Case {
    int targetX, targetY;
    float x, y;  // after one step from (100, 100)
  };
  const Case cases[] = {
      {200, 108, 102, 100},  // nearly level: across only
      {50, 92, 98, 100},
      {100, 100 + 100, 100, 102},  // nearly in line: down only
      {92, 20, 100, 98},
      {200, 200, 102, 102},  // diagonal
      {50, 50, 98, 98},
      {200, 90, 102, 102},  // aims 16 below the target
      {200, 84, 102, 98},
      {100, 108, 98, 100},  // level with x too: equal is not greater, and it strikes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.targetX << "," << c.targetY);
    Arena t;
    t.place(1, 250, 250);
    t.place(2, c.targetX, c.targetY);
    const int i = t.add(drone(100, 100, 2, 1000));
    t.run(1);
    EXPECT_EQ(t.record(i).x, c.x);
    EXPECT_EQ(t.record(i).y, c.y);
  }
}

TEST(Projectiles, DroneStrikesTheLastRobotInReachAndCreditsAll) {
  Arena t(4);
  t.place(1, 142, 150);
  t.place(2, 158, 150);
  t.place(3, 150, 250);  // the target, far away
  t.place(4, 250, 50);   // the owner
  const int i = t.add(drone(150, 150, 3, 1000, 5, 4));
  t.run(1);  // steps to (150, 152): 8.2 units from both 1 and 2
  EXPECT_EQ(t.record(i).kind, vm::kHitPending);
  EXPECT_EQ(t.record(i).heading, 2);
  EXPECT_EQ(t.robot(1).lastHitBy, 4);
  EXPECT_EQ(t.robot(2).lastHitBy, 4);
  EXPECT_EQ(t.robot(3).lastHitBy, 3);
}

TEST(Projectiles, DronesInterceptMissilesHellboresAndBullets) {
  struct Case {
    std::int32_t kind;
    float dx, dy;
    bool intercepted;
  };
  const Case cases[] = {
      {vm::kMissile, 5, 4, true},             // 41
      {vm::kHellbore, -4, -5, true},
      {vm::kExplosiveBullet, 6, 3.5f, true},  // 48.25
      {vm::kBullet, 7, 1, false},             // 50 is not closer than 50
      {vm::kBlast, 1, 1, false},
      {vm::kMine, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.dx << "," << c.dy);
    Arena t;
    t.place(1, 20, 200);
    t.place(2, 250, 250);
    // The drone comes first, so it sees the other record before that one moves.
    const int d = t.add(drone(100, 100, 2, 1000));
    const int o = t.add({.kind = c.kind, .x = 100 + c.dx, .y = 100 + c.dy, .stamp = 0,
                         .power = 4, .heading = 0, .owner = 1});
    t.run(1);
    EXPECT_EQ(t.record(d).kind, c.intercepted ? vm::kFreeRecord : vm::kDrone);
    EXPECT_EQ(t.record(o).kind == vm::kFreeRecord, c.intercepted);
  }
}

// ---- Blasts and nukes.

TEST(Projectiles, ExplosiveBulletBlastsFourChrononsAfterItStrikes) {
  Arena t(3);
  t.place(1, 100, 150);  // the owner, 35 from the blast
  t.place(2, 140, 150);
  t.place(3, 180, 150);  // 45 from the blast: outside
  t.robot(2).damage = 60;
  const int i = t.add(flying(vm::kExplosiveBullet, 111, 150, 90, 10));
  t.run(2);  // chronon 1: strikes at (135, 150), within reach of robot 2's centre
  ASSERT_EQ(t.record(i).kind, vm::kBlast);
  EXPECT_EQ(t.record(i).stamp, 1);
  EXPECT_FLOAT_EQ(t.record(i).x, 135);
  EXPECT_TRUE(t.observer.marks.empty());  // a blast, not a red strike
  t.run(3);
  EXPECT_EQ(t.record(i).kind, vm::kBlast);
  EXPECT_EQ(t.robot(2).damage, 60);
  t.run(1);  // chronon 5
  EXPECT_EQ(t.record(i).kind, vm::kFreeRecord);
  EXPECT_EQ(t.robot(1).damage, 80);
  EXPECT_EQ(t.robot(2).damage, 40);
  EXPECT_EQ(t.robot(3).damage, 100);
  EXPECT_EQ(t.robot(1).lastHitBy, 1);
  EXPECT_EQ(t.robot(2).lastHitBy, 1);
  EXPECT_EQ(t.observer.sounds,
            (std::vector<std::pair<int, int>>{{0, standard(StandardSound::Nukebang)}}));
  // Drawn growing in chronons 1..4, from the chronon it struck, and not once it is gone.
  std::vector<std::int32_t> kinds;
  for (const Projectile& p : t.observer.drawn) kinds.push_back(p.kind);
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{vm::kExplosiveBullet, vm::kBlast, vm::kBlast,
                                              vm::kBlast, vm::kBlast}));
}

TEST(Projectiles, ABulletThatOnlyPassedBlastsHalfAStepBack) {
  struct Case {
    std::int32_t kind;
    std::int32_t kindAfter;
    float x;
  };
  for (const Case c : {Case{vm::kExplosiveBullet, vm::kBlast, 129},
                       Case{vm::kBullet, vm::kHitPending, 135}}) {
    SCOPED_TRACE(c.kind);
    Arena t;
    t.place(1, 50, 150);
    t.place(2, 129, 159);  // 9 below the midpoint of the step 123 -> 135
    const int i = t.add(flying(c.kind, 123, 150, 90, 10));
    t.run(1);
    EXPECT_EQ(t.record(i).kind, c.kindAfter);
    EXPECT_FLOAT_EQ(t.record(i).x, c.x);
    EXPECT_FLOAT_EQ(t.record(i).y, 150);
  }
}

TEST(Projectiles, NukeDetonatesAfterTenChrononsThroughShields) {
  Arena t(4);
  t.place(1, 100, 150);  // the owner, on it
  t.place(2, 159, 150);
  t.place(3, 100, 210);  // exactly 60: outside
  t.place(4, 100, 91);
  for (const int k : {2, 4}) t.robot(k).maxShield = 100;
  t.robot(2).shield = 12;  // 6 after six even chronons of decay
  t.robot(4).shield = 40;  // 34
  const int i = t.add({.kind = vm::kNuke, .x = 100, .y = 150, .stamp = 0, .power = 15,
                       .heading = 0, .owner = 1});
  t.run(10);
  EXPECT_EQ(t.record(i).kind, vm::kNuke);
  t.run(1);
  EXPECT_EQ(t.record(i).kind, vm::kFreeRecord);
  EXPECT_EQ(t.robot(1).damage, 70);
  EXPECT_EQ(t.robot(2).damage, 76);
  EXPECT_EQ(t.robot(2).shield, 0);
  EXPECT_EQ(t.robot(3).damage, 100);
  EXPECT_EQ(t.robot(4).damage, 100);
  EXPECT_EQ(t.robot(4).shield, 4);
  EXPECT_EQ(t.robot(4).lastHitBy, 1);
  EXPECT_EQ(t.robot(3).lastHitBy, 3);
}

// A nuke's value is not limited: a blow beyond what a robot value holds kills cleanly.
TEST(Projectiles, OversizedBlowsAndHitsStayWithinRobotValues) {
  Arena t(2);
  t.place(1, 100, 150);
  t.add({.kind = vm::kNuke, .x = 100, .y = 150, .stamp = -10, .power = 2147483647,
         .heading = 0, .owner = 2});
  t.add(pendingHit(2, 2147483647));
  t.run(1);
  EXPECT_EQ(t.robot(1).damage, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(t.robot(1).shield, 0);
  EXPECT_EQ(t.robot(2).damage, 100 - 2147483647);
}

TEST(Projectiles, BlastsDestroyDronesOnlyWhenSomeRobotHasDrones) {
  for (const bool dronesInBattle : {false, true}) {
    SCOPED_TRACE(dronesInBattle);
    Arena t;
    t.place(1, 20, 20);
    t.place(2, 280, 150);
    t.state().dronesInBattle = dronesInBattle;
    const int near = t.add(drone(180, 150, 2, 1000));     // 32 after its step
    const int blast = t.add({.kind = vm::kBlast, .x = 150, .y = 150, .stamp = -4, .power = 5,
                             .heading = 0, .owner = 1});
    const int far = t.add(drone(150, 200, 2, 1000));      // 50 away
    t.run(1);
    EXPECT_EQ(t.record(blast).kind, vm::kFreeRecord);
    EXPECT_EQ(t.record(near).kind, dronesInBattle ? vm::kFreeRecord : vm::kDrone);
    EXPECT_EQ(t.record(far).kind, vm::kDrone);
    if (dronesInBattle)
      EXPECT_EQ(t.observer.marks,
                (std::vector<RecordingObserver::Mark>{{182, 150, StrikeMark::DroneDestroyed}}));
    else
      EXPECT_TRUE(t.observer.marks.empty());
  }
}

// ---- The table.

TEST(Projectiles, AnEmptiedTableStartsAgainAtIndexOne) {
  Arena t(1);
  t.place(1, 150, 150);
  const int i = t.add(flying(vm::kBullet, 295, 20, 90, 4));
  ASSERT_EQ(i, 1);
  t.run(1);  // leaves the arena: free, but it was live when the walk reached it
  EXPECT_EQ(t.record(1).kind, vm::kFreeRecord);
  EXPECT_EQ(t.state().projectiles.count, 1);
  t.run(1);  // a walk finding nothing live empties the table
  EXPECT_EQ(t.state().projectiles.count, 0);
  EXPECT_EQ(t.state().projectiles.freeSlot, -1);
  EXPECT_EQ(t.add(flying(vm::kBullet, 20, 20, 90, 4)), 1);
}

TEST(Projectiles, FreeSlotIsTheHighestIndexFoundFree) {
  Arena t(1);
  t.place(1, 150, 150);
  const Projectile mine{.kind = vm::kMine, .x = 30, .y = 30, .stamp = 0, .power = 4,
                        .heading = 0, .owner = 1};
  const Projectile free{.kind = vm::kFreeRecord, .x = 0, .y = 0, .stamp = 0, .power = 0,
                        .heading = 0, .owner = 0};
  for (const Projectile& p : {free, mine, free, mine, mine}) t.add(p);
  t.record(5).kind = vm::kBullet;  // 5 leaves the arena this walk
  t.record(5).x = 299;
  t.record(5).heading = 90;
  t.run(1);
  EXPECT_EQ(t.state().projectiles.freeSlot, 3);
  EXPECT_EQ(t.state().projectiles.count, 5);
  t.run(1);
  EXPECT_EQ(t.state().projectiles.freeSlot, 5);
  // The next launch takes it.
  EXPECT_EQ(t.add(mine), 5);
  EXPECT_EQ(t.state().projectiles.freeSlot, -1);
}

// ---- Without display or sound the outcome is the same and nothing is reported.

TEST(Projectiles, DisplayAndSoundChangeOnlyWhatIsReported) {
  struct Case {
    bool display, sounds;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << c.display << c.sounds);
    vm::BattleSettings settings = attendedSettings();
    settings.display = c.display;
    settings.soundsOn = c.sounds;
    Arena t(2, settings);
    t.robot(2).autoIcons.hit = true;
    t.place(1, 100, 150);
    t.place(2, 140, 150);
    t.add(flying(vm::kBullet, 111, 150, 90, 30));
    t.add({.kind = vm::kBlast, .x = 100, .y = 60, .stamp = -3, .power = 5, .heading = 0,
           .owner = 2});
    t.run(4);  // strikes in chronon 1, hurts in 2, the icon goes in 3
    EXPECT_EQ(t.robot(2).damage, 70);
    EXPECT_EQ(t.robot(2).iconState, 0);  // shown and taken off again
    EXPECT_EQ(t.observer.marks.empty(), !c.display);
    EXPECT_EQ(t.observer.drawn.empty(), !c.display);
    EXPECT_EQ(t.observer.icons.empty(), !c.display);
    EXPECT_EQ(t.observer.damages.empty(), !c.display);
    // Sounds play only in a displayed battle with the switch on: a hit, a detonation.
    EXPECT_EQ(t.observer.sounds.size(), c.display && c.sounds ? 2u : 0u);
  }
}

}  // namespace
}  // namespace brakmor::test
