#include "app/battle_keeper.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <stdexcept>

#include "host/file_digest.h"
#include "host/robot_entry.h"
#include "robotfile/file_bytes.h"

namespace brakmor::app {

namespace fs = std::filesystem;

namespace {

// The robots' names in a kept record's file name, together: file names end at 255 bytes.
constexpr std::size_t kMaxNamesBytes = 160;

std::string cleanName(const std::string& name) {
  std::string clean;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) continue;
    clean += c;
  }
  return clean;
}

// Cut at `limit` bytes without splitting a UTF-8 character.
void cutAt(std::string& text, std::size_t limit) {
  if (text.size() <= limit) return;
  std::size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  text.resize(n);
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

// The fighting robot is the robot in its file: nothing the slot changed since, so that the
// record's files are what anyone playing it again will use.
bool sameRobot(const vm::RobotEntry& a, const vm::RobotEntry& b) {
  return a.code == b.code && a.hardware == b.hardware && a.autoIcons == b.autoIcons && a.ownSounds == b.ownSounds;
}

}  // namespace

// An unnamed temporary file with a write buffer that never fails the stream: a full disk
// marks the record as lost, and the battle being recorded goes on.
class BattleKeeper::ScratchBuffer : public std::streambuf {
 public:
  ScratchBuffer() : buffer_(1u << 16) {
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    if (ec) folder = "/tmp";
    std::string pattern = (folder / "brakmor-battle-XXXXXX").string();
    fd_ = ::mkstemp(pattern.data());
    // Nobody else needs its name, and a program that is killed leaves nothing behind.
    if (fd_ >= 0) ::unlink(pattern.c_str());
    restart();
  }
  ~ScratchBuffer() override {
    if (fd_ >= 0) ::close(fd_);
  }

  void restart() {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    size_ = 0;
    failed_ = fd_ < 0 || ::ftruncate(fd_, 0) != 0;
  }
  bool failed() const { return failed_; }
  std::uint64_t size() {
    flushBuffer();
    return size_;
  }

