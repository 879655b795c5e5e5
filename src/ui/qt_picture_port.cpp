/*
 * Moves pictures between the clipboard, picture files and the icon's pixel array. Pictures coming
 * in pass through iconPixels whatever their source, so a pasted picture and a decoded file end in
 * the same form.
 */
#include "ui/qt_picture_port.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>

#include "record/icon_picture.h"

namespace brakmor::ui {

// The picture is painted at the top left without scaling: a larger one is cut off, and a smaller
// or transparent one leaves white. Pixels are stored row by row without alpha, so 0xFF123456
// becomes 0x123456.
record::IconPixels iconPixels(const QImage& picture) {
  QImage work(record::kIconSide, record::kIconSide, QImage::Format_RGB32);
  work.fill(Qt::white);
  QPainter(&work).drawImage(0, 0, picture);
  record::IconPixels pixels;
  for (int y = 0; y < record::kIconSide; ++y)
    for (int x = 0; x < record::kIconSide; ++x)
      pixels[static_cast<std::size_t>(y * record::kIconSide + x)] = work.pixel(x, y) & 0xFFFFFFu;
  return pixels;
}

bool QtPicturePort::clipboardHoldsData() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Content of whatever format counts, text included.
  return data && !data->formats().isEmpty();
}

std::optional<record::IconPixels> QtPicturePort::clipboardPicture() {
  const QImage picture = QGuiApplication::clipboard()->image();
  if (picture.isNull()) return std::nullopt;
  return iconPixels(picture);
}

void QtPicturePort::copyToClipboard(const robotfile::Bytes& icon) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setImage(record::iconPicture(icon));
}

std::optional<record::IconPixels> QtPicturePort::decodePicture(const robotfile::Bytes& file,
                                                            const std::string& extension) {
  // The extension includes its dot, so a shorter one names no format; ".BMP" is passed on as
  // "bmp".
  if (extension.size() < 2) return std::nullopt;
  // The array shares the file's bytes without copying them, so they must outlive the reader.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // Only the decoder the name asks for: a file is refused when it is not what its name says.
  QImageReader reader(&buffer, QByteArray::fromStdString(extension.substr(1)).toLower());
  reader.setAutoDetectImageFormat(false);
  const QImage picture = reader.read();  // Qt's allocation limit stops pictures that unpack huge
  if (picture.isNull()) return std::nullopt;
  return iconPixels(picture);
}

}  // namespace brakmor::ui
