#pragma once
// The tournament log: one block of rows per battle of a logged run, written to a text file
// in pieces while a progress window lets the user cancel.

#include <filesystem>
#include <vector>

#include "vm/kept_across_battles.h"

namespace brakmor::tournament {

// The progress window of the log writer.
class LogProgress {
 public:
  virtual ~LogProgress() = default;
  // Shows the percentage done and lets pending events run; true once Cancel was pressed.
  virtual bool report(int percent) = 0;
};

// For runs without a window: never cancels.
class SilentLogProgress final : public LogProgress {
 public:
  bool report(int) override { return false; }
};

// Writes every record of the log buffer (records never filled give an empty line) to
// `file`, deleting any file there first. On Cancel the file keeps only the pieces already
// written. Returns false when cancelled. Throws std::runtime_error naming the path when the
// file cannot be replaced or written.
bool writeTournamentLog(const std::vector<vm::LogRecord>& records, const std::filesystem::path& file,
                        LogProgress& progress);

}  // namespace brakmor::tournament
