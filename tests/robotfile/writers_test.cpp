/*
 * Runs the functions that change a robot file on disk and compares the result with the bytes saved
 * beforehand. A successful write may change only its own fields and the positions that shift with
 * them; a refused one must leave the file identical and no temporary file beside it. Reading back
 * through the parser shows that the parts still fit together, while raw offsets show where they
 * lie. Later tests cover the file system side: size limits, protection, links and leftovers of
 * dead processes.
 */
#include <gtest/gtest.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "lang/compiler.h"
#include "robot_file_fixture.h"
#include "robotfile/robot_file.h"

namespace brakmor::robotfile::test {
namespace {

// Starts each test with the sample robot on disk. The saved bytes are taken once, before the test
// body, so they still describe the first state after several writes.
class RobotFileWriterTest : public TempFolderTest {
 protected:
  // The base class must run first: until then folder() is empty and the robot would land in the
  // working directory.
  void SetUp() override {
    TempFolderTest::SetUp();
    file_ = folder() / "Rich.BKR";
    createRobotFile(file_, richRobot());
    before_ = slurp(file_);
  }
  const std::filesystem::path& file() const { return file_; }
  const Bytes& before() const { return before_; }

  // Offsets whose bytes differ between the file as it was and as it is.
  std::vector<std::size_t> changedOffsets() const {
    const Bytes after = slurp(file_);
    // This check does not end the test, so the loop below stops at the shorter length to stay
    // inside both buffers.
    EXPECT_EQ(after.size(), before_.size());
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < std::min(after.size(), before_.size()); ++i) {
      if (after[i] != before_[i]) changed.push_back(i);
    }
    return changed;
  }

