#pragma once
// Icons as pixels: the 32 x 32 true-colour icon a paste writes into a robot file, and
// reading such icons back. Qt's icon decoder misplaces the pixels of these icons (it skips
// the colour-table entry they declare) and ignores the mask of every true-colour icon, so
// the game reads them itself; other icons go to the platform's decoder.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "robotfile/robot_file.h"

namespace brakmor::record {

inline constexpr int kIconSide = 32;
// A 32 x 32 picture, top row first, each pixel 0xRRGGBB.
using IconPixels = std::array<std::uint32_t, kIconSide * kIconSide>;
inline constexpr std::size_t kWrittenIconSize = 3266;

// The icon bytes a paste makes: the white that surrounds the drawing, reached from the
// picture's edges, becomes transparent; white enclosed by the drawing stays.
robotfile::Bytes writtenIcon(IconPixels picture);

// A 32 x 32 icon of 24 bits per pixel (any colour-table length), transparent pixels
// white; nothing for every other kind of icon, or bytes that do not hold one whole.
std::optional<IconPixels> readTrueColourIcon(std::span<const std::uint8_t> icon);

}  // namespace brakmor::record
