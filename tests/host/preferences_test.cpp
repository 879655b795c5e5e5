#include "host/preferences.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <vector>

#include "host/temp_program_folder.h"

namespace brakmor::host {
namespace {

using Bytes = std::vector<unsigned char>;
using test::bytesAt;
using test::putAt;
using test::TempProgramFolder;

TEST(Preferences, MissingFileIsCreatedEmptyAndReadsDefaults) {
  TempProgramFolder tmp;
  ASSERT_FALSE(std::filesystem::exists(tmp.folder().miscdata()));
  Preferences p(tmp.folder());

  EXPECT_TRUE(std::filesystem::exists(tmp.prefsPath()));
  EXPECT_EQ(std::filesystem::file_size(tmp.prefsPath()), 0u);
  EXPECT_TRUE(p.writable());
  EXPECT_EQ(p.error(), "");
  EXPECT_FALSE(p.sounds());
  EXPECT_FALSE(p.chrononLimit());
  EXPECT_FALSE(p.autoNoSound());
  EXPECT_FALSE(p.arenaMaximised());
  EXPECT_EQ(p.speedMode(), 0);
  EXPECT_EQ(p.gameSpeedFactor(), 1.0f);
  EXPECT_EQ(p.backgroundColour(), kDefaultBackgroundColour);
}

// A preferences file that is no file: said as it is, the defaults for this run, and a pipe
// is never opened (reading it would wait for a writer).
TEST(Preferences, AFolderOrPipeInThePlaceOfTheFileIsSaidAsItIs) {
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* what;
  } cases[] = {
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); },
       " is a folder, not a preferences file"},
      {"pipe", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       " is a device, pipe or socket, not a preferences file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramFolder tmp;
    std::filesystem::create_directories(tmp.folder().miscdata());
    c.make(tmp.prefsPath());
    Preferences p(tmp.folder());
    EXPECT_FALSE(p.writable());
    EXPECT_EQ(p.error(), tmp.prefsPath().string() + c.what + "; changes last for this run only");
    EXPECT_EQ(p.gameSpeedFactor(), 1.0f);
    p.setSounds(true);  // in memory only
    EXPECT_TRUE(p.sounds());
  }
}

