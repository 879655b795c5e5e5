#include "tournament/log_file.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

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
  if (last == 0) return 100;
  return static_cast<int>(std::nearbyint(static_cast<double>(index) / static_cast<double>(last) * 100.0));
}

class LogWriter {
 public:
  explicit LogWriter(const std::filesystem::path& file) : file_(file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (ec) fail("Cannot replace the tournament log ", file);
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) fail("Cannot create the tournament log ", file);
  }

  void write(const std::string& text) {
    std::string piece = text;
    piece += "\r\n";
    out_.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    out_.flush();
    if (!out_) fail("Cannot write the tournament log ", file_);
  }

 private:
  std::filesystem::path file_;
  std::ofstream out_;
};

}  // namespace

bool writeTournamentLog(const std::vector<vm::LogRecord>& records, const std::filesystem::path& file,
                        LogProgress& progress) {
  LogWriter writer(file);
  std::string pending = "Name\t\t\t\t Killer\t\t\t\tDeath Time\tKill Points\tSurvival Points\r";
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
  if (cancelled) return false;
  writer.write(pending);
  return true;
}

}  // namespace brakmor::tournament
