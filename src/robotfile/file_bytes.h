#pragma once
// Whole-file reads and writes and little-endian fields, shared by the robot file code.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "robotfile/robot_file.h"

namespace brakmor::robotfile::detail {

// The whole file; refuses files over `cap` bytes before reading them.
Bytes readFileBytes(const std::filesystem::path& file, std::uintmax_t cap = kMaxFileSize);

// Refuses a robot file of `size` bytes, which the reader would refuse: writers that build
// a large file ask before building it.
void requireReadableSize(const std::filesystem::path& file, std::uint64_t size);

// Writes a temporary file beside `file` and renames it over `file` only when every byte
// is written, so a failed write leaves the old file as it was. A read-only file, or one in a
// read-only folder, is refused before anything is written, and so is content larger than
// a robot file may be. A file with other names (hard links) is written in place instead,
// so that every name sees the new robot.
void replaceFile(const std::filesystem::path& file, std::span<const std::uint8_t> content);

// The file a path names once symbolic links are followed: a write goes there, so that a link
// stays a link.
std::filesystem::path linkTarget(const std::filesystem::path& file);

// A new name beside `file` for a temporary file, ".NAME.tmp-PID-RANDOM": a later robot write
// in the folder removes those of writers that were killed.
std::filesystem::path temporaryBeside(const std::filesystem::path& file);

// Callers check the offset against the size first; these only read and write.
inline std::uint8_t getU8(std::span<const std::uint8_t> b, std::size_t at) { return b[at]; }
inline std::int16_t getI16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
}
inline std::int32_t getI32(std::span<const std::uint8_t> b, std::size_t at) {
  const std::uint32_t v = static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                          (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                          (static_cast<std::uint32_t>(b[at + 3]) << 24);
  return static_cast<std::int32_t>(v);
}
inline void putI16(std::span<std::uint8_t> b, std::size_t at, std::int16_t value) {
  const auto v = static_cast<std::uint16_t>(value);
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putI32(std::span<std::uint8_t> b, std::size_t at, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace brakmor::robotfile::detail
