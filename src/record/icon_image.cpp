/*
 * Turns a 32 x 32 picture into the bytes of a Windows icon with 24-bit pixels and a one-bit mask,
 * and reads such icons back. writtenIcon first marks the surrounding white with a key colour, then
 * writes directory, bitmap header, colour table, pixels and mask in that order. readTrueColourIcon
 * must prove the sizes before it reads, because le() checks no bounds.
 */
#include "record/icon_image.h"

namespace brakmor::record {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kTransparentKey = 0xFFC080;  // marks the surround until the mask is written

// Low byte first: 0x0CAC is written as AC, 0C.
void put16(robotfile::Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(robotfile::Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Starts at the highest byte, so 18 00 gives 0x0018, or 24. The caller makes sure the bytes exist.
std::uint32_t le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

}  // namespace

robotfile::Bytes writtenIcon(IconPixels picture) {
  auto at = [&](int x, int y) -> std::uint32_t& { return picture[static_cast<std::size_t>(y * kIconSide + x)]; };
  auto surround = [&](int x, int y) { return at(x, y) == kWhite || at(x, y) == kTransparentKey; };
  constexpr int last = kIconSide - 1;
  // Rows from both ends over pure white, then columns over white and what the rows marked.
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide && at(x, y) == kWhite; ++x) at(x, y) = kTransparentKey;
    for (int x = last; x >= 0 && at(x, y) == kWhite; --x) at(x, y) = kTransparentKey;
  }
  for (int x = 0; x < kIconSide; ++x) {
    // The columns must pass over the key colour, or they would stop at once where the rows marked
    // the edge. Scans are straight, so white reached only round a bend stays white.
    for (int y = 0; y < kIconSide && surround(x, y); ++y) at(x, y) = kTransparentKey;
    for (int y = last; y >= 0 && surround(x, y); --y) at(x, y) = kTransparentKey;
  }

  robotfile::Bytes out;
  out.reserve(kWrittenIconSize);
  // Icon directory with its one entry.
  put16(out, 0);
  put16(out, 1);
  put16(out, 1);
  out.insert(out.end(), {kIconSide, kIconSide, 0, 0});
  put16(out, 0);
  put16(out, 0);
  // 3244 bytes follow the 22 of the directory: 40 header, 4 colour table, 3072 pixels, 128 mask.
  put32(out, kWrittenIconSize - 22);
  put32(out, 22);
  // Bitmap header: colour image and mask stacked, 24 bits per pixel.
  for (const std::uint32_t v : {40u, 32u, 64u}) put32(out, v);
  put16(out, 1);
  put16(out, 24);
  // The 1 lands at byte 32 of the header, where readTrueColourIcon finds how many table entries to
  // skip.
  for (const std::uint32_t v : {0u, 1153u, 0u, 0u, 1u, 0u}) put32(out, v);
  out.insert(out.end(), 4, ' ');  // the one colour-table entry
  for (int y = last; y >= 0; --y) {
    for (int x = 0; x < kIconSide; ++x) {
      // Transparent pixels are black because Windows combines them with the background by XOR.
      const std::uint32_t p = at(x, y) == kTransparentKey ? 0 : at(x, y);
      out.insert(out.end(), {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                             static_cast<std::uint8_t>(p >> 16)});
    }
  }
  for (int y = last; y >= 0; --y) {
    for (int byte = 0; byte < kIconSide / 8; ++byte) {
      std::uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (at(byte * 8 + bit, y) == kTransparentKey) bits |= static_cast<std::uint8_t>(0x80 >> bit);
      out.push_back(bits);
    }
  }
  return out;
}

std::optional<IconPixels> readTrueColourIcon(std::span<const std::uint8_t> icon) {
  constexpr std::size_t kDirectory = 6 + 16;
  constexpr std::size_t kPixelBytes = kIconSide * kIconSide * 3;
  constexpr std::size_t kMaskBytes = kIconSide * kIconSide / 8;
  if (icon.size() < kDirectory || le(icon, 2, 2) != 1 || le(icon, 4, 2) < 1) return std::nullopt;
  const std::size_t header = le(icon, 18, 4);
  // Compared before subtracting, as the unsigned difference would wrap.
  if (header > icon.size() || icon.size() - header < 40) return std::nullopt;
  const std::size_t headerSize = le(icon, header, 4);
  const std::size_t colours = le(icon, header + 32, 4);
  if (le(icon, header + 4, 4) != kIconSide || le(icon, header + 8, 4) != 2 * kIconSide ||
      le(icon, header + 14, 2) != 24 || le(icon, header + 16, 4) != 0 || headerSize < 40 || colours > 256)
    return std::nullopt;
  // For an icon from writtenIcon: 22 + 40 + 4 = 66, the mask at 3138, the end at 3266.
  const std::size_t pixels = header + headerSize + colours * 4;
  if (pixels > icon.size() || icon.size() - pixels < kPixelBytes + kMaskBytes) return std::nullopt;
  const std::size_t mask = pixels + kPixelBytes;

  IconPixels out;
  for (int y = 0; y < kIconSide; ++y) {
    const std::size_t row = static_cast<std::size_t>(kIconSide - 1 - y);  // bottom row first
    for (int x = 0; x < kIconSide; ++x) {
      const auto column = static_cast<std::size_t>(x);
      // The leftmost pixel is the top bit: x = 10 is byte 1, shifted by 5.
      const bool transparent = (icon[mask + row * 4 + column / 8] >> (7 - column % 8)) & 1;
      out[static_cast<std::size_t>(y * kIconSide + x)] =
          transparent ? kWhite : le(icon, pixels + (row * kIconSide + column) * 3, 3);
    }
  }
  return out;
}

}  // namespace brakmor::record
