/*
 * Assembles the icon in memory from front to back: directory, its one entry, bitmap header, colour
 * rows, then the mask. Sizes are worked out first because the entry states them before the data
 * follows.
 */
#include "ico_writer.h"

#include "bitmap_data.h"

namespace brakmor::miscdata {

Bytes writeIco(const Image& image) {
  constexpr std::uint32_t kDirectorySize = 6 + 16;
  constexpr std::uint32_t kInfoSize = 40;
  const std::uint32_t colourSize = image.width * image.height * 4;
  // One mask bit per pixel, each row rounded up to four bytes: width 32 takes 4, width 33 takes 8.
  const std::uint32_t maskRowSize = (image.width + 31) / 32 * 4;
  const std::uint32_t maskSize = maskRowSize * image.height;
  const std::uint32_t imageSize = colourSize + maskSize;

  Bytes out;
  putU16(out, 0);  // reserved
  putU16(out, 1);  // icon
  putU16(out, 1);  // one image
  putU8(out, image.width);
  putU8(out, image.height);
  putU8(out, 0);  // no palette
  putU8(out, 0);
  putU16(out, 1);  // planes
  putU16(out, 32);
  putU32(out, kInfoSize + imageSize);
  putU32(out, kDirectorySize);

  putBitmapInfo(out, image.width, image.height * 2, 32, imageSize, 0);  // colour image and mask, stacked
  putPixelRows(out, image, true, image.width * 4);
  out.insert(out.end(), maskSize, 0);  // every pixel opaque
  return out;
}

}  // namespace brakmor::miscdata
