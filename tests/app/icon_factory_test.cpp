// The Icon Factory's model: the pasted icon's bytes, the modes, copy, cut and delete, the
// automatic-icon switches and turret, and the icon section it writes back.

#include "app/workshop/icon_factory.h"

#include <gtest/gtest.h>

#include "app/robot_workshop.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;
using record::IconPixels;
using robotfile::Bytes;

// Stands in for the clipboard and the picture decoder. holdsData and picture are set separately so
// that a test can have a clipboard that holds data but yields no picture. decodePicture ignores
// the bytes it is given and returns decoded, so the test decides whether a file counts as a
// picture.
struct FakePictures : app::PicturePort {
  bool holdsData = false;
  std::optional<IconPixels> picture;
  std::vector<Bytes> copied;
  std::optional<IconPixels> decoded;

  bool clipboardHoldsData() const override { return holdsData; }
  std::optional<IconPixels> clipboardPicture() override { return picture; }
  void copyToClipboard(const Bytes& icon) override { copied.push_back(icon); }
  std::optional<IconPixels> decodePicture(const Bytes&, const std::string&) override { return decoded; }
};

// A black cross through the middle of a white picture.
IconPixels cross() {
  IconPixels p;
  p.fill(0xFFFFFF);
  // Pixels are stored row by row, so index 16 * 32 + i runs along row 16 and i * 32 + 16 down
  // column 16. The arms reach the edges and cut the white into four corners, each of which still
  // touches an edge.
  for (int i = 0; i < record::kIconSide; ++i) p[16 * 32 + i] = p[i * 32 + 16] = 0;
  return p;
}

bool transparent(const Bytes& icon, int x, int y) {
  // The mask follows 66 bytes of headers and 32 * 32 * 3 = 3072 colour bytes, hence 3138. Its rows
  // run bottom-up, 4 bytes each, with the leftmost pixel in the highest bit: for x = 5, y = 16
  // that is byte 3138 + 15 * 4 = 3198, bit 2.
  return (icon[3138 + (31 - y) * 4 + x / 8] >> (7 - x % 8)) & 1;
}
std::uint32_t colour(const Bytes& icon, int x, int y) {
  // Colour rows are bottom-up too, three bytes a pixel with blue first, so the result reads as
  // 0xRRGGBB. Pixel (0, 0) is in the last stored row, at 66 + 31 * 32 * 3 = 3042.
  const std::size_t at = 66 + static_cast<std::size_t>((31 - y) * 32 + x) * 3;
  return icon[at] | icon[at + 1] << 8 | icon[at + 2] << 16;
}

TEST(WrittenIcon, TheSurroundBecomesTransparentAndEnclosedWhiteStays) {
  const Bytes icon = record::writtenIcon(cross());
  ASSERT_EQ(icon.size(), record::kWrittenIconSize);
  // A 6-byte directory, a 16-byte entry, a 40-byte bitmap header and one 4-byte colour-table entry
  // make the 66 bytes. The entry's size 0x0CAC = 3244 is 40 + 4 + 3072 + 128, and its offset 22 is
  // where the bitmap header starts. The height is 64 because the colour rows and the mask rows are
  // both counted.
  const Bytes head = {0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 0, 0, 0, 0, 0xAC, 0x0C, 0, 0, 22, 0, 0, 0,
                      40, 0, 0, 0, 32, 0, 0, 0, 64, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0x81, 4, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' '};
  EXPECT_EQ(Bytes(icon.begin(), icon.begin() + 66), head);
  EXPECT_TRUE(transparent(icon, 0, 0));
  EXPECT_TRUE(transparent(icon, 31, 31));
  EXPECT_EQ(colour(icon, 0, 0), 0u);  // transparent pixels are written black
  // These two lie on the arms of the cross. They are as black as the transparent pixels, so only
  // the mask tells them apart.
  EXPECT_FALSE(transparent(icon, 16, 3));
  EXPECT_FALSE(transparent(icon, 5, 16));

  // A black ring: the white inside is reached from no edge and stays opaque white.
  IconPixels ring;
  ring.fill(0xFFFFFF);
  // The ring is a closed square from 8 to 24 in both directions: (16, 16) lies inside it, (4, 16)
  // outside.
  for (int i = 8; i <= 24; ++i) ring[8 * 32 + i] = ring[24 * 32 + i] = ring[i * 32 + 8] = ring[i * 32 + 24] = 0x102030;
  const Bytes ringIcon = record::writtenIcon(ring);
  EXPECT_FALSE(transparent(ringIcon, 16, 16));
  EXPECT_EQ(colour(ringIcon, 16, 16), 0xFFFFFFu);
  EXPECT_EQ(colour(ringIcon, 8, 8), 0x102030u);
  EXPECT_TRUE(transparent(ringIcon, 4, 16));
}

