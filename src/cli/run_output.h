#pragma once
// What a tournament or test run leaves behind on the terminal: the results texts printed,
// the results file, and the battle log beside it.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "vm/kept_across_battles.h"

namespace brakmor::cli {

// The results file: the one chosen, or `defaultName` in the program folder, or in the
// current folder when the program folder cannot be written.
std::filesystem::path resultsPath(const std::filesystem::path& chosen, const std::string& defaultName);

// A results text as terminal lines (the program's texts separate lines with CR).
void printResults(std::ostream& out, const std::string& text);

// Writes the results file and, for a logged run, "TournamentLog.txt" beside it; says where.
void writeRunFiles(const std::filesystem::path& results, const std::string& fileText, bool logging,
                   const std::vector<vm::LogRecord>& log, std::ostream& messages);

}  // namespace brakmor::cli
