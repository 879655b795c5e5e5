#include "record/icon_picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace brakmor::record {

namespace {

// The picture in the bytes, read by the decoder for `format` (any when null). Its size is
// read from the header first: a picture larger than kLargestIconSide either way is refused
// before a single pixel is decoded, and so is one whose decoder cannot tell its size.
QImage boundedPicture(const robotfile::Bytes& bytes, const char* format) {
  QByteArray data =
      QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kLargestIconSide || size.height() > kLargestIconSide) return {};
  return reader.read();
}

}  // namespace

QImage iconPicture(const robotfile::Bytes& bytes) {
  if (bytes.empty()) return {};
  if (const auto pixels = readTrueColourIcon(bytes)) {
    QImage picture(kIconSize, kIconSize, QImage::Format_RGB32);
    for (int y = 0; y < kIconSize; ++y)
      for (int x = 0; x < kIconSize; ++x) picture.setPixel(x, y, 0xFF000000u | (*pixels)[static_cast<std::size_t>(y * kIconSize + x)]);
    return picture;
  }
  QImage image = boundedPicture(bytes, "ICO");
  if (image.isNull()) image = boundedPicture(bytes, nullptr);
  if (image.isNull()) return {};
  if (image.size() != QSize(kIconSize, kIconSize)) image = image.scaled(kIconSize, kIconSize);
  QImage flat(kIconSize, kIconSize, QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter(&flat).drawImage(0, 0, image);
  return flat;
}

}  // namespace brakmor::record
