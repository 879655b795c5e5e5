#include "cli/robot_commands.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "app/program_folder.h"
#include "hardware/points.h"
#include "lang/compiler.h"
#include "robotfile/robot_file.h"

namespace brakmor::cli {
namespace {

namespace fs = std::filesystem;

std::string readTextFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Message boxes become lines: CR and LF both break the line.
std::string asLines(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The --hardware keys and the fields they set.
const std::map<std::string, std::int32_t hardware::HardwareSpec::*>& hardwareFields() {
  using H = hardware::HardwareSpec;
  static const std::map<std::string, std::int32_t H::*> fields = {
      {"energy", &H::energy},     {"damage", &H::damage},       {"shield", &H::shield},
      {"speed", &H::proSpeed},    {"bullets", &H::bullets},     {"turret", &H::turret},
      {"missiles", &H::missiles}, {"tacnukes", &H::tacNukes},   {"hellbores", &H::hellbores},
      {"mines", &H::mines},       {"stunners", &H::stunners},   {"drones", &H::drones},
      {"lasers", &H::lasers},     {"probes", &H::probes},
  };
  return fields;
}

// Compiles the text with the interactive rules; prints the messages; nothing on refusal.
std::optional<lang::CompileResult> compileSource(const std::string& source, const fs::path& file,
                                                 std::ostream& out, std::ostream& err) {
  lang::CompileResult result = lang::CompileRobot(source, lang::CompileMode::Interactive);
  for (const lang::Message& m : result.messages)
    (result.ok ? out : err) << file.string() << ": " << m.title << ": " << asLines(m.text) << "\n";
  if (!result.ok) {
    if (result.unknownToken)
      err << file.string() << ": line " << result.unknownToken->line << ", column "
          << result.unknownToken->column << ": unknown token \"" << result.unknownToken->token
          << "\" (instruction " << result.unknownToken->instruction << "); the file is unchanged\n";
    return std::nullopt;
  }
  return result;
}

robotfile::CompiledProgram programOf(const lang::CompileResult& result) {
  robotfile::CompiledProgram program;
  program.words = result.words;
  program.wordPlaces = static_cast<std::int32_t>(result.instructionCount);
  program.namesDrone = result.namesDrone;
  return program;
}

std::string slotList(const robotfile::SlotData& slots) {
  std::string list;
  for (int i = 0; i < robotfile::kSlotCount; ++i)
    if (slots[i]) {
      if (!list.empty()) list += ' ';
      list += std::to_string(i);
    }
  return list.empty() ? "none" : list;
}

std::size_t slotBytes(const robotfile::SlotData& slots) {
  std::size_t n = 0;
  for (const auto& s : slots)
    if (s) n += s->size();
  return n;
}

}  // namespace

hardware::HardwareSpec parseHardware(const std::string& text, hardware::HardwareSpec base) {
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    const auto eq = item.find('=');
    const std::string key = item.substr(0, eq);
    const auto it = hardwareFields().find(key);
    if (eq == std::string::npos || it == hardwareFields().end())
      throw std::invalid_argument("--hardware: \"" + item + "\" is not key=value with a known key");
    std::int32_t value = 0;
    try {
      std::size_t used = 0;
      value = std::stoi(item.substr(eq + 1), &used);
      if (used != item.size() - eq - 1) throw std::invalid_argument(item);
    } catch (const std::exception&) {
      throw std::invalid_argument("--hardware: \"" + item + "\" needs a whole number");
    }
    const auto offered = hardware::offeredValues(it->second);
    if (std::find(offered.begin(), offered.end(), value) == offered.end()) {
      std::string choices;
      for (const auto v : offered) {
        if (!choices.empty()) choices += ", ";
        choices += std::to_string(v);
      }
      throw std::invalid_argument("--hardware: " + key + " can be " + choices);
    }
    base.*(it->second) = value;
  }
  return base;
}

int newRobot(const fs::path& file, const NewRobotOptions& options, std::ostream& out, std::ostream& err) {
  if (fs::exists(file) && !options.force) {
    err << "bkr: " << file.string() << " exists; use --force to replace it\n";
    return 1;
  }
  robotfile::RobotFile robot;
  if (!options.blank) robot = robotfile::readRobotFile(app::ProgramFolder::ofRunningProgram().robotTemplate());
  robot.header.hardware = parseHardware(options.hardware, robot.header.hardware);
  const std::string source = options.source ? readTextFile(*options.source) : robot.editorText();
  const auto result = compileSource(source, file, out, err);
  if (!result) return 1;
  robot.recompileLock = false;
  robotfile::createCompiledRobotFile(file, robot, programOf(*result), result->sourceToStore);
  out << "created " << file.string() << ": " << result->instructionCount << " instructions\n";
  return 0;
}

int compileRobot(const fs::path& file, const std::optional<fs::path>& source, std::ostream& out,
                 std::ostream& err) {
  const robotfile::RobotFile robot = robotfile::readRobotFile(file);
  if (robot.recompileLock) {
    err << file.string() << ": Can't compile: This robot is recompile locked\n";
    return 1;
  }
  const std::string text = source ? readTextFile(*source) : robot.editorText();
  const auto result = compileSource(text, file, out, err);
  if (!result) return 1;
  robotfile::storeCompiledProgram(file, programOf(*result), result->sourceToStore, 0);
  out << "compiled " << file.string() << ": " << result->instructionCount << " instructions\n";
  return 0;
}

int robotInfo(const fs::path& file, std::ostream& out) {
  const robotfile::RobotFile robot = robotfile::readRobotFile(file);
  const hardware::HardwareSpec& hw = robot.header.hardware;
  const hardware::HardwareRating rating = hardware::rateHardware(hw);
  std::string points = hardware::pointsText(rating);
  std::replace(points.begin(), points.end(), '\r', ' ');
  out << "robot:        " << file.stem().string() << "\n"
      << "hardware:     energy " << hw.energy << ", damage " << hw.damage << ", shield " << hw.shield
      << ", speed " << hw.proSpeed << ", bullets " << hw.bullets << ", turret " << hw.turret << "\n"
      << "weapons:      missiles " << hw.missiles << ", tacnukes " << hw.tacNukes << ", hellbores "
      << hw.hellbores << ", mines " << hw.mines << ", stunners " << hw.stunners << ", drones "
      << hw.drones << ", lasers " << hw.lasers << ", probes " << hw.probes << "\n"
      << "points:       " << points << " (" << hardware::hardwareClass(rating).value_or("?") << ")\n"
      << "instructions: " << robot.wordPlaces() << " (" << robot.machineCode.size()
      << " words up to END)\n"
      << "source:       " << robot.editorText().size() << " bytes\n"
      << "file:         " << fs::file_size(file) << " bytes\n"
      << "icons:        " << slotList(robot.icons) << " (" << slotBytes(robot.icons) << " bytes)\n"
      << "sounds:       " << slotList(robot.sounds) << " (" << slotBytes(robot.sounds) << " bytes)\n"
      << "recompile lock: " << (robot.recompileLock ? "on" : "off") << "\n";
  return 0;
}

int disassemble(const fs::path& file, std::ostream& out) {
  const robotfile::RobotFile robot = robotfile::readRobotFile(file);
  for (std::size_t i = 0; i < robot.machineCode.size(); ++i)
    out << i << ": " << lang::codeToText(robot.machineCode[i]) << "\n";
  return 0;
}

}  // namespace brakmor::cli