// Each preference written alone into a new file: the bytes at its position, the file ending
// right after it, and the value read back by the next run.
TEST(Preferences, EachPreferenceIsWrittenAtItsPosition) {
  struct Case {
    const char* name;
    int position;
    std::function<void(Preferences&)> set;
    Bytes bytes;
    std::function<bool(const Preferences&)> readBack;
  };
  const Bytes kTrue{0xFF, 0xFF};
  const Bytes kOne{0x01, 0x00};  // the set-up windows' boxes
  const Case cases[] = {
      {"Sounds", 1000, [](Preferences& p) { p.setSounds(true); }, kTrue,
       [](const Preferences& p) { return p.sounds(); }},
      {"scoring", 2500, [](Preferences& p) { p.setLegacyScoring(true); }, kTrue,
       [](const Preferences& p) { return p.legacyScoring(); }},
      {"chronon limit", 3000, [](Preferences& p) { p.setChrononLimit(true); }, kTrue,
       [](const Preferences& p) { return p.chrononLimit(); }},
      {"test results", 3250, [](Preferences& p) { p.setAskOverwriteTestResults(true); }, kOne,
       [](const Preferences& p) { return p.askOverwriteTestResults(); }},
      {"tournament results", 3500, [](Preferences& p) { p.setAskOverwriteTournamentResults(true); }, kOne,
       [](const Preferences& p) { return p.askOverwriteTournamentResults(); }},
      {"editor maximised", 4000, [](Preferences& p) { p.setEditorMaximised(true); }, kTrue,
       [](const Preferences& p) { return p.editorMaximised(); }},
      {"arena maximised", 4500, [](Preferences& p) { p.setArenaMaximised(true); }, kTrue,
       [](const Preferences& p) { return p.arenaMaximised(); }},
      {"move and shoot", 5000, [](Preferences& p) { p.setDisallowMoveAndShoot(true); }, kTrue,
       [](const Preferences& p) { return p.disallowMoveAndShoot(); }},
      {"reset cursor", 5500, [](Preferences& p) { p.setResetCursorPosition(true); }, kTrue,
       [](const Preferences& p) { return p.resetCursorPosition(); }},
      {"overload", 6000, [](Preferences& p) { p.setAllowOverload(true); }, kTrue,
       [](const Preferences& p) { return p.allowOverload(); }},
      {"colour", 7000, [](Preferences& p) { p.setBackgroundColour(0x00112233); }, {0x33, 0x22, 0x11, 0x00},
       [](const Preferences& p) { return p.backgroundColour() == 0x00112233; }},
      {"auto compile", 8000, [](Preferences& p) { p.setAutoCompile(true); }, kTrue,
       [](const Preferences& p) { return p.autoCompile(); }},
      {"debugger position", 9000, [](Preferences& p) { p.setDebuggerPosition(-2); }, {0xFE, 0xFF},
       [](const Preferences& p) { return p.debuggerPosition() == -2; }},
      {"line numbers", 10000, [](Preferences& p) { p.setPrintLineNumbers(true); }, kTrue,
       [](const Preferences& p) { return p.printLineNumbers(); }},
      {"syntax colouring", 10500, [](Preferences& p) { p.setSyntaxColoring(true); }, kTrue,
       [](const Preferences& p) { return p.syntaxColoring(); }},
      {"speed mode", 11000, [](Preferences& p) { p.setSpeedMode(7); }, {0x07, 0x00, 0x00, 0x00},
       [](const Preferences& p) { return p.speedMode() == 7; }},
      {"auto resolution", 12000, [](Preferences& p) { p.setAutoChangeResolution(true); }, kTrue,
       [](const Preferences& p) { return p.autoChangeResolution(); }},
      {"game speed", 12500, [](Preferences& p) { p.setGameSpeedFactor(0.5f); }, {0x00, 0x00, 0x00, 0x3F},
       [](const Preferences& p) { return p.gameSpeedFactor() == 0.5f; }},
      {"auto no sound", 13000, [](Preferences& p) { p.setAutoNoSound(true); }, kTrue,
       [](const Preferences& p) { return p.autoNoSound(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramFolder tmp;
    {
      Preferences p(tmp.folder());
      c.set(p);
      EXPECT_TRUE(c.readBack(p));
    }
    const Bytes file = tmp.prefsBytes();
    EXPECT_EQ(file.size(), static_cast<std::size_t>(c.position - 1) + c.bytes.size());
    EXPECT_EQ(bytesAt(file, c.position, static_cast<int>(c.bytes.size())), c.bytes);
    Preferences next(tmp.folder());
    EXPECT_TRUE(c.readBack(next));
  }
}

// A file as the game wrote it before the preferences were declared in one list, with every
// preference away from its default: each reads back as it was set, and setting each value
// again leaves the file byte for byte as it was, with the preferences it did not know after it.
TEST(Preferences, AFileWrittenByTheEarlierGameReadsBackAndRewritesTheSameBytes) {
  TempProgramFolder tmp;
  Bytes file(13001, 0);
  putAt(file, 1000, {0xFF, 0xFF});              // Sounds
  putAt(file, 2500, {0xFF, 0xFF});              // legacy scoring
  putAt(file, 3250, {0x01, 0x00});              // ask before overwriting test results
  putAt(file, 4000, {0xFF, 0xFF});              // editor maximised
  putAt(file, 5000, {0xFF, 0xFF});              // disallow move and shoot
  putAt(file, 6000, {0xFF, 0xFF});              // allow overload
  putAt(file, 7000, {0x56, 0x34, 0x12, 0x00});  // background
  putAt(file, 8000, {0xFF, 0xFF});              // auto compile
  putAt(file, 9000, {0xD4, 0xFE});              // debugger position -300
  putAt(file, 10000, {0xFF, 0xFF});             // print line numbers
  putAt(file, 11000, {0x06, 0x00, 0x00, 0x00}); // speed mode
  putAt(file, 12000, {0xFF, 0xFF});             // auto change resolution
  putAt(file, 12500, {0x00, 0x00, 0x00, 0x3E}); // game speed factor 0.125
  putAt(file, 13000, {0xFF, 0xFF});             // auto no sound
  tmp.writePrefs(file);

  Preferences p(tmp.folder());
  EXPECT_TRUE(p.sounds());
  EXPECT_TRUE(p.legacyScoring());
  EXPECT_FALSE(p.chrononLimit());
  EXPECT_TRUE(p.askOverwriteTestResults());
  EXPECT_FALSE(p.askOverwriteTournamentResults());
  EXPECT_TRUE(p.editorMaximised());
  EXPECT_FALSE(p.arenaMaximised());
  EXPECT_TRUE(p.disallowMoveAndShoot());
  EXPECT_FALSE(p.resetCursorPosition());
  EXPECT_TRUE(p.allowOverload());
  EXPECT_EQ(p.backgroundColour(), 0x00123456);
  EXPECT_TRUE(p.autoCompile());
  EXPECT_EQ(p.debuggerPosition(), -300);
  EXPECT_TRUE(p.printLineNumbers());
  EXPECT_FALSE(p.syntaxColoring());
  EXPECT_EQ(p.speedMode(), 6);
  EXPECT_TRUE(p.autoChangeResolution());
  EXPECT_EQ(p.gameSpeedFactor(), 0.125f);
  EXPECT_TRUE(p.autoNoSound());

#define BRAKMOR_SET_AGAIN(type, get, set, position, kind, byDefault) p.set(p.get());
  BRAKMOR_PREFERENCES(BRAKMOR_SET_AGAIN)
#undef BRAKMOR_SET_AGAIN
  const Bytes after = tmp.prefsBytes();
  ASSERT_GE(after.size(), file.size());
  EXPECT_EQ(Bytes(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(file.size())), file);
  EXPECT_EQ(bytesAt(after, 14000, 4), (Bytes{0x01, 0x00, 0x01, 0x00}));  // both zooms at 1x
  EXPECT_EQ(p.error(), "");
}

TEST(Preferences, ReadsAFullFileWithAnyNonZeroTruth) {
  TempProgramFolder tmp;
  Bytes file(13001, 0);
  putAt(file, 1000, {0x01, 0x00});  // written by another program: still true
  putAt(file, 2500, {0xFF, 0xFF});
  putAt(file, 3000, {0x00, 0x00});
  putAt(file, 4500, {0x00, 0x80});
  putAt(file, 7000, {0x00, 0xFF, 0x00, 0x00});
  putAt(file, 9000, {0x23, 0x01});
  putAt(file, 11000, {0x02, 0x00, 0x00, 0x00});
  putAt(file, 12500, {0x00, 0x00, 0x00, 0x40});
  putAt(file, 13000, {0xFF, 0xFF});
  tmp.writePrefs(file);

  Preferences p(tmp.folder());
  EXPECT_TRUE(p.sounds());
  EXPECT_TRUE(p.legacyScoring());
  EXPECT_FALSE(p.chrononLimit());
  EXPECT_TRUE(p.arenaMaximised());
  EXPECT_EQ(p.backgroundColour(), 0x0000FF00);
  EXPECT_EQ(p.debuggerPosition(), 0x0123);
  EXPECT_EQ(p.speedMode(), 2);
  EXPECT_EQ(p.gameSpeedFactor(), 2.0f);
  EXPECT_TRUE(p.autoNoSound());
  EXPECT_FALSE(p.autoChangeResolution());
  EXPECT_EQ(tmp.prefsBytes(), file);  // reading writes nothing
}

// The set-up windows' ask-before-overwriting boxes: -1 (as an older game wrote them) and 1
// both read as checked, 0 as unchecked; a click writes 1 or 0.
TEST(Preferences, AskBeforeOverwritingReadsMinusOneAsOnAndWritesOne) {
  struct Case {
    Bytes stored;
    bool on;
  };
  const Case cases[] = {{{0xFF, 0xFF}, true}, {{0x01, 0x00}, true}, {{0x00, 0x00}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stored[0]));
    TempProgramFolder tmp;
    Bytes file(3501, 0);
    putAt(file, 3250, c.stored);
    putAt(file, 3500, c.stored);
    tmp.writePrefs(file);
    Preferences p(tmp.folder());
    EXPECT_EQ(p.askOverwriteTestResults(), c.on);
    EXPECT_EQ(p.askOverwriteTournamentResults(), c.on);
    p.setAskOverwriteTestResults(!c.on);
    p.setAskOverwriteTournamentResults(c.on);
    const Bytes after = tmp.prefsBytes();
    EXPECT_EQ(bytesAt(after, 3250, 2), (Bytes{static_cast<unsigned char>(c.on ? 0 : 1), 0x00}));
    EXPECT_EQ(bytesAt(after, 3500, 2), (Bytes{static_cast<unsigned char>(c.on ? 1 : 0), 0x00}));
  }
}

// A file that ends inside the game-speed factor: the factor keeps its default, and the
// write that lengthens the file puts the whole default there instead of leaving half of it.
TEST(Preferences, ShortFileKeepsDefaultsAndLengtheningFillsTheGap) {
  TempProgramFolder tmp;
  Bytes file;
  putAt(file, 1000, {0xFF, 0xFF});
  putAt(file, 11000, {0x03, 0x00, 0x00, 0x00});
  putAt(file, 12500, {0x12, 0x34});
  tmp.writePrefs(file);
  {
    Preferences p(tmp.folder());
    EXPECT_TRUE(p.sounds());
    EXPECT_EQ(p.speedMode(), 3);
    EXPECT_EQ(p.gameSpeedFactor(), 1.0f);
    EXPECT_EQ(p.backgroundColour(), 0x00000000);  // inside the file: black is a colour
    EXPECT_FALSE(p.autoNoSound());
    p.setAutoNoSound(true);
  }
  const Bytes after = tmp.prefsBytes();
  ASSERT_EQ(after.size(), 13001u);
  EXPECT_EQ(bytesAt(after, 12500, 4), (Bytes{0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(bytesAt(after, 1000, 2), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(bytesAt(after, 11000, 4), (Bytes{0x03, 0x00, 0x00, 0x00}));
  Preferences next(tmp.folder());
  EXPECT_EQ(next.gameSpeedFactor(), 1.0f);
  EXPECT_TRUE(next.autoNoSound());
}

TEST(Preferences, WritingPastAnEmptyFileKeepsTheDefaultsOfWhatItSkips) {
  TempProgramFolder tmp;
  {
    Preferences p(tmp.folder());
    p.setAutoNoSound(true);
  }
  const Bytes file = tmp.prefsBytes();
  EXPECT_EQ(bytesAt(file, 7000, 4), (Bytes{0xC0, 0xC0, 0xC0, 0x00}));
  EXPECT_EQ(bytesAt(file, 1000, 2), (Bytes{0x00, 0x00}));
  Preferences next(tmp.folder());
  EXPECT_EQ(next.gameSpeedFactor(), 1.0f);
  EXPECT_EQ(next.backgroundColour(), kDefaultBackgroundColour);
  EXPECT_EQ(next.speedMode(), 0);
}

// Every change is on disk before the next one, with the file still open, and touches only
// its own bytes: the bytes between preferences and past the last one stay as they were.
TEST(Preferences, ChangesAreOnDiskAtOnceAndTouchOnlyTheirBytes) {
  TempProgramFolder tmp;
  Bytes file(14000);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<unsigned char>(i * 7);
  tmp.writePrefs(file);

  Preferences p(tmp.folder());
  p.setSounds(true);
  putAt(file, 1000, {0xFF, 0xFF});
  EXPECT_EQ(tmp.prefsBytes(), file);
  p.setGameSpeedFactor(4.0f);
  putAt(file, 12500, {0x00, 0x00, 0x80, 0x40});
  EXPECT_EQ(tmp.prefsBytes(), file);
  p.setSounds(false);
  putAt(file, 1000, {0x00, 0x00});
  EXPECT_EQ(tmp.prefsBytes(), file);
}

}  // namespace
}  // namespace brakmor::host
