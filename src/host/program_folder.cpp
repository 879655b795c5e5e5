#include "host/program_folder.h"

namespace brakmor::host {

ProgramFolder ProgramFolder::ofRunningProgram() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ProgramFolder(ec ? std::filesystem::current_path() : self.parent_path());
}

}  // namespace brakmor::host
