// The generated miscdata folder: every file is there, well formed for its kind, decodes to the
// picture the generator drew, and holds the same bytes as a fresh run of the generator.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assets.h"
#include "gif_writer.h"
#include "pictures.h"

namespace brakmor::miscdata {

// GoogleTest finds this overload by argument-dependent lookup, which is why it stands outside the
// anonymous namespace. Widening each channel to int makes the stream write a number instead of a
// character.
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}

// Names the size and the first differing pixel rather than dumping whole pictures.
void PrintTo(const Image& image, std::ostream* os) { *os << image.width << "x" << image.height << " picture"; }

namespace {

// Sizes are compared first, so that the loops can use the same coordinates in both pictures. The
// scan runs row by row from the top and stops at the first difference; returning an
// AssertionResult puts that pixel into the message of the calling EXPECT_TRUE.
testing::AssertionResult samePicture(const Image& got, const Image& drawn) {
  if (got.width != drawn.width || got.height != drawn.height)
    return testing::AssertionFailure() << got.width << "x" << got.height << " instead of " << drawn.width << "x"
                                       << drawn.height;
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) {
      if (!(got.at(x, y) == drawn.at(x, y)))
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << testing::PrintToString(got.at(x, y))
                                           << ", drawn " << testing::PrintToString(drawn.at(x, y));
    }
  }
  return testing::AssertionSuccess();
}

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty result rather than an error, so callers check the
// size before they read fields by index.
Bytes readFile(const std::string& name) {
  std::ifstream in(fs::path(BRAKMOR_MISCDATA_DIR) / name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian: the bytes 0x22 0x56 give 0x5622, or 22050. Reading through at() turns a truncated
// file into an exception, which fails the test, instead of a read past the end.
unsigned u16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }
// A range that runs past the end gives an empty string, so a comparison with an expected tag fails
// without touching memory outside the file.
std::string text(const Bytes& b, std::size_t at, std::size_t n) {
  return at + n <= b.size() ? std::string(b.begin() + at, b.begin() + at + n) : std::string();
}

// The order matters: the icon test finds slot n without shield at index 2 * (n - 1) and with
// shield right after it. "3#1.ico", for example, is at index 5.
std::vector<std::string> slotIconNames() {
  std::vector<std::string> names;
  for (int slot = 1; slot <= 6; ++slot)
    for (int shield = 0; shield <= 1; ++shield) names.push_back(std::to_string(slot) + "#" + std::to_string(shield) + ".ico");
  return names;
}

// Bottom-up rows of 3 (BGR) or 4 (BGRA) bytes, each row padded to 4 bytes.
Image bottomUpPixels(const Bytes& b, std::size_t at, int width, int height, int bytesPerPixel) {
  Image image(width, height);
  // Rounds the row length up to a multiple of 4. A row of 33 pixels at 3 bytes has 99 bytes and
  // takes 100; at 4 bytes per pixel there is no padding.
  const std::size_t row = (width * bytesPerPixel + 3) / 4 * 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The stored rows start at the bottom, so y = 0 is read from the last one: row 31 of a
      // picture 32 high. A fourth byte, if there is one, is stepped over and left to the caller to
      // check.
      const std::size_t p = at + (height - 1 - y) * row + x * bytesPerPixel;
      image.at(x, y) = {b.at(p + 2), b.at(p + 1), b.at(p)};
    }
  }
  return image;
}

// What the tests need from a GIF. `transparent` stays empty when no extension flags a transparent
// colour, and `widestCode` is the largest code width in bits that was read, which shows how far
// the code table was allowed to grow.
struct DecodedGif {
  Image image;
  std::optional<Rgb> transparent;
  int widestCode = 0;
};