TEST(WrittenIcon, ReadsBackWithTheSurroundWhiteAndRefusesWhatItCannotHold) {
  const Bytes icon = record::writtenIcon(cross());
  const auto pixels = record::readTrueColourIcon(icon);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(*pixels, cross());  // the surround was white, so it reads back as it was pasted

  Bytes noTable = icon;  // the same icon without its colour-table entry
  noTable.erase(noTable.begin() + 62, noTable.begin() + 66);
  // Offset 32 of the bitmap header is the number of colours used. It has to drop to 0 along with
  // the four erased bytes, since the reader needs it to find where the pixels begin.
  noTable[22 + 32] = 0;
  EXPECT_EQ(record::readTrueColourIcon(noTable), pixels);

  // One damaged icon: keep is how many leading bytes remain, at and value patch a single byte. An
  // at of 0 means no patch.
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
    std::size_t keep;
  };
  // Offsets written as 22 + n are fields of the bitmap header. For the huge colour table, 0x10
  // goes into the second byte of the colour count, which turns 1 into 0x1001 = 4097 entries, or
  // 16388 bytes, more than the whole file.
  const Case broken[] = {{"cut short", 0, 0, icon.size() - 1},
                         {"16 bits per pixel", 22 + 14, 16, icon.size()},
                         {"header beyond the end", 18, 0xF0, icon.size()},
                         {"a huge colour table", 22 + 33, 0x10, icon.size()},
                         {"compressed", 22 + 16, 1, icon.size()}};
  for (const Case& c : broken) {
    SCOPED_TRACE(c.what);
    Bytes b(icon.begin(), icon.begin() + static_cast<std::ptrdiff_t>(c.keep));
    if (c.at) b[c.at] = c.value;
    EXPECT_FALSE(record::readTrueColourIcon(b));
  }
}

TEST(IconFactory, PasteModeDeleteModeAndTheArenaSlotsPicture) {
  RobotWorkshop w;
  FakePictures pictures;
  app::IconFactory factory(w.prompter, w.slots, pictures);
  ASSERT_TRUE(factory.opened());
  EXPECT_EQ(factory.selected(), 0);

  factory.pasteKey();  // nothing on the clipboard
  EXPECT_FALSE(factory.pasteMode());
  pictures.holdsData = true;
  pictures.picture = cross();
  factory.pasteKey();
  EXPECT_TRUE(factory.pasteMode());
  // The click uses up paste mode: one key press pastes one icon.
  factory.iconClicked(0);
  EXPECT_FALSE(factory.pasteMode());
  EXPECT_EQ(factory.icon(0), record::writtenIcon(cross()));
  EXPECT_EQ(w.slots.slot(1).picture, record::writtenIcon(cross()));  // shown at once

  factory.iconClicked(3);
  EXPECT_EQ(factory.selected(), 3);
  EXPECT_EQ(factory.frame(3), app::kSelectedFrame);
  EXPECT_EQ(factory.frame(0), app::kNormalFrame);

  factory.pasteKey();
  factory.deleteKey(true);  // D wins over paste
  EXPECT_FALSE(factory.pasteMode());
  factory.iconClicked(0);
  EXPECT_FALSE(factory.icon(0));
  EXPECT_EQ(w.slots.slot(1).picture, (Bytes{'d', 'e', 'f'}));  // the slot's default picture
  // A click in delete mode empties the icon without selecting it, so the selection is still 3.
  EXPECT_EQ(factory.selected(), 3);
  factory.deleteKey(false);
  EXPECT_FALSE(factory.deleteMode());

  // Data that is no picture: the icon stays as it was.
  pictures.picture.reset();
  // holdsData is still true, so the key does enter paste mode. That there is no picture only comes
  // out on the click, when clipboardPicture returns nothing.
  factory.pasteKey();
  factory.iconClicked(5);
  ASSERT_EQ(w.prompter.messages.size(), 1u);
  EXPECT_EQ(w.prompter.messages[0].text, "Unable to BitBlt Picture.");
  EXPECT_FALSE(factory.icon(5));
  factory.escape();
  EXPECT_FALSE(factory.pasteMode());
}

