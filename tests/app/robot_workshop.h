#pragma once
// A program folder with one robot in slot 1, selected, for the workshop windows' tests, and
// the small files they take: WAV images and pictures.

#include <fstream>

#include "app/robot_slots.h"
#include "host/temp_program_folder.h"
#include "support/scripted_prompter.h"

namespace brakmor::test {

struct RobotWorkshop {
  TempProgramFolder program;
  ScriptedPrompter prompter;
  app::RobotSlots slots{prompter, program.folder(), [] {}};
  std::filesystem::path file = program.folder().root() / "Mine.BKR";

  // A robot with these sounds and icons, a short program and its source, in slot 1.
  explicit RobotWorkshop(const robotfile::SlotData& sounds = {}, const robotfile::SlotData& icons = {}) {
    std::filesystem::create_directories(program.folder().miscdata());
    writeFile(program.folder().miscdata("1#0.ico"), robotfile::Bytes{'d', 'e', 'f'});
    robotfile::RobotFile r;
    r.header.hardware.energy = 100;
    r.header.hardware.turret = 1;
    r.header.autoIcons = {true, true, true, true, true};
    r.sounds = sounds;
    r.icons = icons;
    r.machineCode = {1, 20330, 20100, 20110};
    r.sourceBytes = "1 aim' store\r\n";
    robotfile::createRobotFile(file, r);
    EXPECT_TRUE(slots.putRobot(1, file));
    slots.nameLabelClicked(1);
  }

  robotfile::Bytes bytes() const { return bytesOf(file); }
  static robotfile::Bytes bytesOf(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void writeFile(const std::filesystem::path& f, const robotfile::Bytes& b) {
    std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
};

// A PCM WAV image: the header fields a test may break, and `dataBytes` bytes of samples.
inline robotfile::Bytes wavImage(std::size_t dataBytes, std::uint16_t formatTag = 1, const char* fmtId = "fmt ",
                                 std::uint32_t dataSize = 0xFFFFFFFF) {
  robotfile::Bytes b;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF");
  put32(static_cast<std::uint32_t>(36 + dataBytes));
  tag("WAVE");
  tag(fmtId);
  put32(16);
  put16(formatTag);
  put16(1);
  put32(22050);
  put32(44100);
  put16(2);
  put16(16);
  tag("data");
  put32(dataSize == 0xFFFFFFFF ? static_cast<std::uint32_t>(dataBytes) : dataSize);
  b.insert(b.end(), dataBytes, 0x11);
  return b;
}

}  // namespace brakmor::test
