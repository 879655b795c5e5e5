#include <gtest/gtest.h>

#include <random>

#include "robot_file_fixture.h"
#include "robotfile/robot_file.h"

namespace brakmor::robotfile::test {
namespace {

// Energy 100, Damage 100, Shield 25, ProSpeed 10, line turret, normal bullets, nothing
// else, compiled from «1 aim' store»: 163 bytes written out one by one.
Bytes workedExampleBytes() {
  Bytes b = {0x64, 0x00, 0x64, 0x00, 0x19, 0x00, 0x0a, 0x00, 0x01, 0x01};
  b.insert(b.end(), 17, 0x00);
  b.insert(b.end(), {0x00, 0x00, 0x00, 0x00});
  for (int i = 0; i < 21; ++i) b.insert(b.end(), {0x8e, 0x00, 0x00, 0x00});
  b.insert(b.end(), {0x96, 0x00, 0x00, 0x00});
  b.insert(b.end(), 22, 0x00);
  b.insert(b.end(), {0x01, 0x00, 0x6a, 0x4f, 0x84, 0x4e, 0x8e, 0x4e});
  const std::string source = "1 aim' store";
  b.insert(b.end(), source.begin(), source.end());
  b.insert(b.end(), {0x0d, 0x0a});
  return b;
}

RobotFile workedExampleRobot() {
  RobotFile r;
  r.header.hardware = {100, 100, 25, 10, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  r.machineCode = {1, 20330, 20100, 20110};
  r.sourceBytes = "1 aim' store\r\n";
  return r;
}

TEST(RobotFileLayout, WorkedExampleIsByteExactBothWays) {
  const Bytes expected = workedExampleBytes();
  ASSERT_EQ(expected.size(), 163u);
  EXPECT_EQ(buildRobotFile(workedExampleRobot(), "example.BKR"), expected);

  const RobotFile read = parseRobotFile(expected, "example.BKR");
  EXPECT_EQ(read.header, workedExampleRobot().header);
  EXPECT_EQ(read.machineCode, (std::vector<lang::InstructionWord>{1, 20330, 20100, 20110}));
  EXPECT_EQ(read.machineCodeStart, 142);
  EXPECT_EQ(read.sourceStart, 150);
  EXPECT_EQ(read.wordPlaces(), 4);
  EXPECT_EQ(read.editorText(), "1 aim' store\r");
  EXPECT_FALSE(read.recompileLock);
  for (const auto& slot : read.sounds) EXPECT_FALSE(slot.has_value());
  for (const auto& slot : read.icons) EXPECT_FALSE(slot.has_value());
}

TEST(RobotFileLayout, EveryPartRoundTripsAndTablesAreCumulative) {
  const RobotFile robot = richRobot();
  const Bytes bytes = buildRobotFile(robot, "rich.BKR");
  RobotFile read = parseRobotFile(bytes, "rich.BKR");

  // Sounds 8 + 11 bytes, icons 8 + 13 bytes, from position 142 on.
  EXPECT_EQ(read.machineCodeStart, 142 + 19 + 21);
  EXPECT_EQ(read.sourceStart, read.machineCodeStart + 6);
  const Bytes soundPresent(bytes.begin() + 119, bytes.begin() + 129);
  EXPECT_EQ(soundPresent, (Bytes{0, 1, 0, 1, 0, 0, 0, 0, 0, 0}));
  const Bytes iconPresent(bytes.begin() + 129, bytes.begin() + 139);
  EXPECT_EQ(iconPresent, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  // Sound 3 runs from SoundStart[3] to SoundStart[4]; the empty slot 2 has a zero-length run.
  const auto entry = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  EXPECT_EQ(entry(31 + 4 * 1), 142);
  EXPECT_EQ(entry(31 + 4 * 2), 150);
  EXPECT_EQ(entry(31 + 4 * 3), 150);
  EXPECT_EQ(entry(31 + 4 * 4), 161);
  EXPECT_EQ(bytes[139], 1);  // recompile lock as 16-bit 1
  EXPECT_EQ(bytes[140], 0);

  read.machineCodeStart = robot.machineCodeStart;
  read.sourceStart = robot.sourceStart;
  EXPECT_EQ(read, robot);
  EXPECT_EQ(buildRobotFile(read, "rich.BKR"), bytes);
}

TEST(RobotFileLayout, MachineCodeStopsAtTheFirstEndOrAt5000Words) {
  RobotFile robot;
  robot.machineCode = {5, 20110, 7, 20110};
  EXPECT_EQ(parseRobotFile(buildRobotFile(robot, "a"), "a").machineCode,
            (std::vector<lang::InstructionWord>{5, 20110}));

  // Without END the reader takes 5000 words, running on into the source if need be.
  robot.machineCode.assign(6000, 3);
  EXPECT_EQ(parseRobotFile(buildRobotFile(robot, "b"), "b").machineCode.size(), 5000u);

  // And stops early when the file ends first, dropping an odd last byte.
  robot.machineCode = {1, 2};
  robot.sourceBytes = "x";
  EXPECT_EQ(parseRobotFile(buildRobotFile(robot, "c"), "c").machineCode,
            (std::vector<lang::InstructionWord>{1, 2}));
}

TEST(RobotFileValidity, FlagBytesMustBeZeroOrOneExceptDrones) {
  const Bytes valid = buildRobotFile(richRobot(), "v");
  EXPECT_TRUE(passesValidityTest(valid));
  struct Case {
    std::size_t offset;
    std::uint8_t value;
    bool passes;
  };
  const Case cases[] = {
      {15, 2, true},   {15, 200, true},  // Drones is never tested
      {16, 2, false},                    // Lasers 2
      {10, 2, false},  {11, 9, false}, {12, 2, false}, {13, 2, false}, {14, 255, false}, {17, 2, false},
      {22, 2, false},  {23, 2, false}, {24, 2, false}, {25, 2, false}, {26, 2, false},
      {6, 200, true},  {9, 7, true},     // bytes outside the test
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset) + " value " + std::to_string(c.value));
    Bytes b = valid;
    b[c.offset] = c.value;
    EXPECT_EQ(passesValidityTest(b), c.passes);
  }
  EXPECT_FALSE(passesValidityTest(Bytes(26, 0)));
  // Old tagged robots are text, and text fails the test.
  EXPECT_FALSE(passesValidityTest(bytesOf("<Code>\r1 aim' store\r</Code>\r<Hardware>\r")));
}

class RobotFileReadTest : public TempFolderTest {};

TEST_F(RobotFileReadTest, ReadsFromDiskAndRefusesNonRobots) {
  const auto file = folder() / "Rich.BKR";
  createRobotFile(file, richRobot());
  EXPECT_TRUE(isRobotFile(file));
  EXPECT_EQ(readHeader(file), richRobot().header);
  EXPECT_EQ(readMachineCode(file), richRobot().machineCode);
  EXPECT_TRUE(readRecompileLock(file));

  Bytes bytes = slurp(file);
  bytes[16] = 2;  // Lasers
  spit(file, bytes);
  EXPECT_FALSE(isRobotFile(file));
  try {
    readRobotFile(file);
    FAIL() << "a file with Lasers 2 was read";
  } catch (const RobotFileError& e) {
    EXPECT_NE(std::string(e.what()).find("Rich.BKR"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("offset 16"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(isRobotFile(folder() / "missing.BKR"));
  EXPECT_THROW(readRobotFile(folder() / "missing.BKR"), RobotFileError);
}

TEST_F(RobotFileReadTest, RefusesFilesTooLargeWithoutReadingThem) {
  const auto file = folder() / "Huge.BKR";
  spit(file, Bytes{});
  std::filesystem::resize_file(file, kMaxFileSize + 1);  // sparse: costs no disk
  EXPECT_THROW(readRobotFile(file), RobotFileError);
}

// Each case damages one 32-bit field of a valid file with sounds and icons.
TEST(RobotFileMalformed, PositionsOutsideTheFileAreRejected) {
  const Bytes valid = buildRobotFile(richRobot(), "rich.BKR");
  const auto size = static_cast<std::int32_t>(valid.size());
  struct Case {
    const char* what;
    std::size_t offset;
    std::int32_t value;
  };
  const Case cases[] = {
      {"sound start past the end", 31 + 4 * 3, size + 2},
      {"sound end past the end", 31 + 4 * 4, size + 50},
      {"negative sound length", 31 + 4 * 4, 143},
      {"negative position", 31 + 4 * 1, -8},
      {"huge position", 71 + 4 * 0, 0x7fffffff},
      {"icon 9 end (MachineCodeStart) past the end", 111, size + 10},
      {"icon 0 starting inside the fixed part", 71, 20},
      {"SourceStart past the end", 115, size + 2},
      {"SourceStart before MachineCodeStart", 115, 150},
      {"SourceStart negative", 115, -1},
      {"sound 3 running into the icons", 31 + 4 * 4, 142 + 8 + 11 + 3},
      {"icon 0 running over the machine code and source", 71 + 4 * 1, size + 1},
      {"icon 9 starting inside the sound data", 71 + 4 * 9, 143},
      {"IconStart[0] after MachineCodeStart", 71, size},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = valid;
    for (int i = 0; i < 4; ++i) b[c.offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
    try {
      parseRobotFile(b, "bad.BKR");
      ADD_FAILURE() << "accepted";
    } catch (const RobotFileError& e) {
      EXPECT_NE(std::string(e.what()).find("bad.BKR"), std::string::npos) << e.what();
    }
  }
}

// A slot that runs over the machine code and source would be cut by the next compile (which
// keeps only the bytes before MachineCodeStart) and then point past the end of the file.
TEST(RobotFileMalformed, IconOverTheCodeAndSourceIsRefused) {
  Bytes b = workedExampleBytes();  // 100/100/25/10, machine code at 142, source at 150
  b.resize(157);
  const auto put = [&](std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[129] = 1;                                            // icon 0 present
  for (int i = 1; i <= 9; ++i) put(71 + 4 * i, 158);     // ... from 142 to the end of the file
  put(111, 142);                                         // MachineCodeStart stays at 142
  try {
    parseRobotFile(b, "overlap.BKR");
    ADD_FAILURE() << "accepted";
  } catch (const RobotFileError& e) {
    EXPECT_NE(std::string(e.what()).find("icon 0 at positions 142 to 158, overlapping"), std::string::npos)
        << e.what();
  }
}

TEST(RobotFileMalformed, EveryTruncationAndRandomDamageIsRejectedOrReadNeverCrashes) {
  const Bytes valid = buildRobotFile(richRobot(), "rich.BKR");
  for (std::size_t length = 0; length < valid.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    const Bytes cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length));
    if (length < kFixedPartSize) {
      EXPECT_THROW(parseRobotFile(cut, "cut.BKR"), RobotFileError);
      continue;
    }
    try {
      const RobotFile r = parseRobotFile(cut, "cut.BKR");
      // Only the source may be shortened and still read.
      EXPECT_GE(length, static_cast<std::size_t>(r.sourceStart - 1));
    } catch (const RobotFileError&) {
    }
  }
  // Random bytes in the position tables: the reader must throw or return data that lies
  // inside the file (the sanitizer build catches any out-of-bounds read).
  std::mt19937 random(1234);
  for (int round = 0; round < 3000; ++round) {
    Bytes b = valid;
    for (int k = 0; k < 3; ++k) b[31 + random() % 110] = static_cast<std::uint8_t>(random());
    try {
      const RobotFile r = parseRobotFile(b, "noise.BKR");
      std::size_t total = r.sourceBytes.size();
      for (const auto& s : r.sounds) total += s ? s->size() : 0;
      for (const auto& s : r.icons) total += s ? s->size() : 0;
      EXPECT_LE(r.sourceBytes.size(), b.size());
      EXPECT_LE(total, 11 * b.size());
    } catch (const RobotFileError&) {
    }
  }
}

}  // namespace
}  // namespace brakmor::robotfile::test
