/*
 * Encodes an image as a complete bitmap file in memory: file header, info header, then the pixel
 * rows.
 */
#include "bmp_writer.h"

#include "bitmap_data.h"

namespace brakmor::miscdata {

Bytes writeBmp(const Image& image) {
  constexpr std::uint32_t kHeaderSize = 14 + 40;
  // Width 5 needs 15 bytes: (15 + 3) / 4 * 4 = 16, one byte of padding.
  const std::uint32_t rowSize = (image.width * 3 + 3) / 4 * 4;  // rows are padded to 4 bytes
  const std::uint32_t dataSize = rowSize * image.height;

  Bytes out;
  out.reserve(kHeaderSize + dataSize);
  putText(out, "BM");
  putU32(out, kHeaderSize + dataSize);
  putU32(out, 0);  // reserved
  putU32(out, kHeaderSize);

  putBitmapInfo(out, image.width, image.height, 24, dataSize, 2835);  // 72 dpi
  putPixelRows(out, image, false, rowSize);
  return out;
}

}  // namespace brakmor::miscdata
