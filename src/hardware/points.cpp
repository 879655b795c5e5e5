/*
 * Prices a robot's hardware from fixed rows and turns the total into a display text and a class.
 * rateHardware yields a HardwareRating, and pointsText and hardwareClass both branch on its kind
 * first, so points is used only when there is a total. offeredValues hands out the same rows that
 * the rating searches. dronesValue stands apart: it derives a Drones value from the machine code.
 */
#include "hardware/points.h"

#include <algorithm>
#include <array>

#include "lang/instruction_set.h"

namespace brakmor::hardware {
namespace {

// One row of the store: the offered values, dearest first, and what each costs.
struct Row {
  // values[i] costs points[i]. The largest value must come first, because rateHardware compares
  // against values[0] to detect AboveList.
  std::array<std::int32_t, 5> values;
  std::array<int, 5> points;
  // Four-value rows have a zero in the fifth slot; count keeps that filler from being offered or
  // matched, for instance by an energy of 0.
  int count;
};

constexpr Row kEnergy{{150, 100, 60, 40}, {3, 2, 1, 0}, 4};
constexpr Row kDamage{{150, 100, 60, 30}, {3, 2, 1, 0}, 4};
constexpr Row kShield{{100, 50, 25, 0}, {3, 2, 1, 0}, 4};
constexpr Row kProSpeed{{50, 30, 15, 10, 5}, {4, 3, 2, 1, 0}, 5};

constexpr std::array<std::int32_t, 3> kBullets{2, 1, 0};  // Explosive, Normal, Rubber
constexpr std::array<std::int32_t, 3> kTurret{1, 2, 0};   // Line, Dot, None
constexpr std::array<std::int32_t, 2> kWeapon{0, 1};

// The span points into the row itself, so the row must outlive it; the constants above do.
std::span<const std::int32_t> valuesOf(const Row& row) { return {row.values.data(), static_cast<std::size_t>(row.count)}; }

}  // namespace

std::span<const std::int32_t> offeredValues(std::int32_t HardwareSpec::*field) {
  if (field == &HardwareSpec::energy) return valuesOf(kEnergy);
  if (field == &HardwareSpec::damage) return valuesOf(kDamage);
  if (field == &HardwareSpec::shield) return valuesOf(kShield);
  if (field == &HardwareSpec::proSpeed) return valuesOf(kProSpeed);
  if (field == &HardwareSpec::bullets) return kBullets;
  if (field == &HardwareSpec::turret) return kTurret;
  return kWeapon;
}

HardwareRating rateHardware(const HardwareSpec& hw) {
  int total = 0;
  // Checked in this order; the first value off its row decides.
  for (const auto& [value, row] : {std::pair{hw.energy, kEnergy}, std::pair{hw.damage, kDamage},
                                   std::pair{hw.shield, kShield}, std::pair{hw.proSpeed, kProSpeed}}) {
    // Energy 200 is AboveList, 120 is OutOfList, and 60 sits at index 2 for 1 point. Energy 120
    // with damage 200 gives OutOfList, since energy is looked at first.
    if (value > row.values[0]) return {HardwareRating::Kind::AboveList, 0};
    const auto end = row.values.begin() + row.count;
    const auto it = std::find(row.values.begin(), end, value);
    if (it == end) return {HardwareRating::Kind::OutOfList, 0};
    total += row.points[it - row.values.begin()];
  }
  // The default spec makes 2 + 2 + 1 + 1 from the rows and 1 for its bullets, 7 in all. The turret
  // adds nothing.
  total += hw.bullets == 2 ? 2 : hw.bullets == 1 ? 1 : 0;
  // These flags are added as they stand, so a value other than 0 or 1 shifts the total and can
  // take it outside the range hardwareClass accepts.
  for (const std::int32_t weapon : {hw.missiles, hw.tacNukes, hw.hellbores, hw.mines,
                                    hw.stunners, hw.lasers, hw.probes})
    total += weapon;  // the stored byte
  total += hw.drones > 0 ? 1 : 0;  // bought, used or idle
  return {HardwareRating::Kind::Points, total};
}

std::string pointsText(const HardwareRating& rating) {
  switch (rating.kind) {
    case HardwareRating::Kind::AboveList: return "23\r\xA0\xA0>";
    case HardwareRating::Kind::OutOfList: return "?";
    case HardwareRating::Kind::Points: break;
  }
  return std::to_string(rating.points);
}

std::optional<std::string> hardwareClass(const HardwareRating& rating) {
  switch (rating.kind) {
    case HardwareRating::Kind::AboveList: return kAustralianRuler;
    case HardwareRating::Kind::OutOfList: return std::nullopt;
    case HardwareRating::Kind::Points: break;
  }
  if (rating.points < 0 || rating.points > kMostPoints) return std::nullopt;
  if (rating.points <= 2) return kLittleLeaguer;
  if (rating.points <= 9) return kMortal;
  return kTitan;
}

std::int32_t dronesValue(bool ticked, std::span<const std::int32_t> machineCode) {
  if (!ticked) return 0;
  // A drone word after END, or past the first kCodeSize words, does not count; empty code gives 2
  // when ticked.
  const std::size_t n = std::min<std::size_t>(machineCode.size(), lang::kCodeSize);
  for (std::size_t i = 0; i < n && machineCode[i] != lang::op::End; ++i)
    if (machineCode[i] == lang::reg::Drone) return 1;
  return 2;
}

}  // namespace brakmor::hardware
