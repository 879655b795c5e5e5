/*
 * Writes the battle log of a tournament as tab-separated rows, either from a finished list of
 * records or as a stream fed by units that may end out of order. Both ways format battles with
 * appendBattle and cut the text into pieces at the same size, so the same records give the same
 * bytes. LogStream writes the next unit at once and holds later ones back, in memory or in a spill
 * file, until their turn comes. It must be finished and then committed; without the commit its
 * partial file is removed and the log in place is left alone.
 */
#include "tournament/log_file.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "robotfile/file_bytes.h"
#include "tournament/results_text.h"
#include "vm/battle_state.h"

namespace brakmor::tournament {
namespace {

constexpr std::int16_t kStillAlive = vm::kStillRunning;
constexpr std::int16_t kOverloaded = vm::kTakenOutByOverload;
constexpr std::int16_t kBugged = vm::kTakenOutByError;
constexpr std::int16_t kCollisionOrSuicide = vm::kNoKillCredit;
// The log is kept in memory and written in pieces of about this many characters.
constexpr std::size_t kFlushAt = 25000;

[[noreturn]] void fail(const char* what, const std::filesystem::path& file) {
  std::string message = what;
  message += file.string();
  throw std::runtime_error(message);
}

// The special codes are dealt with before the killer is used as a slot number, because they name
// no robot.
std::string killerColumn(const vm::LogRecord& record, int slot) {
  const std::int16_t killer = record.killer[static_cast<std::size_t>(slot)];
  switch (killer) {
    case kOverloaded: return "Overloaded\t\t\t";
    case kBugged: return "Bugged\t\t\t";
    case kCollisionOrSuicide: return "Collision/Suicide\t";
    default: break;
  }
  // A killer that names no slot shows as an empty name.
  const bool namesSlot = killer >= 1 && killer <= vm::kMaxRobots;
  return padLogName(namesSlot ? record.name[static_cast<std::size_t>(killer)] : std::string());
}

// The rows of one battle, one per robot until the first empty slot, then an empty line.
void appendBattle(std::string& text, const vm::LogRecord& record) {
  // Slots count from 1. The first empty name ends the battle, so a record without names yields
  // just the closing line break.
  for (std::size_t k = 1; k <= static_cast<std::size_t>(vm::kMaxRobots) && !record.name[k].empty(); ++k) {
    const bool alive = record.deathTime[k] == kStillAlive;
    text += padLogName(record.name[k]);
    text += alive ? std::string("-\t\t\t\t") : killerColumn(record, static_cast<int>(k));
    text += '\t';
    text += alive ? std::string("-") : std::to_string(record.deathTime[k]);
    text += "\t\t";
    text += std::to_string(record.killPoints[k]);
    text += "\t\t";
    text += std::to_string(record.survivalPoints[k]);
    text += '\r';
  }
  text += '\r';
}

int percentDone(std::size_t index, std::size_t last) {
  // A single record is both first and last; without this the division would be 0 by 0.
  if (last == 0) return 100;
  return static_cast<int>(std::nearbyint(static_cast<double>(index) / static_cast<double>(last) * 100.0));
}

// Replaces the log directly, without a partial file, so the pieces written before a failure or a
// cancel remain in it.
class LogWriter {
 public:
  explicit LogWriter(const std::filesystem::path& file) : file_(file) {
    std::error_code ec;
    // Removing a file that does not exist is no error, so only a log that cannot be removed stops
    // the run.
    std::filesystem::remove(file, ec);
    if (ec) fail("Cannot replace the tournament log ", file);
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) fail("Cannot create the tournament log ", file);
  }

  void write(const std::string& text) {
    std::string piece = text;
    piece += "\r\n";
    out_.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    // Flushed at each piece so that a full disk shows up here and not unnoticed when the stream
    // closes.
    out_.flush();
    if (!out_) fail("Cannot write the tournament log ", file_);
  }

 private:
  std::filesystem::path file_;
  std::ofstream out_;
};

}  // namespace

