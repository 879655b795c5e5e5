#pragma once
// PNG files (8-bit RGBA, not interlaced) for the desktop icons. The image data is stored in
// uncompressed deflate blocks: icons are small, and the format needs no compressor for it.

#include <cstdint>
#include <vector>

#include "byte_sink.h"
#include "image.h"

namespace brakmor::miscdata {

// `opacity` holds one value per pixel (0 transparent, 255 opaque), row by row.
Bytes pngBytes(const Image& picture, const std::vector<std::uint8_t>& opacity);

// The CRC-32 of PNG chunks (and of zip, gzip): reflected polynomial 0xEDB88320.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace brakmor::miscdata
