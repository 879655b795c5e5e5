/*
 * Checks the conversion of old text robots to the present file format at two levels. The first
 * tests hand strings to convertOldRobotText and look at the fields or the error that come back.
 * The later ones run convertOldRobot on real files and follow the robot, its icon and sound files
 * and their backups. Both take their input from oldRobotText, which wraps hardware and icon lines
 * in a complete robot, so a case replaces only the part it is about.
 */
#include <gtest/gtest.h>

#include "robot_file_fixture.h"
#include "robotfile/robot_file.h"

namespace brakmor::robotfile::test {
namespace {

// Each section: its tag, one line break, the content, the closing tag. The source even
// mentions a tag, which must not confuse the section search.
std::string oldRobotText(const std::string& hardware = "Energy: 150\rDamage:  60\rShield:  50\r"
                                                       "Speed: 30\rBullets: 2\rTurret: 0\rMissiles: 1\r"
                                                       "TacNukes: 0\rHellbores: 1\rMines: 0\rStunners: 1\r"
                                                       "Drones: 2\rLasers: 0\rProbes: 1\r",
                         const std::string& icons = "Shield 1\rDeath 0\rCollision 1\rBlock 0\rHit 0\r") {
  // Lines end in a bare CR throughout. The code section names <Hardware> before the real section
  // opens, so a search for the first such tag in the whole text would land inside the source.
  return "<Code>\r1 aim' store # <Hardware> here\r</Code>\r"
         "<Hardware>\r" + hardware + "</Hardware>\r"
         "<Icon>\r" + icons + "</Icon>\r"
         "<Machinecode>\r1\rAIM'\rSTORE\rbogus\rEND\r</Machinecode>\r";
}

TEST(OldRobotFormat, SectionsBecomeTheFieldsOfTheNewFile) {
  const RobotFile r = convertOldRobotText(oldRobotText(), {}, {}, "Old.BKR");
  // The fourteen values keep the order of the hardware lines, from energy to probes.
  EXPECT_EQ(r.header.hardware, (hardware::HardwareSpec{150, 60, 50, 30, 2, 0, 1, 0, 1, 0, 1, 2, 0, 1}));
  // Icon lines come in the order shield, death, collision, block, hit.
  EXPECT_EQ(r.header.autoIcons, (AutoIcons{.shield = true, .death = false, .hit = false, .block = false,
                                           .collision = true}));
  EXPECT_EQ(r.header.reserved, 0);
  EXPECT_EQ(r.header.reservedByte, 0);
  // Each machine code line becomes one word: the number 1 stays 1, while AIM', STORE and END get
  // their codes. A name that is not known, "bogus", becomes the loader's unknown token and does
  // not stop the conversion.
  EXPECT_EQ(r.machineCode,
            (std::vector<lang::InstructionWord>{1, 20330, 20100, lang::kLoaderUnknownToken, 20110}));
  EXPECT_EQ(r.sourceBytes, "1 aim' store # <Hardware> here\r\r");  // the section, then one CR
  EXPECT_EQ(r.cursorPosition, 0);
  EXPECT_FALSE(r.recompileLock);
}

TEST(OldRobotFormat, MalformedTextStopsTheConversion) {
  // Fourteen valid lines, the base for cases whose fault lies elsewhere. Cutting at the last "L 0"
  // drops the final two lines and leaves twelve.
  const std::string fourteen = "E 100\rD 100\rS  25\rP 10\rB 1\rT 1\rM 0\rN 0\rH 0\rI 0\rS 0\rD 0\rL 0\rP 0\r";
  struct Case {
    const char* what;
    std::string text;
  };
  // Each text has one kind of fault, in a missing or unclosed section, a count of lines or a value
  // out of range. The case with four icon lines leaves out the last CR, so that no empty fifth
  // piece follows.
  const Case cases[] = {
      {"no code section", "<Hardware>\r" + fourteen + "</Hardware>\r<Icon>\r0\r0\r0\r0\r0\r</Icon>\r"
                          "<Machinecode>\rEND\r</Machinecode>\r"},
      {"code section never closed", "<Code>\rEND\r"},
      // Twelve lines and a closing CR: thirteen pieces.
      {"twelve hardware lines", oldRobotText(fourteen.substr(0, fourteen.rfind("L 0")))},
      {"missiles 2", oldRobotText("E 100\rD 100\rS  25\rP 10\rB 1\rT 1\rM 2\rN 0\rH 0\rI 0\rS 0\rD 0\rL 0\rP 0\r")},
      {"ProSpeed beyond a byte", oldRobotText("E 100\rD 100\rS  25\rP-1\rB 1\rT 1\rM 0\rN 0\rH 0\rI 0\rS 0\rD 0\rL 0\rP 0\r")},
      {"icon flag 5", oldRobotText(fourteen, "1\r5\r0\r0\r0\r")},
      {"four icon lines", oldRobotText(fourteen, "1\r0\r0\r0")},
      {"no machine code section", "<Code>\rEND\r</Code>\r<Hardware>\r" + fourteen + "</Hardware>\r<Icon>\r0\r0\r0\r0\r0\r</Icon>\r"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      convertOldRobotText(c.text, {}, {}, "Broken.BKR");
      ADD_FAILURE() << "converted";
    } catch (const ConversionError& e) {
      // The name passed in must appear in the message, so that the user learns which robot failed.
      EXPECT_NE(std::string(e.what()).find("Broken.BKR"), std::string::npos) << e.what();
    }
  }
}

class OldRobotConversionTest : public TempFolderTest {
 protected:
  void SetUp() override {
    // The base set-up runs first because both paths below are built from folder().
    TempFolderTest::SetUp();
    robots_ = folder() / "robots";
    backups_ = backupFolderFor(folder() / "program");
    std::filesystem::create_directories(robots_);
  }
  std::filesystem::path robots_;
  std::filesystem::path backups_;
};

TEST_F(OldRobotConversionTest, ConvertsInPlaceAndMovesCompanionsIntoBackups) {
  const auto robot = robots_ / "Tank.BKR";
  const std::string text = oldRobotText();
  spit(robot, text);
  // A companion is named after its robot, then "#", the slot number and the extension: this one
  // belongs in icon slot 0 of Tank.
  spit(robots_ / "Tank#0.ico", std::string("icon zero data"));
  spit(robots_ / "Tank#3.wav", std::string("RIFF sound three"));  // letter case of .WAV differs
  spit(robots_ / "Tank#5.ico", std::string());                   // empty file: empty slot
  spit(robots_ / "Other#1.ico", std::string("not ours"));

  convertOldRobot(robot, backups_);

  EXPECT_TRUE(isRobotFile(robot));
  const RobotFile r = readRobotFile(robot);
  EXPECT_EQ(r.icons[0], bytesOf("icon zero data"));
  EXPECT_EQ(r.sounds[3], bytesOf("RIFF sound three"));
  // Slot 0 is the only icon expected. The loop also covers slot 5, whose empty file must not
  // become an empty icon.
  for (std::size_t i = 1; i < 10; ++i) EXPECT_FALSE(r.icons[i].has_value()) << "icon " << i;
  for (std::size_t i = 0; i < 10; ++i) {
    if (i != 3) {
      EXPECT_FALSE(r.sounds[i].has_value()) << "sound " << i;
    }
  }
  EXPECT_EQ(r.machineCode.size(), 5u);
  EXPECT_EQ(r.sourceBytes.back(), '\r');  // a converted robot ends with a single CR
  // Tables are cumulative from 142: 16 bytes of sound, then 14 of icon.
  EXPECT_EQ(r.machineCodeStart, 142 + 16 + 14);
  // Five words of two bytes each lie between the two starts: the code begins at 142 + 16 + 14 =
  // 172, so the source begins at 182.
  EXPECT_EQ(r.sourceStart, r.machineCodeStart + 10);

  // The backup holds the old text byte for byte, although the robot itself was rewritten in place.
  EXPECT_EQ(slurp(backups_ / "Tank.BKR"), bytesOf(text));
  EXPECT_EQ(slurp(backups_ / "Tank#0.ico"), bytesOf("icon zero data"));
  EXPECT_EQ(slurp(backups_ / "Tank#3.wav"), bytesOf("RIFF sound three"));
  EXPECT_FALSE(std::filesystem::exists(robots_ / "Tank#0.ico"));
  EXPECT_FALSE(std::filesystem::exists(robots_ / "Tank#3.wav"));
  // The empty file gave no icon but is moved away with the others; the file of the robot Other
  // stays where it was.
  EXPECT_TRUE(std::filesystem::exists(backups_ / "Tank#5.ico"));
  EXPECT_TRUE(std::filesystem::exists(robots_ / "Other#1.ico"));
  // Tank.BKR, Other#1.ico, and nothing temporary.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(robots_), std::filesystem::directory_iterator{}), 2);
}

TEST_F(OldRobotConversionTest, FailureKeepsTheBackupAndTouchesNothingElse) {
  const auto robot = robots_ / "Broken.BKR";
  // One hardware line and no icon or machine code section, so the conversion must fail.
  const std::string text = "<Code>\rEND\r</Code>\r<Hardware>\r1\r</Hardware>\r";
  spit(robot, text);
  spit(robots_ / "Broken#2.ico", std::string("icon"));

  EXPECT_THROW(convertOldRobot(robot, backups_), ConversionError);
  // The backup exists even though the conversion failed, whereas the robot and its icon are left
  // as they were: companions move only when the conversion succeeds.
  EXPECT_EQ(slurp(backups_ / "Broken.BKR"), bytesOf(text));
  EXPECT_EQ(slurp(robot), bytesOf(text));
  EXPECT_TRUE(std::filesystem::exists(robots_ / "Broken#2.ico"));
  EXPECT_THROW(convertOldRobot(robots_ / "Missing.BKR", backups_), ConversionError);
}

TEST_F(OldRobotConversionTest, ABackupNeverReplacesAnEarlierOne) {
  // Three robots named Tank from three folders; the second brings an icon.
  std::vector<std::string> texts;
  for (int n = 1; n <= 3; ++n) {
    const auto from = robots_ / std::to_string(n);
    std::filesystem::create_directories(from);
    // Energies 101, 102 and 103 make the three texts differ, so each backup can be traced to its
    // robot.
    texts.push_back(oldRobotText("E " + std::to_string(100 + n) +
                                 "\rD 100\rS  25\rP 10\rB 1\rT 1\rM 0\rN 0\rH 0\rI 0\rS 0\rD 0\rL 0\rP 0\r"));
    spit(from / "Tank.BKR", texts.back());
    // The lower-case name must still be taken as Tank's companion.
    if (n == 2) spit(from / "tank#0.ico", std::string("icon of the second"));
    convertOldRobot(from / "Tank.BKR", backups_);
    EXPECT_TRUE(isRobotFile(from / "Tank.BKR"));
  }
  EXPECT_EQ(slurp(backups_ / "Tank.BKR"), bytesOf(texts[0]));
  EXPECT_EQ(slurp(backups_ / "Tank (2).BKR"), bytesOf(texts[1]));
  // The icon gets the same number as its robot, so the pair stays recognisable, and keeps its own
  // letter case.
  EXPECT_EQ(slurp(backups_ / "tank (2)#0.ico"), bytesOf("icon of the second"));
  EXPECT_EQ(slurp(backups_ / "Tank (3).BKR"), bytesOf(texts[2]));
  // Three robots and one icon: no backup was replaced and nothing else was left there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(backups_), std::filesystem::directory_iterator{}), 4);
}

}  // namespace
}  // namespace brakmor::robotfile::test
