/*
 * Turns an icon's bytes into an opaque square picture, or a null image when they are empty or
 * cannot be decoded. The true-colour reader is tried first, then Qt's ICO decoder, then Qt's own
 * detection of the format.
 */
#include "ui/icon_picture.h"

#include <QPainter>

namespace brakmor::ui {

QImage iconPicture(const robotfile::Bytes& bytes) {
  if (bytes.empty()) return {};
  if (const auto pixels = app::readTrueColourIcon(bytes)) {
    QImage picture(kIconSize, kIconSize, QImage::Format_RGB32);
    for (int y = 0; y < kIconSize; ++y)
      for (int x = 0; x < kIconSize; ++x) picture.setPixel(x, y, 0xFF000000u | (*pixels)[static_cast<std::size_t>(y * kIconSize + x)]);
    return picture;
  }
  QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "ICO");
  if (image.isNull()) image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
  if (image.isNull()) return {};
  if (image.size() != QSize(kIconSize, kIconSize)) image = image.scaled(kIconSize, kIconSize);
  QImage flat(kIconSize, kIconSize, QImage::Format_RGB32);
  // Transparent parts of the icon show this white.
  flat.fill(Qt::white);
  QPainter(&flat).drawImage(0, 0, image);
  return flat;
}

}  // namespace brakmor::ui
