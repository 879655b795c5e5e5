#pragma once
// A private folder of robot files per test, robots of a chosen hardware and source text,
// and a scripted prompter.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "robotfile/robot_file.h"
#include "support/scripted_prompter.h"

namespace brakmor::tournament::test {

namespace fs = std::filesystem;

// Joins pieces one by one (g++ 12 misreads "literal" + std::string as overlapping copies).
template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::string s;
  ((s += parts), ...);
  return s;
}

// Hardware worth `points` (at most 21) without Lasers or Drones: the graded fields first,
// then Bullets, then the weapons.
inline hardware::HardwareSpec hardwareWorth(int points) {
  const auto take = [&](int most) {
    const int k = std::min(points, most);
    points -= k;
    return k;
  };
  static constexpr std::array energy{40, 60, 100, 150}, damage{30, 60, 100, 150}, shield{0, 25, 50, 100};
  static constexpr std::array speed{5, 10, 15, 30, 50};
  hardware::HardwareSpec hw;
  hw.energy = energy[static_cast<std::size_t>(take(3))];
  hw.damage = damage[static_cast<std::size_t>(take(3))];
  hw.shield = shield[static_cast<std::size_t>(take(3))];
  hw.proSpeed = speed[static_cast<std::size_t>(take(4))];
  hw.bullets = take(2);
  for (std::int32_t* weapon : {&hw.missiles, &hw.tacNukes, &hw.hellbores, &hw.mines, &hw.stunners, &hw.probes})
    *weapon = take(1);
  EXPECT_EQ(points, 0) << "hardwareWorth cannot make that many points";
  return hw;
}

class RobotFolderTest : public ::testing::Test {
 protected:
  RobotFolderTest() {
    static std::atomic<int> counter{0};
    root = fs::temp_directory_path() /
           cat("brakmor-setup-", std::to_string(::getpid()), "-", std::to_string(counter++));
    fs::remove_all(root);
    fs::create_directories(folder());
  }
  ~RobotFolderTest() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  fs::path folder() const { return root / "robots"; }

  // A robot file "<name><extension>" in the folder; `source` is the start of its text.
  fs::path makeRobot(const std::string& name, const hardware::HardwareSpec& hw = hardwareWorth(0),
                     const std::string& source = "1 aim' store", const std::string& extension = ".BKR",
                     const fs::path& where = {}) {
    robotfile::RobotFile robot;
    robot.header.hardware = hw;
    robot.machineCode = {lang::op::End};
    robot.sourceBytes = cat(source, "\r\n");
    const fs::path file = (where.empty() ? folder() : where) / cat(name, extension);
    robotfile::createRobotFile(file, robot);
    return file;
  }

  fs::path makeMaster(const std::string& name, const std::string& tag, const hardware::HardwareSpec& hw = hardwareWorth(0)) {
    return makeRobot(name, hw, cat(tag, "\r\n1 aim' store"));
  }

  void writeText(const fs::path& file, const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }

  fs::path root;
  brakmor::test::ScriptedPrompter prompter;
};

}  // namespace brakmor::tournament::test
