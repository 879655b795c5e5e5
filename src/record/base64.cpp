/*
 * Turns bytes into padded base64 text and back, three bytes to four characters, using one alphabet
 * for both directions. A text with a wrong length, character or padding yields nothing, not a
 * partial result.
 */
#include "record/base64.h"

#include <array>

namespace brakmor::record {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet, "=" included, map to -1, so a stray "=" fails the same test as
// a foreign character.
constexpr std::array<int, 256> decodingTable() {
  std::array<int, 256> table{};
  for (int& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

}  // namespace

std::string toBase64(const robotfile::Bytes& bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // The bytes fill a 24-bit group from the top: the single byte 0x4D gives 0x4D0000, whose first
    // two sextets are 19 and 16, hence "TQ==".
    std::uint32_t n = std::uint32_t{bytes[i]} << 16;
    if (left > 1) n |= std::uint32_t{bytes[i + 1]} << 8;
    if (left > 2) n |= bytes[i + 2];
    text += kAlphabet[(n >> 18) & 63];
    text += kAlphabet[(n >> 12) & 63];
    text += left > 1 ? kAlphabet[(n >> 6) & 63] : '=';
    text += left > 2 ? kAlphabet[n & 63] : '=';
  }
  return text;
}

std::optional<robotfile::Bytes> fromBase64(std::string_view text) {
  static constexpr std::array<int, 256> kValue = decodingTable();
  if (text.size() % 4 != 0) return std::nullopt;
  robotfile::Bytes bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only in the last group and shortens the lookup to the characters that carry
    // data.
    const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    if (padding == 1 && text[i + 2] == '=') return std::nullopt;  // "x=x=" is no padding
    std::uint32_t n = 0;
    for (int j = 0; j < 4 - padding; ++j) {
      const int v = kValue[static_cast<unsigned char>(text[i + static_cast<std::size_t>(j)])];
      if (v < 0) return std::nullopt;
      n |= static_cast<std::uint32_t>(v) << (18 - 6 * j);
    }
    bytes.push_back(static_cast<std::uint8_t>(n >> 16));
    if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(n));
  }
  return bytes;
}

}  // namespace brakmor::record
