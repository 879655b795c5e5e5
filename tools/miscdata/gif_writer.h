#pragma once
// GIF89a pictures with a global palette of the picture's own colours and LZW-coded pixels.

#include <optional>

#include "byte_sink.h"
#include "image.h"

namespace brakmor::miscdata {

// The palette lists the colours in order of first appearance (row by row), so the same
// picture always gives the same bytes. At most 256 colours. `transparent`, when given and
// present in the picture, is marked as the transparent colour.
Bytes writeGif(const Image& image, std::optional<Rgb> transparent = std::nullopt);

}  // namespace brakmor::miscdata
