#include "cli/run_output.h"

#include <unistd.h>

#include <ostream>

#include "app/program_folder.h"
#include "tournament/log_file.h"
#include "tournament/results_text.h"

namespace brakmor::cli {

std::filesystem::path resultsPath(const std::filesystem::path& chosen, const std::string& defaultName) {
  if (!chosen.empty()) return chosen;
  const std::filesystem::path programFolder = app::ProgramFolder::ofRunningProgram().root();
  if (access(programFolder.c_str(), W_OK) == 0) return programFolder / defaultName;
  return std::filesystem::current_path() / defaultName;
}

void printResults(std::ostream& out, const std::string& text) {
  for (const char c : text) out << (c == '\r' ? '\n' : c);
  out << "\n";
}

void writeRunFiles(const std::filesystem::path& results, const std::string& fileText, bool logging,
                   const std::vector<vm::LogRecord>& log, std::ostream& messages) {
  tournament::writeResultsFile(results, fileText);
  messages << "Results written to " << results.string() << "\n";
  if (logging) {
    const std::filesystem::path logFile = results.parent_path() / "TournamentLog.txt";
    tournament::SilentLogProgress progress;
    tournament::writeTournamentLog(log, logFile, progress);
    messages << "Log written to " << logFile.string() << "\n";
  }
}

}  // namespace brakmor::cli
