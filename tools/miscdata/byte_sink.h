#pragma once
// Little-endian byte output shared by the file writers.

#include <cstdint>
#include <string_view>
#include <vector>

namespace brakmor::miscdata {

using Bytes = std::vector<std::uint8_t>;

inline void putU8(Bytes& out, unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); }

inline void putU16(Bytes& out, unsigned v) {
  putU8(out, v & 0xFF);
  putU8(out, (v >> 8) & 0xFF);
}

inline void putU32(Bytes& out, std::uint32_t v) {
  putU16(out, v & 0xFFFF);
  putU16(out, v >> 16);
}

// Byte by byte: g++ 12 reports a false overflow for a range insert here.
inline void putText(Bytes& out, std::string_view text) {
  for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace brakmor::miscdata
