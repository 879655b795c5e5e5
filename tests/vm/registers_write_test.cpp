// STORE: steering, body, shield, signals, history and every weapon's launch.

#include <gtest/gtest.h>

#include "support/robot_test.h"
#include "vm/processor.h"

namespace brakmor::test {
namespace {

using Stack = std::vector<std::int32_t>;

// One robot at (150, 150) with energy 100 that runs `program` for one chronon, and an
// idle second robot at (150, 100), straight up.
struct Shooter : TestBattle {
  // The SYNC added to the program ends its chronon, so the caller passes just the instructions
  // under test.
  explicit Shooter(const std::string& program, hardware::HardwareSpec hw = armed(),
                   vm::BattleSettings settings = attendedSettings())
      : TestBattle({robotFromTokens(program + " SYNC", hw), robotFromTokens(kIdle)}, settings) {
    place(1, 150, 150);
    place(2, 150, 100);
  }
  // Has every weapon that needs hardware, and enough processor speed for the short programs to
  // finish in one turn. The bullet type keeps its default, so a test that depends on it sets it.
  static hardware::HardwareSpec armed() {
    hardware::HardwareSpec hw;
    hw.proSpeed = 50;
    hw.missiles = hw.tacNukes = hw.hellbores = hw.mines = hw.stunners = hw.drones = hw.lasers =
        hw.probes = 1;
    return hw;
  }
  vm::RobotState& r() { return robot(1); }
  // Robot 1's turn alone, so that the records are seen as launched, before they fly.
  void turn() {
    // No upkeep happens on this path: energy set to 92 is still 92 when the program starts, while
    // run(1) would first add 2.
    auto ctx = context();
    vm::runRobotTurn(ctx, 1);
  }
  const vm::ProjectileTable& table() { return state().projectiles; }
};

// Each program runs for a full chronon, then one field and the energy left are checked. A program
// is listed twice where it changes two fields, such as the position and the turret that moves with
// it.
TEST(RegisterWrite, BodyCostsAndLimits) {
  struct Case {
    const char* program;
    std::int32_t vm::RobotState::*field;
    std::int32_t value;
    std::int32_t energy;
  };
  using R = vm::RobotState;
  // Shield costs 1 energy a unit, speed 2 for each unit of change and a move 2 for each unit
  // asked. So speed 30 is cut to 20 and costs 40, and going on to -20 costs 80 more, which leaves
  // -20. A move of 400 stops at the wall at 300 but is charged in full: 100 - 800 = -700. Angles
  // wrap into 0 to 359, so 725 becomes 5. The turret sits 10 units out, which at AIM 45 is about 7
  // on each axis: 157 and 143.
  const Case cases[] = {
      {"150 SHIELD' STORE", &R::shield, 150, -50},
      {"200 SHIELD' STORE", &R::shield, 150, -50},
      {"-5 SHIELD' STORE", &R::shield, 0, 100},
      {"50 SHIELD' STORE 0 SHIELD' STORE", &R::shield, 0, 100},
      {"30 SPEEDX' STORE", &R::speedX, 20, 60},
      {"30 SPEEDX' STORE -20 SPEEDX' STORE", &R::speedX, -20, -20},
      {"-7 SPEEDY' STORE", &R::speedY, -7, 86},
      {"400 MOVEX' STORE", &R::posX, 300, -700},
      {"400 MOVEX' STORE", &R::turretX, 310, -700},
      {"-20 MOVEY' STORE", &R::posY, 130, 60},
      {"-20 MOVEY' STORE", &R::turretY, 130, 60},
      {"-200 MOVEY' STORE", &R::posY, 0, -300},
      {"725 AIM' STORE", &R::aim, 5, 100},
      {"-1 AIM' STORE", &R::aim, 359, 100},
      {"-360 AIM' STORE", &R::aim, 0, 100},
      {"0 AIM' STORE", &R::turretY, 140, 100},
      {"45 AIM' STORE", &R::turretX, 157, 100},
      {"45 AIM' STORE", &R::turretY, 143, 100},
      {"-30 LOOK' STORE", &R::look, 330, 100},
      {"1000 SCAN' STORE", &R::scan, 280, 100},
      {"-8 CHANNEL' STORE", &R::channel, -8, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Shooter t(c.program);
    t.run(1);
    EXPECT_EQ(t.r().*c.field, c.value);
    EXPECT_EQ(t.r().energy, c.energy);
    EXPECT_TRUE(t.observer.stops.empty());
  }
}

// The first robot pays 30 and gets it back: 92 - 30 + 30 = 92. The second would get 118 back on
// top of its energy, but stops at 100 and loses the rest.
TEST(RegisterWrite, LoweringTheShieldGivesEnergyBackUpToTheCeiling) {
  Shooter t("30 SHIELD' STORE 0 SHIELD' STORE");
  t.r().energy = 90;  // 92 after upkeep
  t.run(1);
  EXPECT_EQ(t.r().energy, 92);
  Shooter full("0 SHIELD' STORE");
  full.r().shield = 120;  // 118 after upkeep
  full.run(1);
  EXPECT_EQ(full.r().energy, 100);
  EXPECT_EQ(full.r().shield, 0);
}

TEST(RegisterWrite, RegistersThatCannotBeWritten) {
  for (const char* token : {"X'", "Y'", "ENERGY'", "RANGE'", "DAMAGE'", "RANDOM'", "COLLISION'",
                            "RADAR'", "CHRONON'", "ROBOTS'", "FRIEND'", "DOPPLER'", "TOP'",
                            "BOT'", "LEFT'", "RIGHT'", "WALL'", "TEAMMATES'", "PROBE'", "ID'",
                            "KILLS'", "7"}) {
    SCOPED_TRACE(token);
    EXPECT_EQ(errorOf(std::string("5 ") + token + " STORE"),
              std::string("Illegal 'STORE' parameter ") + token);
  }
  vm::RobotEntry entry = robotFromTokens("5");
  entry.code.push_back(20342);
  entry.code.push_back(lang::op::Store);
  TestBattle t({entry});
  t.run(1);
  ASSERT_EQ(t.observer.stops.size(), 1u);
  EXPECT_EQ(t.observer.stops[0].message, "Illegal 'STORE' parameter ????");
  // STORE needs a value and a register. With one entry on the stack the underflow is reported, not
  // the illegal parameter, so the stack depth is checked first.
  EXPECT_EQ(errorOf("5 STORE"), "Stack underflow STORE");
}

// Launches one record per case and checks it before it flies. The bullets setting changes what a
// shot becomes: with 0 the power is halved, and with 2 FIRE gives an explosive bullet while BULLET
// still gives a plain one.
TEST(RegisterWrite, WeaponRecords) {
  using vm::Projectile;
  struct Case {
    const char* program;
    int bullets;
    std::int32_t kind, power, energy;
    bool atLaunchPoint;
    int sound;  // -1 none
  };
  const int gun = static_cast<int>(vm::StandardSound::Gun);
  // FIRE is limited to the energy at hand, so 1000 becomes 100, but a nuke is not: 500 is paid in
  // full and leaves -400. The power can differ from the price: 30 for a missile gives 60, 40 for a
  // stunner gives 10, and 6 for a mine gives 2.
  const Case cases[] = {
      {"1000 FIRE' STORE", 1, vm::kBullet, 100, 0, true, gun},
      {"1000 FIRE' STORE", 0, vm::kBullet, 50, 0, true, gun},
      {"1000 FIRE' STORE", 2, vm::kExplosiveBullet, 100, 0, true, gun},
      {"40 BULLET' STORE", 2, vm::kBullet, 40, 60, true, gun},
      {"40 BULLET' STORE", 0, vm::kBullet, 20, 60, true, gun},
      {"30 MISSILE' STORE", 1, vm::kMissile, 60, 70, true, static_cast<int>(vm::StandardSound::Missile)},
      {"500 NUKE' STORE", 1, vm::kNuke, 500, -400, false, -1},
      {"10 HELLBORE' STORE", 1, vm::kHellbore, 10, 90, true, static_cast<int>(vm::StandardSound::Hellbore)},
      {"6 MINE' STORE", 1, vm::kMine, 2, 94, false, static_cast<int>(vm::StandardSound::Mine)},
      {"40 STUNNER' STORE", 1, vm::kStunner, 10, 60, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.program << " bullets " << c.bullets);
    hardware::HardwareSpec hw = Shooter::armed();
    hw.bullets = c.bullets;
    Shooter t(c.program, hw);
    t.turn();
    ASSERT_EQ(t.table().count, 1);
    const Projectile& p = t.table()[1];
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.power, c.power);
    EXPECT_EQ(t.r().energy, c.energy);
    if (c.atLaunchPoint) {
      EXPECT_NEAR(p.x, 161, 1e-4);  // 11 units along AIM 90
      EXPECT_NEAR(p.y, 150, 1e-4);
      EXPECT_EQ(p.heading, 90);
    } else {
      // Nukes and mines start at the robot's own centre and carry the chronon of their launch,
      // here 0.
      EXPECT_EQ(p.x, 150);
      EXPECT_EQ(p.y, 150);
      EXPECT_EQ(p.stamp, 0);
    }
    // Hellbores and stunners are recorded with owner 0, so a hit by them cannot be traced to the
    // robot through this field.
    const bool owned = c.kind != vm::kHellbore && c.kind != vm::kStunner;
    EXPECT_EQ(p.owner, owned ? 1 : 0);
    if (c.sound < 0)
      EXPECT_TRUE(t.observer.sounds.empty());
    else
      EXPECT_EQ(t.observer.sounds, (std::vector<std::pair<int, int>>{{0, c.sound}}));
    EXPECT_EQ(t.state().turnAction, 20);
  }
}

// A refused value must leave no record, take no energy and not stop the robot. Mines need more
// than 5, and hellbores refuse both 3 and 21. The drone and laser with 50 fail for another reason:
// AIM is still 90, so the robot straight up is not in the beam. With AIM 0 it is, and there the
// value 0 is what stops them.
TEST(RegisterWrite, IgnoredShotsCostNothing) {
  for (const char* program : {"0 FIRE' STORE", "0 BULLET' STORE", "0 MISSILE' STORE",
                              "-5 NUKE' STORE", "5 MINE' STORE", "3 HELLBORE' STORE",
                              "21 HELLBORE' STORE", "0 STUNNER' STORE", "50 DRONE' STORE",
                              "0 AIM' STORE 0 DRONE' STORE", "50 LASER' STORE",
                              "0 AIM' STORE 0 LASER' STORE"}) {
    SCOPED_TRACE(program);
    Shooter t(program);
    t.turn();
    EXPECT_EQ(t.table().count, 0);
    EXPECT_EQ(t.r().energy, 100);
    EXPECT_TRUE(t.observer.stops.empty());
  }
}

// The default hardware has none of these weapons. The robot is stopped with the weapon's own
// message before any energy is taken or a record made.
TEST(RegisterWrite, WeaponsNeedTheirHardware) {
  struct Case {
    const char* program;
    const char* message;
  };
  const Case cases[] = {
      {"10 MISSILE' STORE", "Missiles not enabled."}, {"10 NUKE' STORE", "TacNukes not enabled."},
      {"10 HELLBORE' STORE", "Hellbores not enabled."}, {"10 MINE' STORE", "Mines not enabled."},
      {"10 STUNNER' STORE", "Stunners not enabled."}, {"10 DRONE' STORE", "Drones not enabled."},
      {"10 LASER' STORE", "Lasers not enabled."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Shooter t(c.program, hardware::HardwareSpec{});
    t.turn();
    ASSERT_EQ(t.observer.stops.size(), 1u);
    EXPECT_EQ(t.observer.stops[0].message, c.message);
    EXPECT_EQ(t.r().energy, 100);
    EXPECT_EQ(t.table().count, 0);
  }
}

// A drone's heading holds the number of its target robot, not an angle, and its power is half the
// price: 30 gives 15.
TEST(RegisterWrite, DronesChaseTheRobotInTheBeam) {
  Shooter t("0 AIM' STORE 30 DRONE' STORE");
  t.turn();
  ASSERT_EQ(t.table().count, 1);
  const vm::Projectile& p = t.table()[1];
  EXPECT_EQ(p.kind, vm::kDrone);
  EXPECT_EQ(p.heading, 2);
  EXPECT_EQ(p.stamp, 100);
  EXPECT_EQ(p.power, 15);
  EXPECT_EQ(p.owner, 1);
  EXPECT_EQ(t.r().energy, 70);

  // The range finder runs even when the value leaves the drone at home.
  Shooter zero("0 AIM' STORE 0 DRONE' STORE");
  // Cleared first, so that the 2 found afterwards can come from nothing but this turn.
  zero.kept.rangeTarget[1] = 0;
  zero.turn();
  EXPECT_EQ(zero.kept.rangeTarget[1], 2);

  // A robot that is out is no target, even when it still stands in the beam.
  Shooter gone("0 AIM' STORE 30 DRONE' STORE");
  gone.robot(2).status = vm::kOut;
  gone.turn();
  EXPECT_EQ(gone.table().count, 0);
}

// The 500 asked is cut to the 92 at hand and all of it is spent. The division drops the remainder,
// so 18 is the power and the last 2 units buy nothing.
TEST(RegisterWrite, LasersAreLimitedByTheEnergyAtHand) {
  Shooter t("0 AIM' STORE 500 LASER' STORE");
  t.r().energy = 92;
  t.turn();
  ASSERT_EQ(t.table().count, 1);
  const vm::Projectile& p = t.table()[1];
  EXPECT_EQ(p.kind, vm::kLaser);
  EXPECT_EQ(p.power, 18);  // 92 / 5
  EXPECT_EQ(t.r().energy, 0);
  EXPECT_EQ(p.heading, 2);
  EXPECT_EQ(p.stamp, 0);
  EXPECT_EQ(p.x, 150);  // the target's centre shifted by the turret offset
  // At AIM 0 the turret is at y 140, 10 less than the robot's centre. That offset is taken away
  // from the target's centre: 100 + 10 = 110.
  EXPECT_EQ(p.y, 110);
}

// Earlier writes in the turn can leave less than 1 energy for the laser. Limited to that,
// the shot would refund energy and carry negative power that heals the target; it must
// change nothing but the range finder's target. Each case runs with and without the shot.
TEST(RegisterWrite, ALaserWithNoEnergyLeftIsNotFired) {
  struct Case {
    const char* before;
    std::int32_t energy;  // left for the laser
  };
  // The energies follow from the costs above: 100 - 150 = -50, then 100 - 40 - 80 = -20, and 2
  // less again for the move of 1. In the fourth case a first laser is fired and takes all 100, so
  // its record stands in both battles and just the second laser must be missing.
  const Case cases[] = {
      {"150 SHIELD' STORE", -50},
      {"30 SPEEDX' STORE -20 SPEEDX' STORE", -20},
      {"90 AIM' STORE 100 FIRE' STORE", 0},
      {"0 AIM' STORE 500 LASER' STORE 10 SHIELD' STORE", -10},
      {"30 SPEEDX' STORE -20 SPEEDX' STORE 1 MOVEY' STORE", -22},  // moved: no violation either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // The program jumps over an idle loop (SYNC 2 JUMP) and ends in it, so that the
    // robot only waits in the chronon after.
    std::string without = "5 JUMP SYNC 2 JUMP " + std::string(c.before) + " 0 AIM' STORE";
    const std::string with = without + " 500 LASER' STORE 2 JUMP";
    without += " 2 JUMP";
    vm::BattleSettings settings = attendedSettings();
    settings.moveAndShootAllowed = false;

    // The two programs differ in nothing but the laser, so a difference between the battles can
    // come from nowhere else.
    Shooter base(without, Shooter::armed(), settings), shot(with, Shooter::armed(), settings);
    shot.kept.rangeTarget[1] = 0;
    base.turn();
    shot.turn();
    // Confirms that the setup really leaves the energy the case claims; otherwise the comparisons
    // below would prove nothing.
    ASSERT_EQ(base.r().energy, c.energy);
    EXPECT_EQ(shot.r().energy, c.energy);
    EXPECT_EQ(shot.table().count, base.table().count);
    EXPECT_EQ(shot.state().turnAction, base.state().turnAction);
    EXPECT_EQ(shot.observer.sounds, base.observer.sounds);
    EXPECT_EQ(shot.observer.violations, base.observer.violations);
    EXPECT_EQ(shot.kept.rangeTarget[1], 2);  // the range finder has still looked

    // A laser hit takes effect in the next chronon: the target is untouched after both.
    Shooter baseBattle(without, Shooter::armed(), settings);
    Shooter shotBattle(with, Shooter::armed(), settings);
    baseBattle.run(2);
    shotBattle.run(2);
    EXPECT_EQ(shotBattle.robot(2).shield, baseBattle.robot(2).shield);
    EXPECT_EQ(shotBattle.robot(2).damage, baseBattle.robot(2).damage);
    EXPECT_EQ(shotBattle.robot(2).lastHitBy, baseBattle.robot(2).lastHitBy);
    EXPECT_EQ(shotBattle.observer.lasers, baseBattle.observer.lasers);
  }

  // One unit of energy is still enough to fire.
  Shooter last("99 SHIELD' STORE 0 AIM' STORE 500 LASER' STORE");
  last.turn();
  ASSERT_EQ(last.table().count, 1);
  EXPECT_EQ(last.table()[1].kind, vm::kLaser);
  EXPECT_EQ(last.r().energy, 0);
}

// The noted free slot is used once: the first shot goes into slot 4, the second is added at the
// end as record 11. The mines are there just to occupy the slots before it.
TEST(RegisterWrite, LaunchesReuseTheFreeSlotAndSurviveAFullTable) {
  Shooter reuse("10 FIRE' STORE 10 FIRE' STORE");
  for (int i = 1; i <= 10; ++i) reuse.state().projectiles.allocate()->kind = vm::kMine;
  reuse.state().projectiles.freeSlot = 4;
  reuse.turn();
  EXPECT_EQ(reuse.table()[4].kind, vm::kBullet);
  EXPECT_EQ(reuse.table()[11].kind, vm::kBullet);
  EXPECT_EQ(reuse.table().count, 11);

  Shooter full("10 FIRE' STORE");
  // Fills the table exactly. One allocation more would have no record to give, and the result is
  // used here without a check.
  for (int i = 1; i <= vm::kProjectileCapacity; ++i) full.state().projectiles.allocate()->kind = vm::kMine;
  full.turn();
  EXPECT_EQ(full.table().count, vm::kProjectileCapacity);
  EXPECT_EQ(full.r().energy, 90);  // the shot is spent but nothing flies
  EXPECT_TRUE(full.observer.stops.empty());
}

// With the rule in force, the first kind of action in a turn wins and the other kind is blocked:
// after a move no shot is launched, and after a shot posX stays 150. Two shots or two moves do not
// conflict. Turning the messages off removes the report but not the block.
TEST(RegisterWrite, MoveAndShoot) {
  struct Case {
    const char* program;
    bool allowed, show;
    std::int32_t posX;
    int records;
    std::size_t reports;
  };
  const Case cases[] = {
      {"5 MOVEX' STORE 10 FIRE' STORE", false, true, 155, 0, 1},
      {"10 FIRE' STORE 5 MOVEX' STORE", false, true, 150, 1, 1},
      {"10 FIRE' STORE 5 MOVEX' STORE", false, false, 150, 1, 0},
      {"5 MOVEX' STORE 10 FIRE' STORE", true, true, 155, 1, 0},
      {"10 FIRE' STORE 10 MISSILE' STORE", false, true, 150, 2, 0},
      {"5 MOVEX' STORE 5 MOVEY' STORE", false, true, 155, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.program << " allowed " << c.allowed << " show " << c.show);
    vm::BattleSettings settings = attendedSettings();
    settings.moveAndShootAllowed = c.allowed;
    settings.showMoveAndShootMessages = c.show;
    Shooter t(c.program, Shooter::armed(), settings);
    t.turn();
    EXPECT_EQ(t.r().posX, c.posX);
    EXPECT_EQ(t.table().count, c.records);
    EXPECT_EQ(t.observer.violations.size(), c.reports);
    EXPECT_TRUE(t.observer.stops.empty());
  }
  // The blocked action's energy is spent all the same.
  vm::BattleSettings strict = attendedSettings();
  strict.moveAndShootAllowed = false;
  Shooter t("5 MOVEX' STORE 10 FIRE' STORE", Shooter::armed(), strict);
  t.turn();
  // Both are paid: 10 for the move of 5 and 10 for the shot that was blocked, so 100 becomes 80.
  EXPECT_EQ(t.r().energy, 80);
}

// SETPARAM picks the entry and STORE writes to it. 31 and 50 are the ends of the range a program
// may write, and 30, just below it, must stay 0.
TEST(RegisterWrite, ProgramsOwnHistoryEntries31To50) {
  const char* program =
      "30 HISTORY' SETPARAM 5 HISTORY' STORE 31 HISTORY' SETPARAM 6 HISTORY' STORE "
      "50 HISTORY' SETPARAM 8 HISTORY' STORE 51 HISTORY' SETPARAM 7 HISTORY' STORE SYNC";
  TestBattle t({robotFromTokens(program)});
  t.run(1);
  EXPECT_EQ(t.kept.history[1][30], 0);
  EXPECT_EQ(t.kept.history[1][31], 6);
  EXPECT_EQ(t.kept.history[1][50], 8);

  // The next battle reads it back.
  RecordingObserver observer;
  vm::Random random(2);
  const std::vector robots = {robotFromTokens("31 HISTORY' SETPARAM HISTORY' RECALL SYNC")};
  // The second battle shares t.kept with the first. That is the one path by which the 6 can reach
  // it, as the robots, the random source and the observer are new.
  arena::Battle next(robots, attendedSettings(), t.kept, random, observer);
  next.runChronon();
  EXPECT_EQ(next.state().robot(1).stack[1], 6);
}

}  // namespace
}  // namespace brakmor::test