 private:
  std::filesystem::path file_;
  Bytes before_;
};

// Starting from the header already in the file carries its nonzero reserved fields into the write.
// The offset loop would also pass if nothing had changed; the comparison with the header read back
// rules that out.
TEST_F(RobotFileWriterTest, HeaderWriterTouchesOnlyTheHeader) {
  RobotFileHeader header = readHeader(file());
  header.hardware.energy = 40;
  header.hardware.lasers = 1;
  header.autoIcons.death = true;
  writeHeader(file(), header);
  for (const std::size_t at : changedOffsets()) EXPECT_LT(at, kHeaderSize) << "offset " << at;
  EXPECT_EQ(readHeader(file()), header);  // reserved fields carried along
  EXPECT_EQ(filesInFolder(), 1u);         // no temporary file left behind
}

TEST_F(RobotFileWriterTest, ValuesThatDoNotFitLeaveTheFileUntouched) {
  // Reads the header afresh for each call, so just one bad value is tried at a time.
  const auto tryHeader = [&](auto change) {
    RobotFileHeader header = readHeader(file());
    change(header.hardware);
    EXPECT_THROW(writeHeader(file(), header), RobotFileError);
    EXPECT_EQ(slurp(file()), before());
  };
  // The three values miss their ranges: 40000 is above 32767, the largest signed 16-bit number,
  // 256 is one more than a byte holds, and -1 is below zero.
  tryHeader([](hardware::HardwareSpec& hw) { hw.energy = 40000; });
  tryHeader([](hardware::HardwareSpec& hw) { hw.proSpeed = 256; });
  tryHeader([](hardware::HardwareSpec& hw) { hw.drones = -1; });
  EXPECT_EQ(filesInFolder(), 1u);
}

// The sample robot starts with the lock set, so clearing and setting it again must give back the
// original bytes.
TEST_F(RobotFileWriterTest, RecompileLockWriterTouchesOnlyItsTwoBytes) {
  writeRecompileLock(file(), false);
  EXPECT_FALSE(readRecompileLock(file()));
  for (const std::size_t at : changedOffsets()) EXPECT_TRUE(at == 139 || at == 140) << "offset " << at;
  writeRecompileLock(file(), true);
  EXPECT_EQ(slurp(file()), before());
}

TEST_F(RobotFileWriterTest, SoundWriterShiftsEverythingAfterTheSounds) {
  const RobotFile old = readRobotFile(file());
  SlotData sounds;
  sounds[0] = bytesOf("a much longer first sound");
  // A present slot of zero bytes must not come back as an absent one, although both take no room
  // in the data.
  sounds[9] = bytesOf("");  // present but empty
  writeSounds(file(), sounds);

  const RobotFile now = readRobotFile(file());
  EXPECT_EQ(now.sounds, sounds);
  EXPECT_EQ(now.icons, old.icons);
  EXPECT_EQ(now.header, old.header);
  EXPECT_EQ(now.machineCode, old.machineCode);
  EXPECT_EQ(now.sourceBytes, old.sourceBytes);
  EXPECT_EQ(now.cursorPosition, old.cursorPosition);
  EXPECT_EQ(now.recompileLock, old.recompileLock);
  // The new sounds hold 25 + 0 bytes and the old ones 8 + 11, so everything behind them moves by
  // 6: the machine code from position 182 to 188, the source from 188 to 194.
  const std::int32_t delta = 25 - 19;
  EXPECT_EQ(now.machineCodeStart, old.machineCodeStart + delta);
  EXPECT_EQ(now.sourceStart, old.sourceStart + delta);

  // The rest after the sounds is the old rest, byte for byte.
  const Bytes after = slurp(file());
  // Positions in the file count from 1 and buffer indexes from 0, so sound data at position 142
  // begins at index 141 and the old rest at index 160.
  const std::size_t oldRest = 141 + 19;
  ASSERT_EQ(after.size(), before().size() + delta);
  EXPECT_TRUE(std::equal(before().begin() + oldRest, before().end(), after.begin() + oldRest + delta));
  // The first 31 bytes end just before the sound position table, whose entries do change.
  EXPECT_TRUE(std::equal(before().begin(), before().begin() + 31, after.begin()));

  // Writing the old sounds back restores the file exactly.
  writeSounds(file(), old.sounds);
  EXPECT_EQ(slurp(file()), before());
}

TEST_F(RobotFileWriterTest, IconWriterMovesCodeAndSourceAndCanWriteTheHeader) {
  const RobotFile old = readRobotFile(file());
  SlotData icons;
  icons[4] = bytesOf("ico");
  RobotFileHeader header = old.header;
  header.hardware.turret = 0;
  header.autoIcons = {false, true, false, true, false};
  writeIcons(file(), icons, header);

  const RobotFile now = readRobotFile(file());
  EXPECT_EQ(now.icons, icons);
  EXPECT_EQ(now.sounds, old.sounds);
  EXPECT_EQ(now.header, header);
  EXPECT_EQ(now.machineCode, old.machineCode);
  EXPECT_EQ(now.sourceBytes, old.sourceBytes);
  EXPECT_EQ(now.cursorPosition, old.cursorPosition);
  // Icons lie before the code, so replacing 21 bytes with 3 pulls the code back from position 182
  // to 164, and the source by the same 18 bytes.
  EXPECT_EQ(now.machineCodeStart, old.machineCodeStart - 21 + 3);
  EXPECT_EQ(now.sourceStart, old.sourceStart - 21 + 3);
  // Sounds stay where they were; IconStart entries start at the old IconStart[0].
  const Bytes after = slurp(file());
  // Indexes 141 to 159 are the 19 sound bytes, which lie before the icons and so must not move.
  EXPECT_TRUE(std::equal(before().begin() + 141, before().begin() + 160, after.begin() + 141));

  writeIcons(file(), old.icons, old.header);
  EXPECT_EQ(slurp(file()), before());
  writeIcons(file(), old.icons);  // without a header the header stays
  EXPECT_EQ(slurp(file()), before());
}

// Stores a program over a template with shorter code and source, and expects the same bytes as
// creating the finished robot directly. This ties the compile store and the file builder to one
// layout.
TEST_F(RobotFileWriterTest, CompileStoreOnTheTemplateGivesTheWorkedExample) {
  RobotFile templateRobot;
  templateRobot.header.hardware = {100, 100, 25, 10, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  templateRobot.machineCode = {20110};
  templateRobot.sourceBytes = "END\r\n";
  templateRobot.cursorPosition = 3;
  const auto robot = folder() / "Example.BKR";
  createRobotFile(robot, templateRobot);

  // Four words in four places leave no filler. The source is passed without a line ending; the
  // store appends the CR and LF seen in the tail below.
  storeCompiledProgram(robot, {{1, 20330, 20100, 20110}, 4, false}, "1 aim' store", 0);
  const Bytes b = slurp(robot);
  // 141 bytes before the code, 4 words of 2 bytes and 14 source bytes make 163.
  ASSERT_EQ(b.size(), 163u);
  const Bytes code(b.begin() + 141, b.begin() + 149);
  // Words are stored low byte first: 20330 is 0x4f6a and becomes 6a 4f.
  EXPECT_EQ(code, (Bytes{0x01, 0x00, 0x6a, 0x4f, 0x84, 0x4e, 0x8e, 0x4e}));
  EXPECT_EQ(b[115], 0x96);  // SourceStart 150
  const std::string tail(b.begin() + 149, b.end());
  EXPECT_EQ(tail, "1 aim' store\r\n");
  // The template's cursor was 3, so 0 shows that the store wrote the field.
  EXPECT_EQ(readRobotFile(robot).cursorPosition, 0);
  createRobotFile(folder() / "Expected.BKR", [] {
    RobotFile r;
    r.header.hardware = {100, 100, 25, 10, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    r.machineCode = {1, 20330, 20100, 20110};
    r.sourceBytes = "1 aim' store\r\n";
    return r;
  }());
  EXPECT_EQ(b, slurp(folder() / "Expected.BKR"));
}

// A program can claim more word places than it has words. The source then starts after all the
// places, and the unused ones are filled with spaces.
TEST_F(RobotFileWriterTest, CompileStoreKeepsEverythingBeforeTheCodeAndLeavesFillerAfterACut) {
  std::vector<std::int16_t> words(5000, 7);
  words.back() = 20110;
  // 5000 words in 5003 places leave 3 places, or 6 bytes, of filler. The last word is the end word
  // 20110, so the reader stops there and never takes the filler for code.
  storeCompiledProgram(file(), {words, 5003, true}, "long", 12);

  const Bytes after = slurp(file());
  const RobotFile old = richRobot();
  const RobotFile now = readRobotFile(file());
  const std::size_t codeOffset = static_cast<std::size_t>(now.machineCodeStart - 1);
  EXPECT_EQ(now.machineCodeStart, 142 + 19 + 21);
  // Code at position 182 plus 2 * 5003 bytes puts the source at 10188.
  EXPECT_EQ(now.sourceStart, now.machineCodeStart + 2 * 5003);
  EXPECT_EQ(now.machineCode.size(), 5000u);
  EXPECT_EQ(now.machineCode.back(), 20110);
  EXPECT_EQ(Bytes(after.begin() + codeOffset + 10000, after.begin() + codeOffset + 10006), Bytes(6, 32));
  EXPECT_EQ(now.sourceBytes, "long\r\n");
  EXPECT_EQ(now.cursorPosition, 12);
  EXPECT_EQ(now.sounds, old.sounds);
  EXPECT_EQ(now.icons, old.icons);
  // Only SourceStart, CursorPosition and the Drones byte change before the code.
  for (std::size_t i = 0; i < codeOffset; ++i) {
    // These ranges are zero-based: 115 to 118 hold SourceStart and 27 to 30 the cursor. Sounds and
    // icons before the code are covered by the comparison too.
    const bool owned = (i >= 115 && i < 119) || (i >= 27 && i < 31) || i == kDronesOffset;
    if (!owned) {
      EXPECT_EQ(after[i], before()[i]) << "offset " << i;
    }
  }
  EXPECT_EQ(now.header.hardware.drones, 1);  // 2 with DRONE' becomes 1
}

TEST(RobotFileCompileStore, DronesByteFollowsTheProgram) {
  struct Case {
    std::uint8_t before;
    bool namesDrone;
    std::uint8_t after;
  };
  // Only two of the six cases change the byte: 1 becomes 2 when the program does not name the
  // drone, and 2 becomes 1 when it does. Zero stays zero either way.
  const Case cases[] = {{1, false, 2}, {2, true, 1}, {0, false, 0}, {0, true, 0}, {1, true, 1}, {2, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + (c.namesDrone ? " with" : " without") + " DRONE'");
    EXPECT_EQ(dronesAfterCompile(c.before, c.namesDrone), c.after);
  }
}

// Nothing is compiled here, so the stored words remain those of the earlier source even though the
// text differs.
TEST_F(RobotFileWriterTest, SourceOnlySaveKeepsCodeAndSourceStart) {
  storeSourceOnly(file(), "-5 dup # edited", 4);
  const RobotFile old = richRobot();
  const RobotFile now = readRobotFile(file());
  EXPECT_EQ(now.sourceBytes, "-5 dup # edited\r\n");
  EXPECT_EQ(now.cursorPosition, 4);
  EXPECT_EQ(now.machineCode, old.machineCode);
  const Bytes after = slurp(file());
  const std::size_t sourceOffset = static_cast<std::size_t>(now.sourceStart - 1);
  // The sample file has 195 bytes and its source 8, so the source still starts at index 187.
  EXPECT_EQ(sourceOffset, before().size() - old.sourceBytes.size());
  for (std::size_t i = 0; i < sourceOffset; ++i) {
    // Indexes 27 to 30 are the cursor position, which this save does write.
    if (i < 27 || i >= 31) {
      EXPECT_EQ(after[i], before()[i]) << "offset " << i;
    }
  }
}

TEST_F(RobotFileWriterTest, WritersRefuseBrokenPositionsAndKeepTheFile) {
  Bytes broken = before();
  broken[111] = 0xff;  // MachineCodeStart far past the end
  broken[112] = 0xff;
  broken[115] = 0x01;  // SourceStart 1, inside the fixed part
  broken[116] = broken[117] = broken[118] = 0;
  spit(file(), broken);
  // These three writers depend on the damaged positions to find what to keep, so they must refuse
  // before replacing the file.
  EXPECT_THROW(storeCompiledProgram(file(), {{20110}, 1, false}, "END", 0), RobotFileError);
  EXPECT_THROW(storeSourceOnly(file(), "END", 0), RobotFileError);
  EXPECT_THROW(writeIcons(file(), SlotData{}), RobotFileError);
  EXPECT_EQ(slurp(file()), broken);

  // A hundred bytes cannot hold the 141 that come before the first sound, so even writers of fixed
  // fields must refuse.
  spit(file(), Bytes(100, 0));
  EXPECT_THROW(writeHeader(file(), RobotFileHeader{}), RobotFileError);
  EXPECT_THROW(writeSounds(file(), SlotData{}), RobotFileError);
  EXPECT_THROW(writeRecompileLock(file(), true), RobotFileError);
  EXPECT_EQ(slurp(file()), Bytes(100, 0));
  EXPECT_EQ(filesInFolder(), 1u);

  // More words than places is the caller's mistake, refused before anything is read.
  EXPECT_THROW(storeCompiledProgram(file(), {{1, 20110}, 1, false}, "", 0), RobotFileError);
}

// A store that would make a file every reader refuses is itself refused, before anything
// of that size is built.
TEST_F(RobotFileWriterTest, CompileStoreRefusesWhatTheReaderWouldRefuse) {
  // One byte over the limit is refused by both ways of storing source; the exact limit is accepted
  // at the end of the test.
  const std::string longSource(lang::kMaxSourceSize + 1, ' ');
  EXPECT_THROW(storeCompiledProgram(file(), {{20110}, 1, false}, longSource, 0), RobotFileError);
  EXPECT_THROW(storeSourceOnly(file(), longSource, 0), RobotFileError);
  // Word places whose filler alone passes the largest readable file.
  const std::int32_t places = static_cast<std::int32_t>(kMaxFileSize / 2);
  try {
    // At two bytes each these places take exactly 67108864 bytes, so the parts around them push
    // the file over the limit.
    storeCompiledProgram(file(), {{20110}, places, false}, "END", 0);
    ADD_FAILURE() << "stored";
  } catch (const RobotFileError& e) {
    EXPECT_NE(e.problem().find("more than the 67108864 a robot file may hold"), std::string::npos) << e.what();
  }
  EXPECT_EQ(slurp(file()), before());
  // The longest source is stored and read back.
  const std::string longest(lang::kMaxSourceSize, 'x');
  storeSourceOnly(file(), longest, 0);
  // The store adds CR and LF, but the editor text keeps only the CR, hence one extra character.
  EXPECT_EQ(readRobotFile(file()).editorText().size(), longest.size() + 1);
}

TEST_F(RobotFileWriterTest, SoundAndIconWritersRefuseWhatTheReaderWouldRefuse) {
  // Ten sounds of 7 MB each pass the largest readable file.
  SlotData big;
  // Ten slots of 7,000,000 bytes make 70,000,000, above the limit of 67,108,864, though a single
  // slot would fit.
  for (auto& slot : big) slot = Bytes(7'000'000, 0x55);
  // The two lambdas have different types, so both are wrapped in std::function to share one list.
  for (const auto& write : {std::function<void()>([&] { writeSounds(file(), big); }),
                            std::function<void()>([&] { writeIcons(file(), big, std::nullopt); })}) {
    try {
      write();
      ADD_FAILURE() << "written";
    } catch (const RobotFileError& e) {
      EXPECT_NE(e.problem().find("more than the 67108864 a robot file may hold"), std::string::npos) << e.what();
    }
    EXPECT_EQ(slurp(file()), before());
  }
}

// A rename would replace a protected robot even so (and root writes into any folder).
TEST_F(RobotFileWriterTest, WritersRefuseAReadOnlyFileOrFolder) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    fs::path protect;
    const char* problem;
  } cases[] = {{"file", file(), "is read-only"}, {"folder", folder(), "lies in a read-only folder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The old permissions are put back before the checks and the next case; a folder left
    // read-only could also keep TearDown from deleting its contents.
    const fs::perms was = fs::status(c.protect).permissions();
    fs::permissions(c.protect, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    try {
      writeHeader(file(), RobotFileHeader{});
      ADD_FAILURE() << "written";
    } catch (const RobotFileError& e) {
      // The problem text is compared whole, so it must not contain the path.
      EXPECT_EQ(e.problem(), c.problem);
    }
    fs::permissions(c.protect, was);
    EXPECT_EQ(slurp(file()), before());
    EXPECT_EQ(filesInFolder(), 1u);
  }
}

// A robot kept elsewhere and reached through links (one relative, one to the other link)
// is rewritten where it lies; the links stay links, and its protection still holds.
TEST_F(RobotFileWriterTest, WritingThroughSymbolicLinksRewritesTheirTarget) {
  namespace fs = std::filesystem;
  const fs::path elsewhere = folder() / "elsewhere";
  fs::create_directory(elsewhere);
  const fs::path target = elsewhere / "Real.BKR";
  fs::rename(file(), target);
  // A relative link target is resolved from the folder holding the link, not from the working
  // directory.
  fs::create_symlink("elsewhere/Real.BKR", folder() / "Link.BKR");
  fs::create_symlink(folder() / "Link.BKR", folder() / "Chain.BKR");

  RobotFileHeader header = readHeader(target);
  header.hardware.energy = 40;
  // The write has to follow Chain to Link and Link to Real. Renaming a new file over the name it
  // was given would replace the link and leave the real robot unchanged.
  writeHeader(folder() / "Chain.BKR", header);
  EXPECT_TRUE(fs::is_symlink(folder() / "Chain.BKR"));
  EXPECT_TRUE(fs::is_symlink(folder() / "Link.BKR"));
  EXPECT_EQ(readHeader(target), header);
  EXPECT_EQ(filesInFolder(), 3u);  // the two links and the folder: no temporary file
  // The target's own folder is counted too, since a temporary file could be left there instead of
  // beside the links.
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator{}), 1);

  const Bytes written = slurp(target);
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_THROW(writeHeader(folder() / "Link.BKR", RobotFileHeader{}), RobotFileError);
  EXPECT_EQ(slurp(target), written);
}

// A robot with a second name (a hard link) is rewritten in place: both names see the new
// robot, and a protected one is still refused.
TEST_F(RobotFileWriterTest, WritingAHardLinkedRobotKeepsItsNamesTogether) {
  namespace fs = std::filesystem;
  // Both names refer to one file. Replacing it by a rename would give the new contents to one name
  // and leave the old robot under the other.
  fs::create_hard_link(file(), folder() / "Twin.BKR");
  RobotFileHeader header = readHeader(file());
  header.hardware.energy = 40;
  writeHeader(folder() / "Twin.BKR", header);
  EXPECT_EQ(readHeader(file()), header);
  // A count of 2 shows that the names are still joined, not merely equal in content.
  EXPECT_EQ(fs::hard_link_count(file()), 2u);
  EXPECT_EQ(filesInFolder(), 2u);

  const Bytes written = slurp(file());
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_THROW(writeHeader(folder() / "Twin.BKR", RobotFileHeader{}), RobotFileError);
  EXPECT_EQ(slurp(folder() / "Twin.BKR"), written);
}

// Temporary files of writers that were killed are removed by the next write in the
// folder; those of a writer still running, and other files, are left alone.
TEST_F(RobotFileWriterTest, AWriteRemovesTemporaryFilesOfKilledWriters) {
  namespace fs = std::filesystem;
  // A child that has exited and been waited for leaves a process id that no longer belongs to a
  // running process, standing in for a killed writer. Without the wait it would linger as a zombie
  // and its id would still exist.
  const pid_t gone = ::fork();
  // _exit leaves the child at once, without running the parent's exit handlers or the rest of the
  // test.
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // The parent of the test process serves as a writer that is still alive.
  const std::string dead = std::to_string(gone), running = std::to_string(::getppid());
  // Removable names have a leading dot, the robot's name, a dead process id and 16 hexadecimal
  // digits. The second belongs to another robot, so the cleanup covers the folder and not just the
  // file being written.
  const std::vector<std::string> left = {".Rich.BKR.tmp-" + dead + "-0123456789abcdef",
                                         ".Other.BKR.tmp-" + dead + "-fedcba9876543210"};
  // Each name misses one condition: a live process, an ending that is not 16 hexadecimal digits,
  // no temporary form at all, no leading dot, and a number too large for a 64-bit integer.
  const std::vector<std::string> kept = {".Rich.BKR.tmp-" + running + "-0123456789abcdef",
                                         ".Rich.BKR.tmp-" + dead + "-notours", "Other.BKR", "notes.tmp-" + dead,
                                         ".Rich.BKR.tmp-99999999999999999999-0123456789abcdef"};
  for (const auto& name : left) spit(folder() / name, "partial");
  for (const auto& name : kept) spit(folder() / name, "partial");

  writeRecompileLock(file(), false);
  for (const auto& name : left) EXPECT_FALSE(fs::exists(folder() / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder() / name)) << name;
}

TEST_F(RobotFileWriterTest, CopyMakesANewRobotFromTheTemplate) {
  const auto copy = folder() / "Copy.BKR";
  copyRobotFile(file(), copy);
  EXPECT_EQ(slurp(copy), before());
  // A missing source must fail before the existing destination is touched.
  EXPECT_THROW(copyRobotFile(folder() / "missing.BKR", copy), RobotFileError);
  EXPECT_EQ(slurp(copy), before());

  // A replacement that cannot be renamed into place fails cleanly and leaves no
  // temporary file behind.
  const auto occupied = folder() / "Occupied.BKR";
  // A file cannot be renamed over a directory, so the copy fails at its last step, when a
  // temporary file may already exist.
  std::filesystem::create_directories(occupied / "inside");
  EXPECT_THROW(copyRobotFile(file(), occupied), RobotFileError);
  EXPECT_TRUE(std::filesystem::is_directory(occupied / "inside"));
  // The three entries are the sample robot, the good copy and the occupied folder.
  EXPECT_EQ(filesInFolder(), 3u);
}

}  // namespace
}  // namespace brakmor::robotfile::test
