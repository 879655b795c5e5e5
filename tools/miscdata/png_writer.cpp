/*
 * Builds a PNG in memory from a picture and a separate opacity list. pngBytes interleaves both
 * into RGBA rows, storedZlib wraps the rows without compressing them, and putChunk frames each
 * part with its length and checksum.
 */
#include "png_writer.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace brakmor::miscdata {

namespace {

void putU32BigEndian(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) putU8(out, (v >> shift) & 0xFF);
}

// The length counts the data alone, while the checksum covers type and data. The start is kept as
// an offset because appending may move the buffer.
void putChunk(Bytes& out, std::string_view type, const Bytes& data) {
  putU32BigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  putText(out, type);
  out.insert(out.end(), data.begin(), data.end());
  putU32BigEndian(out, crc32(out.data() + typeAt, out.size() - typeAt));
}

// A zlib stream of stored blocks: no compression, but a valid stream for every decoder.
Bytes storedZlib(const Bytes& raw) {
  Bytes out{0x78, 0x01};
  std::size_t at = 0;
  // Looping at least once gives empty input its final block too. A block holds at most 65535
  // bytes: a 256 × 256 picture has 256 * 1025 = 262400 raw bytes and takes five, the last with
  // 260.
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - at, 0xFFFF);
    putU8(out, at + length == raw.size() ? 1 : 0);
    putU16(out, static_cast<unsigned>(length));
    // The length is repeated with its bits inverted, as stored blocks require.
    putU16(out, static_cast<unsigned>(~length & 0xFFFF));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  std::uint32_t a = 1, b = 0;  // Adler-32
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  putU32BigEndian(out, (b << 16) | a);
  return out;
}

}  // namespace

// Handles a byte at a time through a table built on the first call. Inverting on entry and exit
// lets an earlier result be passed as `crc` to continue over more data.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

Bytes pngBytes(const Image& picture, const std::vector<std::uint8_t>& opacity) {
  // Checked up front because the loop below indexes opacity by pixel position.
  if (opacity.size() != picture.pixels.size()) throw std::invalid_argument("one opacity value per pixel");
  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putU32BigEndian(header, static_cast<std::uint32_t>(picture.width));
  putU32BigEndian(header, static_cast<std::uint32_t>(picture.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, not interlaced
  putChunk(out, "IHDR", header);

  Bytes raw;
  raw.reserve(static_cast<std::size_t>(picture.height) * (1 + 4 * static_cast<std::size_t>(picture.width)));
  for (int y = 0; y < picture.height; ++y) {
    putU8(raw, 0);  // no filter on this row
    for (int x = 0; x < picture.width; ++x) {
      const Rgb& c = picture.at(x, y);
      raw.insert(raw.end(), {c.r, c.g, c.b, opacity[static_cast<std::size_t>(y) * picture.width + x]});
    }
  }
  putChunk(out, "IDAT", storedZlib(raw));
  putChunk(out, "IEND", {});
  return out;
}

}  // namespace brakmor::miscdata
