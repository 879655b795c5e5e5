// The range finder, the radar, and the registers built on them: RANGE', RADAR',
// DOPPLER' and PROBE'.

#include "vm/sensors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/robot_test.h"
#include "vm/registers.h"

namespace brakmor::test {
namespace {

namespace reg = lang::reg;
using Stack = std::vector<std::int32_t>;

// Robot 1 in the middle; the others far away unless a test places them.
struct Sensing : TestBattle {
  explicit Sensing(int n, std::vector<int> teams = {}) : TestBattle(idleRobots(n, teams)) {
    place(1, 150, 150);
    // Direction 0 looks towards smaller y, so these places at y 280, (40, 280), (60, 280) and so
    // on, lie behind a robot that looks up.
    for (int k = 2; k <= n; ++k) place(k, 20 * k, 280);
  }
};

// 15 and 345 lie on either side of straight up and give the same answer, as do 20 and 340. 360
// reads like 0, and at 180 the robot is behind, where the beam does not reach.
TEST(RangeFinder, TheBeamIsAbout9Point5UnitsWide) {
  struct Case {
    int direction;
    std::int32_t range;
  };
  // A robot 30 straight up: at 15 degrees the beam passes 7.8 away, at 20 degrees 10.4.
  for (const Case c : {Case{0, 30}, Case{15, 30}, Case{20, 0}, Case{345, 30}, Case{340, 0},
                       Case{360, 30}, Case{180, 0}}) {
    SCOPED_TRACE(c.direction);
    Sensing t(2);
    t.place(2, 150, 120);
    auto ctx = t.context();
    EXPECT_EQ(vm::rangeFinder(ctx, 1, c.direction), c.range);
  }
}

TEST(RangeFinder, NearestRobotWinsAndTiesGoToTheLowerNumber) {
  Sensing t(4);
  t.place(2, 155, 120);
  t.place(3, 145, 120);  // the same distance, 30
  t.place(4, 150, 60);
  auto ctx = t.context();
  EXPECT_EQ(vm::rangeFinder(ctx, 1, 0), 30);
  EXPECT_EQ(t.kept.rangeTarget[1], 2);

  // Robot 2 joins robot 4 at distance 90, which leaves robot 3 the nearest. The context was made
  // before this move and still sees it.
  t.place(2, 150, 60);
  EXPECT_EQ(vm::rangeFinder(ctx, 1, 0), 30);
  EXPECT_EQ(t.kept.rangeTarget[1], 3);

  // Nothing seen: the last target is remembered.
  EXPECT_EQ(vm::rangeFinder(ctx, 1, 90), 0);
  EXPECT_EQ(t.kept.rangeTarget[1], 3);
}

TEST(RangeFinder, ATeammateInFrontHidesWhatIsBehind) {
  Sensing team(3, {1, 1, 2});
  team.place(2, 150, 120);
  team.place(3, 150, 90);
  auto ctx = team.context();
  // The beam stops at robot 2, the nearest, and records it as the target; being a teammate it
  // gives range 0, and robot 3 at distance 60 is not reported in its place.
  EXPECT_EQ(vm::rangeFinder(ctx, 1, 0), 0);
  EXPECT_EQ(team.kept.rangeTarget[1], 2);

  Sensing noTeams(3);
  noTeams.place(2, 150, 120);
  noTeams.place(3, 150, 90);
  auto ctx2 = noTeams.context();
  EXPECT_EQ(vm::rangeFinder(ctx2, 1, 0), 30);  // robots without a team see each other
}

TEST(RangeFinder, RangeRegisterIgnoresRobotsNoLongerRunning) {
  Sensing t(2);
  t.place(2, 150, 120);
  t.robot(1).aim = 0;
  t.robot(2).status = vm::kOut;
  auto ctx = t.context();
  // The status check belongs to the register: RANGE' gives 0 for the robot that is out, while
  // rangeFinder() called directly still measures 30.
  EXPECT_EQ(vm::readRegister(ctx, 1, reg::Range).value, 0);
  EXPECT_EQ(vm::rangeFinder(ctx, 1, 0), 30);

  // Through a program: AIM and LOOK add up.
  auto robots = idleRobots(2);
  robots[0] = robotFromTokens("330 AIM' STORE 30 LOOK' STORE RANGE' RECALL SYNC");
  TestBattle p(robots);
  p.place(1, 150, 150);
  p.place(2, 150, 100);
  p.run(1);
  EXPECT_EQ(p.stack(1), Stack{50});
}

// ASSERT_NE returns from the function it stands in, so this helper must return void; a failed
// allocation ends the helper, not the calling test.
void addRecord(vm::BattleState& b, vm::ProjectileKind kind, float x, float y) {
  vm::Projectile* p = b.projectiles.allocate();
  ASSERT_NE(p, nullptr);
  *p = {};
  p->kind = kind;
  p->x = x;
  p->y = y;
}

// 19 and 341 are the last whole degrees seen on each side. 379 is 19 past one full turn and 718 is
// 2 short of two, so directions beyond 359 wrap.
TEST(Radar, SeesWithinTwentyDegrees) {
  struct Case {
    int direction;
    std::int32_t distance;
  };
  // A projectile 50 straight up.
  for (const Case c : {Case{0, 50}, Case{19, 50}, Case{20, 0}, Case{341, 50}, Case{340, 0},
                       Case{360, 50}, Case{379, 50}, Case{718, 50}}) {
    SCOPED_TRACE(c.direction);
    Sensing t(1);
    addRecord(t.state(), vm::kBullet, 150.7f, 100.2f);  // positions are truncated
    auto ctx = t.context();
    EXPECT_EQ(vm::radar(ctx, 1, c.direction), c.distance);
  }
}

TEST(Radar, NearestLiveRecord) {
  Sensing t(1);
  addRecord(t.state(), vm::kMine, 150, 150);        // distance 0 is not seen
  addRecord(t.state(), vm::kFreeRecord, 150, 140);  // free
  addRecord(t.state(), vm::kLaser, 150, 139);       // lasers are not seen
  addRecord(t.state(), vm::kMissile, 150, 80);
  // This one is the answer: sqrt(2 * 2 + 40 * 40) = 40.05 becomes 40. A record of this kind still
  // counts, and it beats the nuke at 50 and the missile at 70.
  addRecord(t.state(), vm::kHitPending, 152, 110);
  addRecord(t.state(), vm::kNuke, 150, 100);
  auto ctx = t.context();
  EXPECT_EQ(vm::radar(ctx, 1, 0), 40);
}

// The radar settles most bearings without an arctangent; this compares it with the
// exact bearing test alone, over random placements and, for half of them, bearings near
// the edges of the cone.
TEST(Radar, MatchesTheExactBearingTestEverywhere) {
  // Straight up gives h = 90. Direction 0 then makes e = 360, reduced to 0 and seen; direction 19
  // makes 341, seen; direction 20 makes 340, not seen.
  auto exact = [](int rx, int ry, float px, float py, int direction) -> std::int32_t {
    const int dx = rx - static_cast<int>(px), dy = ry - static_cast<int>(py);
    int h;
    if (dx == 0)
      h = dy > 0 ? 90 : (dy < 0 ? -90 : 0);
    else
      h = static_cast<int>(std::nearbyint(std::atan(-static_cast<double>(dy) / dx) * 57.2957795131)) +
          (dx >= 0 ? 180 : 0);
    int e = std::abs(450 - direction - h);
    // For directions from 0 to 718 and h from -90 to 270, e is at most 540, so one subtraction is
    // enough.
    if (e > 359) e -= 360;
    return e < 20 || e > 340 ? static_cast<std::int32_t>(std::sqrt(dx * dx + dy * dy)) : 0;
  };
  vm::Random random(11);
  int seen = 0, unseen = 0;
  Sensing t(1);
  auto ctx = t.context();
  for (int i = 0; i < 40000; ++i) {
    // exact() judges a single projectile, so a record left from an earlier round would spoil the
    // comparison.
    t.state().projectiles.empty();
    const int rx = static_cast<int>(random.next() * 300), ry = static_cast<int>(random.next() * 300);
    t.place(1, rx, ry);
    const int direction = static_cast<int>(random.next() * 719);
    float px, py;
    if (i % 2 == 0) {
      px = static_cast<float>(random.next() * 300);
      py = static_cast<float>(random.next() * 300);
    } else {
      // 18.5 to 21.5 degrees to either side of the direction, around the limit where the rounded
      // bearing goes from 19 to 20.
      const double edge = (random.next() < 0.5 ? -1 : 1) * (18.5 + 3 * random.next());
      const double bearing = (direction + edge) * std::acos(-1.0) / 180;
      const double distance = 1 + random.next() * 200;
      px = static_cast<float>(rx + distance * std::sin(bearing));
      py = static_cast<float>(ry - distance * std::cos(bearing));
    }
    addRecord(t.state(), vm::kBullet, px, py);
    const std::int32_t expected = exact(rx, ry, px, py, direction);
    ASSERT_EQ(vm::radar(ctx, 1, direction), expected)
        << rx << "," << ry << " " << px << "," << py << " at " << direction;
    seen += expected != 0;
    // Misses count only in the rounds near the edge; among the random placements they are common
    // and would reach the limit without testing it.
    unseen += expected == 0 && i % 2 == 1;
  }
  EXPECT_GT(seen, 5000);
  EXPECT_GT(unseen, 5000);
}

TEST(Doppler, TheTargetsSpeedAcrossTheLineOfSight) {
  struct Case {
    int speedX, speedY;
    int stunned;
    std::int32_t doppler;
  };
  // The target is straight up, so speedX is across the line of sight and speedY along it, which
  // gives 0. A stunned target gives 0 although its speedX is 5.
  for (const Case c : {Case{5, 0, 0, 5}, Case{-7, 0, 0, -7}, Case{0, 5, 0, 0}, Case{5, 0, 3, 0}}) {
    SCOPED_TRACE(testing::Message() << c.speedX << "," << c.speedY);
    Sensing t(2);
    t.robot(1).aim = 0;
    t.place(2, 150, 100);
    t.robot(2).speedX = c.speedX;
    t.robot(2).speedY = c.speedY;
    t.robot(2).stunned = c.stunned;
    auto ctx = t.context();
    EXPECT_EQ(vm::readRegister(ctx, 1, reg::Doppler).value, c.doppler);
  }
  Sensing none(2);
  auto ctx = none.context();
  EXPECT_EQ(vm::readRegister(ctx, 1, reg::Doppler).value, 0);
}

TEST(Probe, ReportsWhatTheSelectorChooses) {
  Sensing t(3, {1, 2, 2});
  t.robot(1).hasProbes = 1;
  t.robot(1).aim = 0;
  t.place(2, 150, 100);
  vm::RobotState& target = t.robot(2);
  target.damage = 61;
  target.energy = 62;
  target.shield = 63;
  target.aim = 64;
  target.look = 65;
  target.scan = 66;
  auto ctx = t.context();
  const std::int32_t expected[] = {61, 62, 63, 1, 1, 64, 65, 66};
  for (int selector = 0; selector < 8; ++selector) {
    SCOPED_TRACE(selector);
    t.robot(1).probeSelector = selector;
    EXPECT_EQ(vm::readRegister(ctx, 1, reg::Probe).value, expected[selector]);
  }
  target.status = vm::kOut;
  EXPECT_EQ(vm::readRegister(ctx, 1, reg::Probe).value, 0);

  EXPECT_EQ(errorOf("PROBE' RECALL"), "Probes not enabled.");
}

}  // namespace
}  // namespace brakmor::test
