#pragma once
// Windows icons holding one opaque 32-bit image. The arena ANDs icons onto a white field, so
// white serves as the background and the AND mask stays all clear.

#include "byte_sink.h"
#include "image.h"

namespace brakmor::miscdata {

Bytes writeIco(const Image& image);

}  // namespace brakmor::miscdata