TEST(IconFactory, CopyAndCutPutTheSelectedIconOnTheClipboard) {
  robotfile::SlotData icons;
  icons[0] = Bytes{'z', 'e', 'r', 'o'};
  icons[2] = Bytes{'t', 'w', 'o'};
  RobotWorkshop w({}, icons);
  FakePictures pictures;
  app::IconFactory factory(w.prompter, w.slots, pictures);
  factory.iconClicked(1);
  factory.cut();  // an empty icon: nothing happens
  EXPECT_TRUE(pictures.copied.empty());
  factory.iconClicked(2);
  factory.copy();
  // Exactly one entry also shows that the cut of the empty icon 1 put nothing on the clipboard.
  EXPECT_EQ(pictures.copied, std::vector<Bytes>{*icons[2]});
  EXPECT_TRUE(factory.icon(2));
  factory.iconClicked(0);
  // Cut is copy followed by delete. Icon 0 is also the slot's picture, so the slot falls back to
  // its default at once.
  factory.cut();
  EXPECT_EQ(pictures.copied.back(), *icons[0]);
  EXPECT_FALSE(factory.icon(0));
  EXPECT_EQ(w.slots.slot(1).picture, (Bytes{'d', 'e', 'f'}));
}

TEST(IconFactory, SwitchesAndTurretAreSavedAndEverySlotOfTheFileReloads) {
  RobotWorkshop w;
  ASSERT_TRUE(w.slots.putRobot(2, w.file));  // the same robot twice
  w.slots.nameLabelClicked(1);
  FakePictures pictures;
  {
    app::IconFactory factory(w.prompter, w.slots, pictures);
    EXPECT_EQ(factory.caption(0), "Standard");
    EXPECT_EQ(factory.caption(2), "Death");
    EXPECT_EQ(factory.caption(7), "Icon 7");
    EXPECT_EQ(factory.turret(), app::TurretOption::Line);
    // Clicking the caption turns the automatic death icon off, and the caption falls back from the
    // event's name to the icon's number.
    factory.captionClicked(2);
    EXPECT_EQ(factory.caption(2), "Icon 2");
    factory.captionClicked(7);  // no switch below icons 6..9
    EXPECT_EQ(factory.caption(7), "Icon 7");
    factory.chooseTurret(app::TurretOption::Dot);
    pictures.holdsData = true;
    pictures.picture = cross();
    factory.pasteKey();
    factory.iconClicked(0);
    ASSERT_TRUE(factory.close());
  }
  // The factory was opened for one robot file that sits in both slots, so slot 2 has to show the
  // new switches, turret and picture as well.
  for (int k : {1, 2}) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(w.slots.slot(k).iconChoices.death);
    EXPECT_TRUE(w.slots.slot(k).iconChoices.shield);
    EXPECT_EQ(w.slots.slot(k).hardware.turret, 2);
    EXPECT_EQ(w.slots.slot(k).picture, record::writtenIcon(cross()));
  }
  // A second factory starts from what was stored, which shows that the switch and the turret
  // outlived the first one.
  app::IconFactory reopened(w.prompter, w.slots, pictures);
  EXPECT_EQ(reopened.caption(2), "Icon 2");
  EXPECT_EQ(reopened.turret(), app::TurretOption::Dot);
}

