/*
 * Makes a folder before each test and deletes it with its contents afterwards, so tests derived
 * from the fixture share no files. The raw byte helpers bypass the robot reader and writers, which
 * lets a test compare a file exactly or damage it on purpose. The sample robot is built in memory
 * and reaches the disk only when a test stores it.
 */
#pragma once
// A private temporary folder per test and small helpers for building robot files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "robotfile/robot_file.h"

namespace brakmor::robotfile::test {

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The random number keeps two simultaneous runs of the same test from meeting in one folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("brakmor-robotfile-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
               std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  const std::filesystem::path& folder() const { return folder_; }

  static Bytes slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void spit(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static void spit(const std::filesystem::path& file, const std::string& text) {
    spit(file, Bytes(text.begin(), text.end()));
  }

  // Files left in the folder besides the expected ones betray a stray temporary file.
  std::size_t filesInFolder() const {
    // Counts direct entries only: a subfolder counts as one, whatever it holds.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_),
                                                  std::filesystem::directory_iterator{}));
  }

 private:
  std::filesystem::path folder_;
};

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A robot with every part filled: sounds 1 and 3, icons 0 and 9, a three-word program.
inline RobotFile richRobot() {
  RobotFile r;
  r.header.hardware = {150, 60, 50, 30, 2, 2, 1, 0, 1, 0, 1, 2, 0, 1};
  r.header.reservedByte = 0xAB;
  r.header.reserved = -123456;
  r.header.autoIcons = {true, false, true, false, true};
  r.cursorPosition = 7;
  // Tests rely on these lengths: 8 + 11 sound bytes and 8 + 13 icon bytes put the machine code at
  // position 142 + 19 + 21 = 182.
  r.sounds[1] = bytesOf("RIFF-one");
  r.sounds[3] = bytesOf("RIFF-three!");
  r.icons[0] = bytesOf("ico-zero");
  r.icons[9] = bytesOf("ico-nine-last");
  r.machineCode = {-5, 20106, 20110};
  r.sourceBytes = "-5 dup\r\n";
  r.recompileLock = true;
  return r;
}

}  // namespace brakmor::robotfile::test
