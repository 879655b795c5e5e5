#pragma once
// The tournament log: one block of rows per battle of a logged run, written to a text file
// in pieces while a progress window lets the user cancel.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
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

// The log of a run written while it plays: each unit's records are handed over when the
// unit ends, in any order, and written in unit order (a unit that ends early waits, spilled
// to disk when many do) into a file beside the log, in the very pieces writeTournamentLog
// writes. So a large run's log never sits in memory. The file takes the log's name only
// on commit(); a stream dropped before that (a stopped or failed run) leaves no log.
class LogStream {
 public:
  // Throws std::runtime_error naming the path when no file can be made beside `file`.
  explicit LogStream(std::filesystem::path file);
  ~LogStream();
  LogStream(const LogStream&) = delete;
  LogStream& operator=(const LogStream&) = delete;

  // Unit numbers count from 0 over the whole run, each handed over once. Safe from several
  // threads. Throws std::runtime_error when the file cannot be written.
  void add(std::uint64_t unit, std::vector<vm::LogRecord> records);
  // Every unit was handed over: the records never filled, up to `records` in all, and the
  // last piece.
  void finish(std::uint64_t records);
  // Replaces any file at the log's name by the log written.
  void commit();
  const std::filesystem::path& file() const { return file_; }
  // What waits in memory for an earlier unit, in bytes: for tests and benchmarks.
  std::size_t waitingBytes() const;

 private:
  // A unit's records as text, kept until the units before it are written: in memory, or
  // moved to the spill file when too much waits.
  struct Waiting {
    std::string text;
    std::vector<std::uint32_t> lengths;  // each record's share of the text
    std::int64_t spilledAt = -1;         // where the lengths and text lie in the spill file
  };
  void writeRecord(std::string_view recordText);
  void writePiece();
  void writeUnit(const Waiting& unit);
  void spill(Waiting& unit);

  std::filesystem::path file_;
  std::filesystem::path partial_;
  std::ofstream out_;
  std::FILE* spill_ = nullptr;  // unlinked at once: gone with the process
  std::int64_t spillEnd_ = 0;
  mutable std::mutex mutex_;
  std::map<std::uint64_t, Waiting> waiting_;
  std::size_t waitingBytes_ = 0;
  std::uint64_t next_ = 0;
  std::uint64_t written_ = 0;
  std::string pending_;
  bool finished_ = false;
  bool committed_ = false;
};

}  // namespace brakmor::tournament
