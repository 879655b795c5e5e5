#pragma once
// The Icon Factory's picture services through Qt: the system clipboard and Qt's picture
// decoders.

#include <QImage>

#include "app/workshop/icon_factory.h"

namespace brakmor::ui {

class QtPicturePort : public app::PicturePort {
 public:
  bool clipboardHoldsData() const override;
  std::optional<record::IconPixels> clipboardPicture() override;
  void copyToClipboard(const robotfile::Bytes& icon) override;
  std::optional<record::IconPixels> decodePicture(const robotfile::Bytes& file, const std::string& extension) override;
};

// `picture` drawn at the top left of a white 32 x 32 picture.
record::IconPixels iconPixels(const QImage& picture);

}  // namespace brakmor::ui
