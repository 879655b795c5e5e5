/*
 * Creates, recompiles, describes and lists robot files for the terminal. Creating and recompiling
 * share one path: pick the source text, from a text file or from the robot itself, run it through
 * compileSource, and write to disk only once a program came back. Describing and listing read the
 * file and print from it. Message text and quoted tokens are escaped by printable before they are
 * shown. A return of 1 follows a message on the error stream; failed reads and bad hardware text
 * leave as exceptions instead.
 */
#include "cli/robot_commands.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "hardware/points.h"
#include "host/program_folder.h"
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
      // Skips the LF of a CR LF pair, so "a\r\nb" yields one break, while two CRs in a row still
      // yield two.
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
  // Built once, on first use. Each value is a pointer to member, so parseHardware can both look up
  // the offered values and assign through it.
  static const std::map<std::string, std::int32_t H::*> fields = {
      {"energy", &H::energy},     {"damage", &H::damage},       {"shield", &H::shield},
      {"speed", &H::proSpeed},    {"bullets", &H::bullets},     {"turret", &H::turret},
      {"missiles", &H::missiles}, {"tacnukes", &H::tacNukes},   {"hellbores", &H::hellbores},
      {"mines", &H::mines},       {"stunners", &H::stunners},   {"drones", &H::drones},
      {"lasers", &H::lasers},     {"probes", &H::probes},
  };
  return fields;
}

// Text from a robot's source as a terminal shows it: bytes outside printable ASCII as
// \xNN (line breaks kept), and no more than `limit` bytes of it.
std::string printable(std::string_view text, std::size_t limit) {
  // The limit counts input bytes, not output: an escaped byte takes four characters, so 60 bytes
  // can print as 240 before the size note.
  std::string out;
  for (std::size_t i = 0; i < std::min(text.size(), limit); ++i) {
    // The cast comes before the comparisons and the %02X: where char is signed, byte 0xE9 would
    // otherwise be negative and widen to FFFFFFE9.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (text.size() > limit) ((out += "... (") += std::to_string(text.size())) += " bytes)";
  return out;
}

constexpr std::size_t kShownMessage = 400;  // longer than any message of the compiler's own
constexpr std::size_t kShownToken = 60;

// Compiles the text with the interactive rules; prints the messages; nothing on refusal,
// nor when the program would be END alone (which the editor stores, losing the program).
std::optional<lang::CompileResult> compileSource(const std::string& source, const fs::path& file,
                                                 std::ostream& out, std::ostream& err) {
  lang::CompileResult result = lang::CompileRobot(source, lang::CompileMode::Interactive);
  // A program of END alone is refused even when the compiler reports ok, so the callers never
  // store it.
  const bool refused = !result.ok || result.programIsEndAlone;
  // Messages of an accepted compile go to the normal output, those of a refused one to the error
  // stream.
  for (const lang::Message& m : result.messages)
    (refused ? err : out) << file.string() << ": " << m.title << ": " << printable(asLines(m.text), kShownMessage)
                          << "\n";
  if (!refused) return result;
  err << file.string() << ": ";
  // The most exact location wins: an unknown token carries its own line and column, a selection
  // only an offset to convert, and END alone has no place to point at. A refusal with none of
  // these still gets the closing words.
  if (result.unknownToken) {
    err << "line " << result.unknownToken->line << ", column " << result.unknownToken->column << ": unknown token \""
        << printable(result.unknownToken->token, kShownToken) << "\" (instruction "
        << result.unknownToken->instruction << "); ";
  } else if (result.selection) {
    const lang::LineColumn at = lang::lineColumnAt(source, result.selection->start);
    err << "line " << at.line << ", column " << at.column << ": "
        << printable(asLines(result.messages.back().text), kShownMessage) << " ";
  } else if (result.programIsEndAlone) {
    err << "the program would be END alone; ";
  }
  err << "the file is unchanged\n";
  return std::nullopt;
}

robotfile::CompiledProgram programOf(const lang::CompileResult& result) {
  robotfile::CompiledProgram program;
  program.words = result.words;
  program.wordPlaces = static_cast<std::int32_t>(result.instructionCount);
  program.namesDrone = result.namesDrone;
  return program;
}

// Lists the filled slots by number, so data in slots 0 and 3 gives "0 3".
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

// Splits at commas and applies the items in order to base, which is a copy: a repeated key ends
// with its last value, and a throw leaves the caller's spec as it was. Empty text returns base
// unchanged. A trailing comma adds no item, but an empty item between two commas is refused.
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
      // stoi stops at the first character it can't use, so the length is compared: "energy=100"
      // has 10 - 6 - 1 = 3 characters after the sign and all 3 are used, while "100x" uses 3 of 4.
      // This throw is caught just below and gives the same message as an unreadable or overflowing
      // number.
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
  // A bare file name has an empty parent path, which is_directory would reject, so it stands for
  // the current folder.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::is_directory(folder)) {
    err << "bkr: the folder " << folder.string() << " does not exist\n";
    return 1;
  }
  if (fs::exists(file) && !options.force) {
    err << "bkr: " << file.string() << " exists; use --force to replace it\n";
    return 1;
  }
  robotfile::RobotFile robot;
  // With blank, the robot stays default-constructed and the template is not read.
  if (!options.blank) robot = robotfile::readRobotFile(host::ProgramFolder::ofRunningProgram().robotTemplate());
  robot.header.hardware = parseHardware(options.hardware, robot.header.hardware);
  const std::string source = options.source ? readTextFile(*options.source) : robot.editorText();
  const auto result = compileSource(source, file, out, err);
  if (!result) return 1;
  // A lock carried over from the template would make compileRobot refuse the new file.
  robot.recompileLock = false;
  robotfile::createCompiledRobotFile(file, robot, programOf(*result), result->sourceToStore);
  out << "created " << file.string() << ": " << result->instructionCount << " instructions\n";
  return 0;
}

int compileRobot(const fs::path& file, const std::optional<fs::path>& source, std::ostream& out,
                 std::ostream& err) {
  const robotfile::RobotFile robot = robotfile::readRobotFile(file);
  // Checked before the source is read or compiled, so a locked robot is left alone whatever text
  // is offered.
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
  // "23 >" is laid out for a window, with a line break and no-break spaces.
  std::string points;
  for (const char c : hardware::pointsText(rating))
    if (c != '\xA0') points += c == '\r' ? ' ' : c;
  // The class prints as ? when the rating has none. The sizes of source, icons and sounds come
  // from the parsed robot, the file size from the disk.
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

// Prints one line per word, numbered from 0 by its position in the machine code.
int disassemble(const fs::path& file, std::ostream& out) {
  const robotfile::RobotFile robot = robotfile::readRobotFile(file);
  for (std::size_t i = 0; i < robot.machineCode.size(); ++i)
    out << i << ": " << lang::codeToText(robot.machineCode[i]) << "\n";
  return 0;
}

}  // namespace brakmor::cli
