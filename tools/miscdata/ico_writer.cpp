#include "ico_writer.h"

namespace brakmor::miscdata {

Bytes writeIco(const Image& image) {
  constexpr std::uint32_t kDirectorySize = 6 + 16;
  constexpr std::uint32_t kInfoSize = 40;
  const std::uint32_t colourSize = image.width * image.height * 4;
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

  putU32(out, kInfoSize);
  putU32(out, image.width);
  putU32(out, image.height * 2);  // the colour image and the mask, stacked
  putU16(out, 1);
  putU16(out, 32);
  putU32(out, 0);  // BI_RGB
  putU32(out, imageSize);
  putU32(out, 0);
  putU32(out, 0);
  putU32(out, 0);
  putU32(out, 0);

  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      putU8(out, p.b);
      putU8(out, p.g);
      putU8(out, p.r);
      putU8(out, 0xFF);
    }
  }
  out.insert(out.end(), maskSize, 0);  // every pixel opaque
  return out;
}

}  // namespace brakmor::miscdata