namespace {

// Units' text that may wait in memory for an earlier unit before waiting units go to disk.
constexpr std::size_t kMaxWaitingBytes = std::size_t{1} << 20;
const std::string kLogHeader = "Name\t\t\t\t Killer\t\t\t\tDeath Time\tKill Points\tSurvival Points\r";

}  // namespace

// Writes to a temporary file beside the log, which lets commit put it in place by a rename within
// the same directory.
LogStream::LogStream(std::filesystem::path file)
    : file_(std::move(file)), partial_(robotfile::detail::temporaryBeside(file_)), pending_(kLogHeader) {
  out_.open(partial_, std::ios::binary | std::ios::trunc);
  if (!out_) fail("Cannot create the tournament log ", file_);
  const std::filesystem::path spill = robotfile::detail::temporaryBeside(file_);
  spill_ = std::fopen(spill.c_str(), "w+b");
  // On POSIX an unlinked file stays usable while open and its space is freed on closing, so no
  // spill file is left behind even after a crash. If it could not be opened, waiting units simply
  // stay in memory.
  if (spill_) ::unlink(spill.c_str());
}

LogStream::~LogStream() {
  if (spill_) std::fclose(spill_);
  if (!committed_) {
    out_.close();
    std::error_code ignored;
    std::filesystem::remove(partial_, ignored);
  }
}

void LogStream::writePiece() {
  // Leaves pending_ filled; writeRecord starts the next piece itself.
  pending_ += "\r\n";
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  if (!out_) fail("Cannot write the tournament log ", file_);
}

// As writeTournamentLog does, record by record: the pieces fall at the same places.
void LogStream::writeRecord(std::string_view recordText) {
  pending_ += recordText;
  ++written_;
  // Tested only after a whole record, so a battle is not split between pieces. The next piece
  // opens with a line break, which counts towards its size.
  if (pending_.size() >= kFlushAt) {
    writePiece();
    pending_.assign(1, '\r');
  }
}

void LogStream::writeUnit(const Waiting& unit) {
  std::size_t at = 0;
  // The records are fed one at a time, since handing over the whole text would move the places
  // where pieces end.
  for (const std::uint32_t length : unit.lengths) {
    writeRecord(std::string_view(unit.text).substr(at, length));
    at += length;
  }
}

// Appends the unit as its record count, the lengths and then the text; add reads them back in this
// order. Two records with 300 bytes of text take 4 + 8 + 300 = 312 bytes. Space in the file is not
// reused.
void LogStream::spill(Waiting& unit) {
  const auto count = static_cast<std::uint32_t>(unit.lengths.size());
  if (std::fseek(spill_, spillEnd_, SEEK_SET) != 0 || std::fwrite(&count, sizeof count, 1, spill_) != 1 ||
      std::fwrite(unit.lengths.data(), sizeof(std::uint32_t), count, spill_) != count ||
      std::fwrite(unit.text.data(), 1, unit.text.size(), spill_) != unit.text.size())
    fail("Cannot write the tournament log (its spill file beside it) ", file_);
  unit.spilledAt = spillEnd_;
  spillEnd_ += static_cast<std::int64_t>(sizeof count + count * sizeof(std::uint32_t) + unit.text.size());
  waitingBytes_ -= unit.text.size();
  // Assigning fresh objects gives up the storage, where clear() would keep the capacity.
  unit.text = std::string();
  unit.lengths = std::vector<std::uint32_t>();
}

