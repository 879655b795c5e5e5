/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions, and that a
 * character without a byte is refused.
 */
#include "lang/windows1252.h"

#include <gtest/gtest.h>

namespace brakmor::lang {
namespace {

TEST(Windows1252, EveryByteRoundTrips) {
  std::string all;
  // The counter is an int because a one-byte type could not reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string text = utf8FromWindows1252(all);
  EXPECT_EQ(utf8FromWindows1252("\x80 \xe9 \x9f"), "\u20ac \u00e9 \u0178");
  const Encoded back = windows1252FromUtf8(text);
  EXPECT_FALSE(back.refused);
  EXPECT_EQ(back.bytes, all);
}

TEST(Windows1252, ACharacterWithoutAByteIsRefusedWhereItStands) {
  const struct {
    const char* utf8;
    std::size_t offset;
    char32_t character;
  } cases[] = {
      {"aim \u2192 x", 4, 0x2192},  // an arrow
      {"ok \xff\xfe", 3, 0xFFFD},   // not UTF-8
      {"\xe2\x82", 0, 0xFFFD},      // cut short
  };
  // Offsets count bytes: "aim " is four bytes long, so the arrow is refused at 4. Malformed UTF-8
  // is reported as U+FFFD.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    const Encoded e = windows1252FromUtf8(c.utf8);
    ASSERT_TRUE(e.refused);
    EXPECT_EQ(e.refused->offset, c.offset);
    EXPECT_EQ(e.refused->character, c.character);
  }
}

}  // namespace
}  // namespace brakmor::lang
