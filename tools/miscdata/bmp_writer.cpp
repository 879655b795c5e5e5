#include "bmp_writer.h"

namespace brakmor::miscdata {

Bytes writeBmp(const Image& image) {
  constexpr std::uint32_t kHeaderSize = 14 + 40;
  const std::uint32_t rowSize = (image.width * 3 + 3) / 4 * 4;  // rows are padded to 4 bytes
  const std::uint32_t dataSize = rowSize * image.height;

  Bytes out;
  out.reserve(kHeaderSize + dataSize);
  putText(out, "BM");
  putU32(out, kHeaderSize + dataSize);
  putU32(out, 0);  // reserved
  putU32(out, kHeaderSize);

  putU32(out, 40);
  putU32(out, image.width);
  putU32(out, image.height);  // positive: bottom row first
  putU16(out, 1);             // planes
  putU16(out, 24);
  putU32(out, 0);  // BI_RGB
  putU32(out, dataSize);
  putU32(out, 2835);  // 72 dpi
  putU32(out, 2835);
  putU32(out, 0);
  putU32(out, 0);

  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      putU8(out, p.b);
      putU8(out, p.g);
      putU8(out, p.r);
    }
    for (std::uint32_t pad = image.width * 3; pad < rowSize; ++pad) putU8(out, 0);
  }
  return out;
}

}  // namespace brakmor::miscdata
