#pragma once
// What .bmp files and .ico images share: the 40-byte BITMAPINFOHEADER and pixel rows
// stored bottom row first in blue, green, red (and alpha) order.

#include "byte_sink.h"
#include "image.h"

namespace brakmor::miscdata {

// `height` as stored: an icon stores its colour image and mask stacked, twice the height.
inline void putBitmapInfo(Bytes& out, std::uint32_t width, std::uint32_t height, unsigned bitsPerPixel,
                          std::uint32_t dataSize, std::uint32_t pixelsPerMetre) {
  putU32(out, 40);
  putU32(out, width);
  putU32(out, height);  // positive: bottom row first
  putU16(out, 1);       // planes
  putU16(out, bitsPerPixel);
  putU32(out, 0);  // BI_RGB
  putU32(out, dataSize);
  putU32(out, pixelsPerMetre);
  putU32(out, pixelsPerMetre);
  putU32(out, 0);  // no palette
  putU32(out, 0);
}

// Rows padded with zero bytes to `rowSize`; `alpha` adds an opaque fourth byte.
inline void putPixelRows(Bytes& out, const Image& image, bool alpha, std::uint32_t rowSize) {
  for (int y = image.height - 1; y >= 0; --y) {
    std::uint32_t written = 0;
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      putU8(out, p.b);
      putU8(out, p.g);
      putU8(out, p.r);
      if (alpha) putU8(out, 0xFF);
      written += alpha ? 4 : 3;
    }
    for (; written < rowSize; ++written) putU8(out, 0);
  }
}

}  // namespace brakmor::miscdata
