#pragma once
// What a tournament or test run leaves behind on the terminal: the results texts printed,
// the results file, and the battle log beside it.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "tournament/log_file.h"

namespace brakmor::cli {

// The results file: the one chosen, or `defaultName` in the program folder, or in the
// current folder when the program folder cannot be written.
std::filesystem::path resultsPath(const std::filesystem::path& chosen, const std::string& defaultName);

// A results text as terminal lines (the program's texts separate lines with CR).
void printResults(std::ostream& out, const std::string& text);

// Where a run's log goes: "TournamentLog.txt" beside the results.
std::filesystem::path logPath(const std::filesystem::path& results);

// Writes the results file and, for a logged run, gives the log its name; says where.
void writeRunFiles(const std::filesystem::path& results, const std::string& fileText, tournament::LogStream* log,
                   std::ostream& messages);

}  // namespace brakmor::cli