// A plain GIF reader: global palette, extensions skipped but for transparency, one image,
// and LZW codes that widen as the table grows, as any decoder does.
DecodedGif decodeGif(const Bytes& b) {
  DecodedGif out;
  // The logical screen size serves as the picture size; the size fields in the image descriptor
  // are skipped along with the rest of it.
  const int width = u16(b, 6), height = u16(b, 8);
  std::size_t at = 13;
  std::vector<Rgb> palette;
  // The low three bits give the palette length as a power of two: 7 means 2 << 7 = 256 entries, or
  // 768 bytes. `at` ends up behind the palette, where the extensions or the image follow.
  if (b.at(10) & 0x80) {
    for (int i = 0; i < 2 << (b.at(10) & 7); ++i, at += 3) palette.push_back({b.at(at), b.at(at + 1), b.at(at + 2)});
  }
  // Walks a chain of length-prefixed blocks up to the zero length that ends it and leaves `at`
  // just past that zero. With a null pointer the contents are skipped, which is how extensions are
  // passed over.
  auto subBlocks = [&](Bytes* data) {
    for (std::size_t n = b.at(at++); n != 0; n = b.at(at++)) {
      if (data) data->insert(data->end(), b.begin() + at, b.begin() + at + n);
      at += n;
    }
  };
  std::optional<int> transparentIndex;
  while (b.at(at) == 0x21) {
    // In a graphic control extension, bit 0 of the flags at offset 3 says whether the colour index
    // at offset 6 is to be used as transparent.
    if (b.at(at + 1) == 0xF9 && (b.at(at + 3) & 1)) transparentIndex = b.at(at + 6);
    at += 2;
    subBlocks(nullptr);
  }
  // EXPECT is used throughout this function because the ASSERT macros need a function returning
  // void.
  EXPECT_EQ(b.at(at), 0x2C) << "image descriptor";
  EXPECT_EQ(b.at(at + 9), 0) << "no local palette, not interlaced";
  at += 10;
  const int minCodeSize = b.at(at++);
  Bytes data;
  subBlocks(&data);
  EXPECT_EQ(at, b.size() - 1) << "only the trailer after the image";

  // With a minimum code size of 8, codes 0 to 255 are colours, 256 clears the table, 257 ends the
  // data, and reading starts with 9 bits.
  const int clear = 1 << minCodeSize, end = clear + 1;
  std::vector<Bytes> table;
  int width_bits = 0;
  auto reset = [&] {
    // The clear and end codes get empty placeholder entries, so that table.size() is the number of
    // the next code to be defined.
    table.assign(clear + 2, {});
    for (int i = 0; i < clear; ++i) table[i] = {static_cast<std::uint8_t>(i)};
    width_bits = minCodeSize + 1;
  };
  reset();
  std::size_t bit = 0;
  Bytes indices;
  int prev = -1;
  for (;;) {
    // Checked before the bits are taken, since the loop below indexes `data` without a bounds
    // check.
    if (bit + width_bits > data.size() * 8) {
      ADD_FAILURE() << "image data ends without the end code";
      break;
    }
    int code = 0;
    // Codes are packed from the lowest bit of each byte upwards and may straddle bytes, so they
    // are collected bit by bit.
    for (int i = 0; i < width_bits; ++i, ++bit) code |= (data[bit / 8] >> (bit % 8) & 1) << i;
    out.widestCode = std::max(out.widestCode, width_bits);
    if (code == clear) {
      reset();
      // The first code after a clear has no predecessor and therefore must not add a table entry.
      prev = -1;
      continue;
    }
    if (code == end) break;
    Bytes entry;
    if (code < static_cast<int>(table.size()) && (code < clear || code > end)) {
      entry = table[code];
    } else if (code == static_cast<int>(table.size()) && prev >= 0) {
      // The code may name the very entry this step is about to define. It then stands for the
      // previous string plus that string's own first index: after a lone A, code 258 means AA.
      entry = table[prev];
      entry.push_back(table[prev][0]);
    } else {
      ADD_FAILURE() << "code " << code << " not in the table";
      break;
    }
    indices.insert(indices.end(), entry.begin(), entry.end());
    // A full table of 4096 entries is kept as it is. Otherwise the new entry is the previous
    // string plus the first index of the current one, and once 512 entries exist the next code is
    // read with 10 bits, up to the limit of 12.
    if (prev >= 0 && table.size() < 4096) {
      Bytes added = table[prev];
      added.push_back(entry[0]);
      table.push_back(added);
      if (table.size() == (1u << width_bits) && width_bits < 12) ++width_bits;
    }
    prev = code;
  }

  EXPECT_EQ(indices.size(), static_cast<std::size_t>(width) * height);
  out.image = Image(width, height);
  // The smaller of the two sizes bounds the copy, so a wrong pixel count is reported by the check
  // above and does not overrun the picture.
  for (std::size_t i = 0; i < std::min(indices.size(), out.image.pixels.size()); ++i)
    out.image.pixels[i] = palette.at(indices[i]);
  if (transparentIndex) out.transparent = palette.at(*transparentIndex);
  return out;
}