// Takes the records of one unit, in any order of units and from several threads. Each unit number
// must come once, even with no records, because the stream waits at a gap. If unit 3 is next and 4
// and 5 are waiting, adding 3 writes all three and moves on to 6.
void LogStream::add(std::uint64_t unit, std::vector<vm::LogRecord> records) {
  // The text is made before the lock is taken, so threads format in parallel and queue only for
  // the writing.
  Waiting text;
  for (const vm::LogRecord& record : records) {
    const std::size_t before = text.text.size();
    appendBattle(text.text, record);
    text.lengths.push_back(static_cast<std::uint32_t>(text.text.size() - before));
  }
  // Frees the records before a possible wait for the lock.
  records = {};
  const std::lock_guard lock(mutex_);
  if (unit != next_) {
    waitingBytes_ += text.text.size();
    Waiting& waiting = waiting_.emplace(unit, std::move(text)).first->second;
    // Only the newcomer goes to disk. With 1,000,000 bytes waiting, a unit of 100,000 passes the
    // limit of 1,048,576 and is spilled, which brings the count back to 1,000,000.
    if (waitingBytes_ > kMaxWaitingBytes && spill_) spill(waiting);
    return;
  }
  writeUnit(text);
  ++next_;
  for (auto found = waiting_.find(next_); found != waiting_.end(); found = waiting_.find(next_)) {
    Waiting& waiting = found->second;
    if (waiting.spilledAt >= 0) {
      std::uint32_t count = 0;
      bool read =
          std::fseek(spill_, waiting.spilledAt, SEEK_SET) == 0 && std::fread(&count, sizeof count, 1, spill_) == 1;
      waiting.lengths.resize(read ? count : 0);
      read = read && std::fread(waiting.lengths.data(), sizeof(std::uint32_t), count, spill_) == count;
      std::size_t size = 0;
      for (const std::uint32_t length : waiting.lengths) size += length;
      waiting.text.resize(read ? size : 0);
      if (!read || std::fread(waiting.text.data(), 1, size, spill_) != size)
        fail("Cannot read back the tournament log's spill file beside ", file_);
    } else {
      // Only for units held in memory; spill has already taken the others off the count.
      waitingBytes_ -= waiting.text.size();
    }
    writeUnit(waiting);
    waiting_.erase(found);
    ++next_;
  }
}

// Call it once all units are in. A unit still waiting means that an earlier one was not added, and
// the log would have a hole.
void LogStream::finish(std::uint64_t records) {
  const std::lock_guard lock(mutex_);
  if (!waiting_.empty()) throw std::logic_error("the log of a unit is missing");
  while (written_ < records) writeRecord("\r");
  writePiece();
  // Closing flushes the last buffered bytes, so the check has to come after it.
  out_.close();
  if (!out_) fail("Cannot write the tournament log ", file_);
  finished_ = true;
}

void LogStream::commit() {
  const std::lock_guard lock(mutex_);
  // Guards the old log: it may be removed only once the new one is complete and closed.
  if (!finished_) throw std::logic_error("a log committed before it was finished");
  std::error_code ec;
  std::filesystem::remove(file_, ec);
  if (ec) fail("Cannot replace the tournament log ", file_);
  std::filesystem::rename(partial_, file_, ec);
  if (ec) fail("Cannot replace the tournament log ", file_);
  // Tells the destructor that the partial file has become the log and is not to be removed.
  committed_ = true;
}

std::size_t LogStream::waitingBytes() const {
  const std::lock_guard lock(mutex_);
  return waitingBytes_;
}

bool writeTournamentLog(const std::vector<vm::LogRecord>& records, const std::filesystem::path& file,
                        LogProgress& progress) {
  LogWriter writer(file);
  // The header is part of the first piece and counts towards its size. Without records, it is all
  // that gets written.
  std::string pending = kLogHeader;
  const std::size_t last = records.empty() ? 0 : records.size() - 1;
  bool cancelled = false;
  for (std::size_t i = 0; i < records.size() && !cancelled; ++i) {
    appendBattle(pending, records[i]);
    cancelled = progress.report(percentDone(i, last));
    // A Cancel pressed during this record still lets its piece be written.
    if (pending.size() >= kFlushAt) {
      writer.write(pending);
      pending.clear();
      pending += '\r';
    }
  }
  // Text gathered since the last full piece is dropped, and false tells the caller that the log is
  // incomplete.
  if (cancelled) return false;
  writer.write(pending);
  return true;
}

}  // namespace brakmor::tournament
