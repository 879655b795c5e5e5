/*
 * Chooses where a run's files go and writes them, the results first and then the log beside them.
 */
#include "cli/run_output.h"

#include <unistd.h>

#include <ostream>

#include "host/program_folder.h"
#include "tournament/log_file.h"
#include "tournament/results_text.h"

namespace brakmor::cli {

std::filesystem::path resultsPath(const std::filesystem::path& chosen, const std::string& defaultName) {
  if (!chosen.empty()) return chosen;
  // An installed bkr writes where it is run, as command-line tools do; the game's own
  // folders are for the game.
  const host::ProgramFolder program = host::ProgramFolder::ofRunningProgram();
  // Needs a program outside the user folders and a root this process may write to; failing either,
  // the current folder is used.
  if (!program.inUserFolders() && access(program.root().c_str(), W_OK) == 0) return program.root() / defaultName;
  return std::filesystem::current_path() / defaultName;
}

void printResults(std::ostream& out, const std::string& text) {
  for (const char c : text) out << (c == '\r' ? '\n' : c);
  out << "\n";
}

std::filesystem::path logPath(const std::filesystem::path& results) {
  // A bare results name has an empty parent path, so the log lands in the current folder too.
  return results.parent_path() / "TournamentLog.txt";
}

void writeRunFiles(const std::filesystem::path& results, const std::string& fileText, tournament::LogStream* log,
                   std::ostream& messages) {
  tournament::writeResultsFile(results, fileText);
  messages << "Results written to " << results.string() << "\n";
  if (log) {
    // Reached only once the results file is written; a throw there leaves the log uncommitted.
    log->commit();
    messages << "Log written to " << log->file().string() << "\n";
  }
}

}  // namespace brakmor::cli