TEST(MiscdataFolder, HoldsEveryFileTheGeneratorMakesWithTheSameBytes) {
  std::set<std::string> expected;
  for (const std::string& name : slotIconNames()) expected.insert(name);
  for (int icon = 2; icon <= 9; ++icon) expected.insert("NoIcon#" + std::to_string(icon) + ".ico");
  for (const char* d : {"r", "l", "u", "d", "lu", "ld", "ru", "rd"}) expected.insert(std::string("drone") + d + ".bmp");
  for (int rows : {3, 4, 5})
    for (int row = 1; row <= rows; ++row) expected.insert("Control" + std::to_string(rows) + "#" + std::to_string(row) + ".gif");
  expected.insert("Title.bmp");
  for (const char* s : {"Gun", "Missile", "Hellbore", "Mine", "Laser", "Drone", "Nukebang", "shothit", "Death",
                        "collision", "Sosumi"})
    expected.insert(std::string(s) + ".wav");

  for (const std::string& name : expected) EXPECT_TRUE(fs::is_regular_file(fs::path(BRAKMOR_MISCDATA_DIR) / name)) << name;

  // A second run in this process must give what the build wrote: nothing depends on the clock,
  // addresses or evaluation order.
  std::set<std::string> made;
  // The bytes are compared inside EXPECT_TRUE so that a mismatch does not print two whole files;
  // the trace names the asset instead.
  for (const Asset& asset : makeAssets()) {
    SCOPED_TRACE(asset.name);
    made.insert(asset.name);
    EXPECT_TRUE(readFile(asset.name) == asset.bytes);
  }
  // Equality of the sets catches a file the generator no longer makes as well as a new one that is
  // not listed above.
  EXPECT_EQ(made, expected);
}

