#pragma once
// Uncompressed 24-bit Windows bitmaps.

#include "byte_sink.h"
#include "image.h"

namespace brakmor::miscdata {

Bytes writeBmp(const Image& image);

}  // namespace brakmor::miscdata
