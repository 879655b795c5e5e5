#pragma once
// `bkr new`, `bkr compile`, `bkr info` and `bkr disasm`: robot files from the terminal.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "hardware/hardware_spec.h"

namespace brakmor::cli {

// Parses "energy=100,damage=60,..." over `base`; only the values the Hardware Store
// offers are accepted. Throws std::invalid_argument naming the offending item.
hardware::HardwareSpec parseHardware(const std::string& text, hardware::HardwareSpec base);

struct NewRobotOptions {
  std::optional<std::filesystem::path> source;  // text file; the template's text otherwise
  std::string hardware;                         // "key=value,..." or empty
  bool blank = false;  // start from an empty robot instead of the template
  bool force = false;  // replace an existing file
};

// Each returns the process exit code; errors are printed to `err`.
int newRobot(const std::filesystem::path& file, const NewRobotOptions& options, std::ostream& out,
             std::ostream& err);
int compileRobot(const std::filesystem::path& file, const std::optional<std::filesystem::path>& source,
                 std::ostream& out, std::ostream& err);
int robotInfo(const std::filesystem::path& file, std::ostream& out);
int disassemble(const std::filesystem::path& file, std::ostream& out);

}  // namespace brakmor::cli
