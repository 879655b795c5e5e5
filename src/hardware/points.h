#pragma once
// What hardware costs: points per choice, the class a total puts a robot in, and the
// Drones value that tells whether a program names DRONE'.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "hardware/hardware_spec.h"

namespace brakmor::hardware {

inline constexpr int kMostPoints = 23;

// The points of a hardware choice, or why there are none: a value beyond what the store offers
// (the "Australian Ruler"), or a value between the offered ones.
struct HardwareRating {
  enum class Kind { Points, OutOfList, AboveList };
  Kind kind = Kind::Points;
  int points = 0;  // 0..23 when kind is Points
};

HardwareRating rateHardware(const HardwareSpec& hw);

// The point display: the total, "?" between offered values, or "23", a carriage return,
// two no-break spaces and ">" beyond them (Windows-1252 bytes).
std::string pointsText(const HardwareRating& rating);

// The class of a rating; nothing when the display keeps the class it showed before
// (a value between offered ones, or a total outside 0..23).
std::optional<std::string> hardwareClass(const HardwareRating& rating);

// Class names.
inline constexpr const char* kLittleLeaguer = "Little Leaguer";
inline constexpr const char* kMortal = "Mortal";
inline constexpr const char* kTitan = "Titan";
inline constexpr const char* kAustralianRuler = "Australian Ruler";

// The values the Hardware Store offers for a field, in the order it shows them (for the
// weapons: unticked, ticked).
std::span<const std::int32_t> offeredValues(std::int32_t HardwareSpec::*field);

// The stored Drones value when the box is ticked: 1 if the machine code names DRONE'
// before its END (within 5000 words), else 2 (bought but idle). Unticked is 0.
std::int32_t dronesValue(bool ticked, std::span<const std::int32_t> machineCode);

}  // namespace brakmor::hardware