  void copyTo(std::ostream& out) {
    flushBuffer();
    std::vector<char> chunk(1u << 16);
    for (std::uint64_t at = 0; at < size_ && out;) {
      const ssize_t n = ::pread(fd_, chunk.data(), chunk.size(), static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error(std::string("the record could not be read back: ") + std::strerror(errno));
      out.write(chunk.data(), n);
      at += static_cast<std::uint64_t>(n);
    }
  }

 protected:
  int overflow(int c) override {
    flushBuffer();
    if (c != traits_type::eof()) {
      *pptr() = static_cast<char>(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    flushBuffer();
    return 0;
  }

 private:
  void flushBuffer() {
    const char* p = pbase();
    std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    while (!failed_ && n > 0) {
      const ssize_t w = ::pwrite(fd_, p, n, static_cast<off_t>(size_));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        failed_ = true;
        break;
      }
      p += w;
      n -= static_cast<std::size_t>(w);
      size_ += static_cast<std::uint64_t>(w);
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }

  std::vector<char> buffer_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool failed_ = false;
};

std::tm localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string battleRecordName(const std::tm& started, std::span<const std::string> robots) {
  char when[64];
  if (std::strftime(when, sizeof when, "%Y-%m-%d %H-%M-%S", &started) == 0) when[0] = '\0';
  std::string who;
  for (const std::string& robot : robots) {
    const std::string name = cleanName(robot);
    if (name.empty()) continue;
    if (!who.empty()) who += " vs ";
    who += name;
  }
  cutAt(who, kMaxNamesBytes);
  std::string name = when;
  if (!who.empty()) {
    if (!name.empty()) name += ' ';
    name += who;
  }
  if (name.empty()) name = "battle";
  return name + kBattleRecordExtension;
}

BattleKeeper::BattleKeeper(host::Preferences& preferences, host::Prompter& prompter, fs::path folder, LocalTime now)
    : preferences_(preferences), prompter_(prompter), folder_(std::move(folder)), now_(std::move(now)) {}

BattleKeeper::~BattleKeeper() = default;

vm::BattleObserver& BattleKeeper::record(const BattleComing& battle, vm::BattleObserver& display) {
  recorder_.reset();
  complete_ = false;
  lost_ = false;
  lastKept_.reset();
  if (!scratch_) {
    scratch_ = std::make_unique<ScratchBuffer>();
    out_ = std::make_unique<std::ostream>(scratch_.get());
  }
  scratch_->restart();
  out_->clear();
  if (scratch_->failed()) {
    lost_ = true;
    return display;
  }

  std::vector<std::string> names;
  std::vector<record::BattleRecorder::Icons> icons;
  record::RecordedRun run;
  bool verifiable = battle.files.size() == battle.robots.size();
  for (std::size_t i = 0; i < battle.robots.size(); ++i) {
    const vm::RobotEntry& fighting = battle.robots[i];
    names.push_back(fighting.name);
    auto& own = icons.emplace_back();
    if (i >= battle.files.size()) continue;
    // The robot's own icons, as `bkr battle --trace` records them; the slot's defaults
    // show where it has none.
    try {
      const robotfile::Bytes bytes = robotfile::detail::readFileBytes(battle.files[i]);
      const robotfile::RobotFile file = robotfile::parseRobotFile(bytes, battle.files[i]);
      for (std::size_t n = 0; n < own.size(); ++n)
        if (file.icons[n]) own[n] = *file.icons[n];
      if (!sameRobot(host::robotEntry(file, fighting.name), fighting)) verifiable = false;
      run.files.push_back({battle.files[i].filename().string(), host::sha256Hex(bytes)});
    } catch (const std::exception&) {
      verifiable = false;
    }
  }
  name_ = battleRecordName(now_(), names);
  recorder_.emplace(*out_, name_, std::move(icons), display);
  // A battle whose robots differ from their files plays back, but cannot be verified.
  if (verifiable) {
    run.settings = battle.settings;
    recorder_->battleComing(std::move(run), 1, battle.kept, battle.random);
  }
  return *recorder_;
}

void BattleKeeper::skip() {
  recorder_.reset();
  complete_ = false;
  lost_ = false;
  lastKept_.reset();
}

void BattleKeeper::battleEnded() {
  if (!recorder_ && !lost_) return;
  if (recorder_) {
    out_->flush();
    lost_ = scratch_->failed();
    complete_ = !lost_ && scratch_->size() > 0;  // a battle halted before its first chronon has none
  }
  if (lost_ && preferences_.keepBattleRecords() && !keepFailureTold_) {
    keepFailureTold_ = true;
    prompter_.message({"The battle record could not be written: the temporary folder is full or cannot be used.",
                       kSaveBattleRecordTitle, host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
  }
  keep();
}

void BattleKeeper::keep() {
  if (!complete_ || !preferences_.keepBattleRecords()) return;
  try {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) throw std::runtime_error(ec.message());
    // Battles of a run can end within one second: each keeps a file of its own.
    fs::path target = folder_ / name_;
    const std::string stem = fs::path(name_).stem().string();
    for (int n = 2; fs::exists(target, ec); ++n)
      target = folder_ / (stem + " (" + std::to_string(n) + ")" + kBattleRecordExtension);
    saveTo(target);
    lastKept_ = target;
  } catch (const std::exception& e) {
    // Said once: the battles go on, and the player can still save each one by hand.
    if (keepFailureTold_) return;
    keepFailureTold_ = true;
    prompter_.message({"The battle record cannot be kept in " + folder_.string() + ":\r" + e.what(),
                       kSaveBattleRecordTitle, host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
  }
}

void BattleKeeper::save() {
  if (!complete_) return;
  host::FileDialog dialog;
  dialog.kind = host::FileDialog::Kind::Save;
  dialog.title = kSaveBattleRecordTitle;
  dialog.filter = std::string("Battle Records|*") + kBattleRecordExtension + "|";
  std::error_code ec;
  // In the battle-records folder, unless the battle is kept there already.
  dialog.folder = !lastKept_ && fs::is_directory(folder_, ec) ? folder_ : folder_.parent_path();
  dialog.fileName = name_;
  const auto file = prompter_.chooseFile(dialog);
  if (!file || file->empty()) return;
  try {
    saveTo(*file);
  } catch (const std::exception& e) {
    prompter_.message({"The battle record cannot be saved:\r" + std::string(e.what()), kSaveBattleRecordTitle,
                       host::Buttons::Ok, host::Answer::Ok, host::Icon::Error});
  }
}

void BattleKeeper::saveTo(const fs::path& file) const {
  if (!complete_) throw std::runtime_error("there is no battle record to save");
  const fs::path temporary = robotfile::detail::temporaryBeside(file);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(file.string() + " cannot be written: " + std::strerror(errno));
    try {
      scratch_->copyTo(out);
    } catch (...) {
      out.close();
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw;
    }
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw std::runtime_error(file.string() + " cannot be written: the disk may be full");
    }
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error(file.string() + " cannot be written: " + ec.message());
  }
}

}  // namespace brakmor::app
