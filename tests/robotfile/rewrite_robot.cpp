// Rewrites a robot file over and over, for the kill test:
//   rewrite_robot KIND FILE STEPS
// KIND is one of the writers: new (`bkr new --force`), compile, source, hardware, icons,
// sounds. STEPS -1 makes FILE in its first version; STEPS n > 0 makes n rewrites, to the
// second version, the first, the second and so on; 0 rewrites so until the process is
// killed, saying "rewritten" after the first two. A killed rewrite must leave one of the
// two versions, byte for byte.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "cli/robot_commands.h"
#include "lang/compiler.h"
#include "robotfile/robot_file.h"

namespace {

namespace fs = std::filesystem;
using namespace brakmor;
using robotfile::Bytes;

// Long enough that a kill often lands in the middle of writing it.
std::string sourceOf(int version) {
  std::string text = "start:";
  for (int i = 0; i < 400; ++i) text += "\rAIM' RECALL " + std::to_string(i * version + 1) + " + AIM' STORE SYNC";
  return text;
}

robotfile::SlotData slotsOf(int version, char tag) {
  robotfile::SlotData slots;
  for (int i = version - 1; i < robotfile::kSlotCount; i += 2) slots[i] = Bytes(9000 * version + i, tag);
  return slots;
}

void storeProgram(const fs::path& file, int version) {
  const lang::CompileResult c = lang::CompileRobot(sourceOf(version), lang::CompileMode::Interactive);
  robotfile::storeCompiledProgram(file, {c.words, static_cast<std::int32_t>(c.instructionCount), c.namesDrone},
                                  c.sourceToStore, version);
}

void newRobot(const fs::path& file, int version) {
  const fs::path source = file.parent_path() / ("source" + std::to_string(version) + ".txt");
  if (!fs::exists(source)) std::ofstream(source, std::ios::binary) << sourceOf(version);
  std::ostringstream out, err;
  cli::NewRobotOptions options;
  options.source = source;
  options.blank = true;
  options.force = true;
  if (cli::newRobot(file, options, out, err) != 0) throw std::runtime_error(err.str());
}

// The writers, each bringing the file to version 1 or 2 of what it owns.
const std::map<std::string, std::function<void(const fs::path&, int)>> kWriters = {
    {"new", newRobot},
    {"compile", storeProgram},
    {"source", [](const fs::path& f, int v) { robotfile::storeSourceOnly(f, sourceOf(v), v); }},
    {"hardware",
     [](const fs::path& f, int v) {
       robotfile::RobotFileHeader h = robotfile::readHeader(f);
       h.hardware.energy = v == 1 ? 100 : 150;
       h.hardware.lasers = v - 1;
       robotfile::writeHeader(f, h);
     }},
    {"icons", [](const fs::path& f, int v) { robotfile::writeIcons(f, slotsOf(v, 'I')); }},
    {"sounds", [](const fs::path& f, int v) { robotfile::writeSounds(f, slotsOf(v, 'S')); }},
};

// The first version of every part, so that each writer starts from a whole robot.
void makeFirstVersion(const fs::path& file) {
  robotfile::RobotFile robot;
  robot.sounds = slotsOf(1, 'S');
  robot.icons = slotsOf(1, 'I');
  robotfile::createRobotFile(file, robot);
  storeProgram(file, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const auto writer = argc == 4 ? kWriters.find(argv[1]) : kWriters.end();
  if (writer == kWriters.end()) {
    std::cerr << "usage: rewrite_robot new|compile|source|hardware|icons|sounds FILE STEPS\n";
    return 2;
  }
  const fs::path file = argv[2];
  const long steps = std::atol(argv[3]);
  try {
    if (steps < 0) {
      makeFirstVersion(file);
      if (writer->first == "new") newRobot(file, 1);
      return 0;
    }
    for (long n = 1; steps == 0 || n <= steps; ++n) {
      writer->second(file, n % 2 == 1 ? 2 : 1);
      // The killer times two of these, so that its kill lands among the rewrites.
      if (n <= 2) std::cout << "rewritten" << std::endl;
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