TEST(IconFactory, RemovingTheLastIconMovesCodeAndSourceBackToTheFirstIconPosition) {
  robotfile::SlotData sounds;
  sounds[1] = wavImage(4);
  robotfile::SlotData icons;
  icons[4] = Bytes(300, 7);
  RobotWorkshop w(sounds, icons);
  const robotfile::RobotFile old = robotfile::readRobotFile(w.file);
  const Bytes before = w.bytes();
  FakePictures pictures;
  app::IconFactory factory(w.prompter, w.slots, pictures);
  factory.deleteKey(true);
  factory.iconClicked(4);
  ASSERT_TRUE(factory.close());

  const robotfile::RobotFile now = robotfile::readRobotFile(w.file);
  // Positions in the file count from 1: the first sound starts at 142, which is offset 141, and
  // the icons follow the sounds. With the only icon gone, the machine code starts where the icons
  // would.
  const std::int32_t iconsFirst = 142 + static_cast<std::int32_t>(sounds[1]->size());
  EXPECT_EQ(now.machineCodeStart, iconsFirst);
  // The source lies behind the icons and moves forward by the 300 bytes of the removed icon.
  EXPECT_EQ(now.sourceStart, old.sourceStart - 300);
  EXPECT_EQ(now.machineCode, old.machineCode);
  EXPECT_EQ(now.sourceBytes, old.sourceBytes);
  EXPECT_EQ(now.sounds, old.sounds);
  const Bytes after = w.bytes();
  // Offsets 129 to 138 are the ten flags that tell which icons are present.
  EXPECT_EQ(Bytes(after.begin() + 129, after.begin() + 139), Bytes(10, 0));
  // Header, cursor, sound table and sounds are the old bytes.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 71, after.begin()));
  // Compares the sound itself, from offset 141 to its end. Offsets 71 to 140 are left out because
  // positions and flags that the removal changes lie there.
  EXPECT_TRUE(std::equal(before.begin() + 141, before.begin() + iconsFirst - 1, after.begin() + 141));
}

TEST(IconFactory, CancelYesLeavesTheFileButTheSlotKeepsTheNewPicture) {
  RobotWorkshop w;
  const Bytes before = w.bytes();
  FakePictures pictures;
  pictures.holdsData = true;
  pictures.picture = cross();
  app::IconFactory factory(w.prompter, w.slots, pictures);
  factory.pasteKey();
  factory.iconClicked(0);
  w.prompter.answers = {host::Answer::Yes};
  EXPECT_TRUE(factory.cancel());
  EXPECT_TRUE(factory.close());
  EXPECT_EQ(w.bytes(), before);
  // Pasting changed the slot's picture at once and Cancel does not take that back, so slot and
  // file differ here.
  EXPECT_EQ(w.slots.slot(1).picture, record::writtenIcon(cross()));
}

TEST(IconFactory, DroppedPictureFilesAreCheckedBeforeTheyArePasted) {
  RobotWorkshop w;
  const Bytes before = w.bytes();
  FakePictures pictures;
  const fs::path root = w.program.folder().root();
  RobotWorkshop::writeFile(root / "big.png", Bytes{1});
  // One byte over the limit, so the refusal comes from the size.
  fs::resize_file(root / "big.png", app::kMaxPictureFileSize + 1);
  RobotWorkshop::writeFile(root / "text.png", Bytes{'h', 'i'});
  app::IconFactory factory(w.prompter, w.slots, pictures);
  for (const auto& [file, reason] : {std::pair{"big.png", "is larger than 1 MB"},
                                     std::pair{"text.png", "is not a picture"},
                                     std::pair{"gone.png", "can't be read"}}) {
    SCOPED_TRACE(file);
    w.prompter.messages.clear();
    factory.dropFile(6, root / file);
    ASSERT_EQ(w.prompter.messages.size(), 1u);
    EXPECT_NE(w.prompter.messages[0].text.find((root / file).string()), std::string::npos);
    EXPECT_NE(w.prompter.messages[0].text.find(reason), std::string::npos) << w.prompter.messages[0].text;
    EXPECT_FALSE(factory.icon(6));
  }
  EXPECT_EQ(w.bytes(), before);
  // The same text.png is accepted once the decoder returns a picture: the decoder's answer counts,
  // not the file's name.
  pictures.decoded = cross();
  factory.dropFile(6, root / "text.png");
  EXPECT_EQ(factory.icon(6), record::writtenIcon(cross()));
  // Unlike a click in delete mode, a drop also selects the icon it lands on.
  EXPECT_EQ(factory.selected(), 6);
}

}  // namespace
}  // namespace brakmor::test
