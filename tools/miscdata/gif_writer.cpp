#include "gif_writer.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace brakmor::miscdata {
namespace {

// Codes start at 9 bits for 8-bit pixels. A decoder widens them once its table reaches 512
// entries; the encoder starts a new table before then, so every code stays 9 bits wide. The
// limit keeps a small margin for decoders that count one entry ahead.
constexpr int kMinCodeSize = 8;
constexpr int kCodeBits = kMinCodeSize + 1;
constexpr int kClear = 1 << kMinCodeSize;
constexpr int kEnd = kClear + 1;
constexpr int kFirstEntry = kClear + 2;
constexpr int kEntryLimit = (1 << kCodeBits) - 2;

class CodeWriter {
 public:
  void put(int code) {
    pending_ |= static_cast<std::uint32_t>(code) << bits_;
    bits_ += kCodeBits;
    while (bits_ >= 8) {
      putU8(bytes_, pending_ & 0xFF);
      pending_ >>= 8;
      bits_ -= 8;
    }
  }
  Bytes finish() {
    if (bits_ > 0) putU8(bytes_, pending_ & 0xFF);
    return std::move(bytes_);
  }

 private:
  Bytes bytes_;
  std::uint32_t pending_ = 0;
  int bits_ = 0;
};

Bytes lzw(const std::vector<std::uint8_t>& indices) {
  CodeWriter out;
  std::unordered_map<std::uint32_t, int> table;  // (prefix code << 8 | next index) -> code
  int next = kFirstEntry;
  out.put(kClear);
  int prefix = indices.front();
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const std::uint32_t key = static_cast<std::uint32_t>(prefix) << 8 | indices[i];
    if (auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    out.put(prefix);
    if (next < kEntryLimit) {
      table.emplace(key, next++);
    } else {
      out.put(kClear);
      table.clear();
      next = kFirstEntry;
    }
    prefix = indices[i];
  }
  out.put(prefix);
  out.put(kEnd);
  return out.finish();
}

}  // namespace

Bytes writeGif(const Image& image, std::optional<Rgb> transparent) {
  if (image.pixels.empty()) throw std::invalid_argument("empty picture");

  std::vector<Rgb> palette;
  std::vector<std::uint8_t> indices;
  indices.reserve(image.pixels.size());
  for (const Rgb& p : image.pixels) {
    std::size_t i = 0;
    while (i < palette.size() && !(palette[i] == p)) ++i;
    if (i == palette.size()) {
      if (palette.size() == 256) throw std::invalid_argument("more than 256 colours");
      palette.push_back(p);
    }
    indices.push_back(static_cast<std::uint8_t>(i));
  }
  const std::size_t colours = palette.size();
  int sizeField = 0;  // the table holds 2^(sizeField+1) entries
  while ((2u << sizeField) < palette.size()) ++sizeField;
  palette.resize(2u << sizeField);

  Bytes out;
  putText(out, "GIF89a");
  putU16(out, image.width);
  putU16(out, image.height);
  putU8(out, 0x80 | 0x70 | sizeField);  // global table, 8-bit colour resolution
  putU8(out, 0);                        // background index
  putU8(out, 0);                        // square pixels
  for (const Rgb& c : palette) {
    putU8(out, c.r);
    putU8(out, c.g);
    putU8(out, c.b);
  }

  if (transparent) {
    std::size_t key = 0;
    while (key < colours && !(palette[key] == *transparent)) ++key;
    if (key < colours) {
      putU8(out, 0x21);  // graphic control extension
      putU8(out, 0xF9);
      putU8(out, 4);
      putU8(out, 0x01);  // transparent index given
      putU16(out, 0);    // no delay
      putU8(out, key);
      putU8(out, 0);
    }
  }

  putU8(out, 0x2C);  // image descriptor
  putU16(out, 0);
  putU16(out, 0);
  putU16(out, image.width);
  putU16(out, image.height);
  putU8(out, 0);  // no local table, not interlaced

  putU8(out, kMinCodeSize);
  const Bytes data = lzw(indices);
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    putU8(out, n);
    out.insert(out.end(), data.begin() + at, data.begin() + at + n);
  }
  putU8(out, 0);     // end of image data
  putU8(out, 0x3B);  // trailer
  return out;
}

}  // namespace brakmor::miscdata