TEST(MiscdataIcons, AreOneOpaque32x32ImageShowingTheDrawing) {
  struct Case {
    std::string name;
    Image drawn;
  };
  std::vector<Case> cases;
  for (int slot = 1; slot <= 6; ++slot) {
    cases.push_back({slotIconNames()[2 * (slot - 1)], slotIcon(slot, false)});
    cases.push_back({slotIconNames()[2 * (slot - 1) + 1], slotIcon(slot, true)});
  }
  for (int icon = 2; icon <= 9; ++icon) cases.push_back({"NoIcon#" + std::to_string(icon) + ".ico", missingIcon(icon)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes b = readFile(c.name);
    // 62 bytes are the 6-byte header, the 16-byte directory entry and the 40-byte bitmap header,
    // so the fixed fields below can be read. The first two also explain the image offset of 22.
    ASSERT_GE(b.size(), 62u);
    EXPECT_EQ(u16(b, 0), 0u);
    EXPECT_EQ(u16(b, 2), 1u) << "type icon";
    EXPECT_EQ(u16(b, 4), 1u) << "one image";
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    EXPECT_EQ(u16(b, 12), 32u) << "bits per pixel";
    const std::uint32_t size = u32(b, 14), offset = u32(b, 18);
    EXPECT_EQ(offset, 22u);
    EXPECT_EQ(offset + size, b.size()) << "image size field";
    ASSERT_EQ(u32(b, offset), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(u32(b, offset + 4), 32u);
    EXPECT_EQ(u32(b, offset + 8), 64u) << "colour rows and mask rows";
    EXPECT_EQ(u16(b, offset + 14), 32u);
    EXPECT_EQ(u32(b, offset + 16), 0u) << "uncompressed";
    EXPECT_EQ(u32(b, offset + 20), size - 40) << "colour image and mask";
    // 40 + 4096 + 128 = 4264 bytes: the header, 32 rows of 128 bytes in colour, and 32 mask rows
    // of 4 bytes at one bit per pixel.
    ASSERT_EQ(size, 40u + 32 * 32 * 4 + 32 * 4);

    EXPECT_TRUE(samePicture(bottomUpPixels(b, offset + 40, 32, 32, 4), c.drawn));
    for (int i = 0; i < 32 * 32; ++i) ASSERT_EQ(b[offset + 40 + i * 4 + 3], 0xFF) << "pixel " << i << " opaque";
    EXPECT_TRUE(std::all_of(b.begin() + offset + 40 + 4096, b.end(), [](std::uint8_t m) { return m == 0; }))
        << "mask clear";
  }
}

TEST(MiscdataIcons, SlotRobotsWearTheirSlotColourOnWhite) {
  for (int slot = 1; slot <= 6; ++slot) {
    SCOPED_TRACE(slot);
    const Image plain = slotIcon(slot, false), shielded = slotIcon(slot, true);
    for (const Image* icon : {&plain, &shielded}) {
      // 64 of the 1024 pixels is a low bar: the colour has to be plainly present, without fixing
      // the exact shape of the drawing.
      EXPECT_GE(std::count(icon->pixels.begin(), icon->pixels.end(), slotColour(slot)), 64);
      for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(icon->at(x, y), kWhite);
    }
    // The shield ring passes left of the treads, on the middle row.
    EXPECT_EQ(plain.at(1, 16), kWhite);
    EXPECT_NE(shielded.at(1, 16), kWhite);
  }
}

TEST(MiscdataBitmaps, AreUncompressed24BitWithTheDrawnPixels) {
  struct Case {
    std::string name;
    Image drawn;
    int dx = 0, dy = 0;  // the drones' direction
  };
  // y grows downwards, so up is -1. The title keeps the direction (0, 0), which exempts it from
  // the arrow check at the end of the loop.
  std::vector<Case> cases = {
      {"droner.bmp", dronePicture(1, 0), 1, 0},     {"dronel.bmp", dronePicture(-1, 0), -1, 0},
      {"droneu.bmp", dronePicture(0, -1), 0, -1},   {"droned.bmp", dronePicture(0, 1), 0, 1},
      {"dronelu.bmp", dronePicture(-1, -1), -1, -1}, {"droneld.bmp", dronePicture(-1, 1), -1, 1},
      {"droneru.bmp", dronePicture(1, -1), 1, -1},  {"dronerd.bmp", dronePicture(1, 1), 1, 1},
      {"Title.bmp", titlePicture()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes b = readFile(c.name);
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(text(b, 0, 2), "BM");
    EXPECT_EQ(u32(b, 2), b.size()) << "file size field";
    const std::uint32_t offset = u32(b, 10);
    EXPECT_EQ(u32(b, 14), 40u);
    const int width = static_cast<int>(u32(b, 18)), height = static_cast<int>(u32(b, 22));
    EXPECT_EQ(width, c.drawn.width);
    EXPECT_EQ(height, c.drawn.height);
    EXPECT_EQ(u16(b, 28), 24u);
    EXPECT_EQ(u32(b, 30), 0u) << "uncompressed";
    // Has to hold before the pixels are read, because the width, height and offset used for that
    // come from the file itself.
    ASSERT_EQ(offset + (width * 3 + 3) / 4 * 4 * height, b.size());
    const Image pixels = bottomUpPixels(b, offset, width, height, 3);
    EXPECT_TRUE(samePicture(pixels, c.drawn));

    if (c.dx == 0 && c.dy == 0) continue;
    // An arrow's weight lies towards its head, and it is symmetric across its shaft.
    double sx = 0, sy = 0, n = 0;
    // Sums the coordinates of the dark pixels, judged by the red channel alone, to find the
    // arrow's centre of gravity.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pixels.at(x, y).r < 128) sx += x, sy += y, ++n;
    ASSERT_GT(n, 0);
    // Measured from the middle of the picture: columns 0 to 31 average 15.5, which is (32 - 1) /
    // 2.0. Multiplying by the direction below makes the shift positive for every heading; for a
    // left arrow, -0.5 * -1 = 0.5.
    const double cx = sx / n - (width - 1) / 2.0, cy = sy / n - (height - 1) / 2.0;
    if (c.dx == 0) EXPECT_NEAR(cx, 0, 1e-9); else EXPECT_GT(cx * c.dx, 0.1);
    if (c.dy == 0) EXPECT_NEAR(cy, 0, 1e-9); else EXPECT_GT(cy * c.dy, 0.1);
  }
}

TEST(MiscdataStoreMarkers, AreGifsThatDecodeToTheDrawnMarker) {
  std::vector<Image> seen;
  for (int rows : {3, 4, 5}) {
    for (int row = 1; row <= rows; ++row) {
      const std::string name = "Control" + std::to_string(rows) + "#" + std::to_string(row) + ".gif";
      SCOPED_TRACE(name);
      const Bytes b = readFile(name);
      ASSERT_GE(b.size(), 20u);
      EXPECT_EQ(text(b, 0, 4), "GIF8");
      EXPECT_EQ(b.back(), 0x3B);
      const DecodedGif gif = decodeGif(b);
      EXPECT_TRUE(samePicture(gif.image, storeMarker(rows, row)));
      // An empty optional compares unequal to any colour, so this also fails when no transparency
      // is flagged.
      EXPECT_EQ(gif.transparent, kStoreMarkerBackground);
      EXPECT_EQ(gif.widestCode, 9);
      EXPECT_EQ(std::count(seen.begin(), seen.end(), gif.image), 0) << "every marker differs";
      seen.push_back(gif.image);
    }
  }
}

// The markers are too small to fill the code table; these pictures run it over many times.
TEST(GifWriter, RestartsTheTableSoCodesStayNineBitsOnLongPictures) {
  Image speckled(97, 61), banded(300, 40);
  std::uint32_t s = 12345;
  for (Rgb& p : speckled.pixels) {
    // The unsigned arithmetic wraps, and the fixed start value gives the same speckles on every
    // run.
    s = s * 1103515245 + 12345;
    const auto v = static_cast<std::uint8_t>(s >> 24);  // up to 256 colours, few repeats
    p = {v, static_cast<std::uint8_t>(v ^ 0x5A), static_cast<std::uint8_t>(255 - v)};
  }
  for (int y = 0; y < banded.height; ++y)
    for (int x = 0; x < banded.width; ++x)  // runs of 7, 128 colours
      banded.at(x, y) = {static_cast<std::uint8_t>(x / 7 % 16 * 16), 0, static_cast<std::uint8_t>(y % 8 * 32)};

  for (const Image* image : {&speckled, &banded}) {
    const DecodedGif gif = decodeGif(writeGif(*image));
    EXPECT_TRUE(samePicture(gif.image, *image));
    // The decoder would switch to 10 bits as soon as its table held 512 entries, so staying at 9
    // shows that a clear code came in time throughout the picture.
    EXPECT_EQ(gif.widestCode, 9);
    EXPECT_FALSE(gif.transparent.has_value());
  }
}

TEST(MiscdataSounds, AreShortMono16BitPcmThatFadeOut) {
  for (const char* name : {"Gun.wav", "Missile.wav", "Hellbore.wav", "Mine.wav", "Laser.wav", "Drone.wav",
                           "Nukebang.wav", "shothit.wav", "Death.wav", "collision.wav", "Sosumi.wav"}) {
    SCOPED_TRACE(name);
    const Bytes b = readFile(name);
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(text(b, 0, 4), "RIFF");
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(text(b, 8, 4), "WAVE");

    std::map<std::string, std::pair<std::size_t, std::size_t>> chunks;  // id -> (start, size)
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
      const std::size_t size = u32(b, at + 4);
      chunks[text(b, at, 4)] = {at + 8, size};
      // A chunk of odd length is followed by a padding byte that its size field leaves out: 5
      // bytes of content take 8 + 5 + 1 = 14.
      at += 8 + size + (size & 1);
    }
    EXPECT_EQ(at, b.size()) << "chunk sizes add up to the file";
    // Has to stop the test on failure, since indexing the map below would quietly insert an empty
    // entry for an absent chunk.
    ASSERT_TRUE(chunks.count("fmt ") && chunks.count("data"));
    const std::size_t fmt = chunks["fmt "].first;
    EXPECT_EQ(chunks["fmt "].second, 16u);
    EXPECT_EQ(u16(b, fmt), 1u) << "PCM";
    EXPECT_EQ(u16(b, fmt + 2), 1u) << "mono";
    EXPECT_EQ(u32(b, fmt + 4), 22050u);
    EXPECT_EQ(u32(b, fmt + 8), 44100u) << "bytes per second";
    EXPECT_EQ(u16(b, fmt + 12), 2u) << "block align";
    EXPECT_EQ(u16(b, fmt + 14), 16u);

    const auto [data, size] = chunks["data"];
    std::vector<int> samples;
    // The cast restores the sign: 0xFFFF becomes -1 rather than 65535.
    for (std::size_t i = 0; i + 1 < size; i += 2) samples.push_back(static_cast<std::int16_t>(u16(b, data + i)));
    const double seconds = samples.size() / 22050.0;
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, 0.6);
    int peak = 0;
    for (int v : samples) peak = std::max(peak, std::abs(v));
    EXPECT_GE(peak, 8000) << "clearly audible";
    // The last millisecond is near silence, so stopping there does not click.
    for (std::size_t i = samples.size() - 22; i < samples.size(); ++i) ASSERT_LE(std::abs(samples[i]), peak / 30) << i;
    // The sound must also start near silence. With a peak of 8000 the first sample may be at most
    // 8000 / 30 = 266 either way.
    EXPECT_LE(std::abs(samples.front()), peak / 30);
  }
}

}  // namespace
}  // namespace brakmor::miscdata
