// Hardware points, classes and the Drones value.

#include "hardware/points.h"

#include <gtest/gtest.h>

namespace brakmor::hardware {
namespace {

// Baseline rated at 0 points, so whatever a test changes on it accounts for the whole total. A
// default HardwareSpec would not do, as it already rates 7. Fields not set here keep their
// defaults, which must go on costing nothing.
HardwareSpec cheapest() {
  HardwareSpec s;
  s.energy = 40;
  s.damage = 30;
  s.shield = 0;
  s.proSpeed = 5;
  s.bullets = 0;
  s.turret = 0;
  return s;
}

// The rows pin the class limits from both sides where they can: 2 points is still Little Leaguer
// and 3 is Mortal, 7 is still Mortal and 10 is Titan.
TEST(HardwarePoints, TotalsAndClasses) {
  HardwareSpec dearest;
  dearest.energy = dearest.damage = 150;
  dearest.shield = 100;
  dearest.proSpeed = 50;
  dearest.bullets = 2;
  // Of the 23 points, energy, damage and speed bring 10, as in the "ten" case, and explosive
  // bullets 2; the shield and these eight devices make up the other 11.
  dearest.missiles = dearest.tacNukes = dearest.hellbores = dearest.mines = dearest.stunners =
      dearest.drones = dearest.lasers = dearest.probes = 1;

  HardwareSpec normal = cheapest();
  normal.bullets = 1;
  HardwareSpec two = cheapest();
  two.bullets = 2;
  HardwareSpec three = two;
  three.missiles = 1;
  HardwareSpec ten = cheapest();
  ten.energy = 150;    // 3
  ten.damage = 150;    // 3
  ten.proSpeed = 50;   // 4
  HardwareSpec idleDrones = cheapest();
  idleDrones.drones = 2;
  HardwareSpec standard;  // energy 100, damage 100, shield 25, speed 10, normal bullets

  struct Case {
    const char* what;
    HardwareSpec hardware;
    const char* points;
    const char* cls;
  };
  const Case cases[] = {
      {"everything", dearest, "23", "Titan"},
      {"nothing", cheapest(), "0", "Little Leaguer"},
      {"normal bullets", normal, "1", "Little Leaguer"},
      {"explosive bullets", two, "2", "Little Leaguer"},
      {"three", three, "3", "Mortal"},
      {"ten", ten, "10", "Titan"},
      {"idle drones still cost", idleDrones, "1", "Little Leaguer"},
      {"the template's choice", standard, "7", "Mortal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HardwareRating r = rateHardware(c.hardware);
    EXPECT_EQ(pointsText(r), c.points);
    EXPECT_EQ(hardwareClass(r), std::optional<std::string>(c.cls));
  }
}

TEST(HardwarePoints, TurretCostsNothing) {
  // 7 lies outside the run of 0 to 2 and must still neither cost points nor spoil the rating.
  for (const int turret : {0, 1, 2, 7}) {
    HardwareSpec s = cheapest();
    s.turret = turret;
    EXPECT_EQ(rateHardware(s).points, 0);
  }
}

TEST(HardwarePoints, ValuesOffTheRows) {
  struct Case {
    const char* what;
    HardwareSpec hardware;
    const char* points;
    // Empty when the points read "?", since such hardware gets no class at all.
    std::optional<std::string> cls;
  };
  HardwareSpec energy200 = cheapest();
  // Above the dearest energy of 150, which gives the "23 >" text and a class of its own.
  energy200.energy = 200;
  HardwareSpec energy120 = cheapest();
  // Below 150 but not one of the priced values, so no total can be given.
  energy120.energy = 120;
  HardwareSpec speed60 = cheapest();
  speed60.proSpeed = 60;
  // The first field off its row decides: Energy 120 is checked before Damage 200.
  HardwareSpec both = energy120;
  both.damage = 200;
  HardwareSpec shieldThenSpeed = cheapest();
  // Shield is looked at before speed, so its result stands and the odd speed of 7 no longer
  // matters.
  shieldThenSpeed.shield = 200;
  shieldThenSpeed.proSpeed = 7;
  const Case cases[] = {
      {"energy 200", energy200, "23\r\xA0\xA0>", "Australian Ruler"},
      {"energy 120", energy120, "?", std::nullopt},
      {"speed 60", speed60, "23\r\xA0\xA0>", "Australian Ruler"},
      {"energy 120 then damage 200", both, "?", std::nullopt},
      {"shield 200 then speed 7", shieldThenSpeed, "23\r\xA0\xA0>", "Australian Ruler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HardwareRating r = rateHardware(c.hardware);
    EXPECT_EQ(pointsText(r), c.points);
    EXPECT_EQ(hardwareClass(r), c.cls);
  }
}

// The result is 0 without drones, 1 when 20348 turns up before 20110, and 2 otherwise. In the
// second list 20110 comes first and ends the search, so the later 20348 is not seen.
TEST(HardwarePoints, DronesValueLooksForDroneBeforeEnd) {
  const std::vector<std::int32_t> uses = {5, 20348, 20100, 20110};
  const std::vector<std::int32_t> after = {5, 20110, 20348};
  const std::vector<std::int32_t> none = {1, 2, 20110};
  EXPECT_EQ(dronesValue(true, uses), 1);
  EXPECT_EQ(dronesValue(true, after), 2);
  EXPECT_EQ(dronesValue(true, none), 2);
  EXPECT_EQ(dronesValue(false, uses), 0);
  std::vector<std::int32_t> long_(6000, 1);
  // Index 5000 is the 5001st word, the first one outside the searched range; nothing earlier in
  // the list ends the search.
  long_[5000] = 20348;  // beyond the 5000 words
  EXPECT_EQ(dronesValue(true, long_), 2);
}

}  // namespace
}  // namespace brakmor::hardware
