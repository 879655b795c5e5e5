#include "host/preferences.h"

#include <algorithm>
#include <array>
#include <bit>
#include <system_error>

namespace brakmor::host {

namespace {

using Field = Preferences::Field;

constexpr Field kSounds{1000, 2};
constexpr Field kLegacyScoring{2500, 2};
constexpr Field kChrononLimit{3000, 2};
constexpr Field kAskOverwriteTestResults{3250, 2};
constexpr Field kAskOverwriteTournamentResults{3500, 2};
constexpr Field kEditorMaximised{4000, 2};
constexpr Field kArenaMaximised{4500, 2};
constexpr Field kDisallowMoveAndShoot{5000, 2};
constexpr Field kResetCursorPosition{5500, 2};
constexpr Field kAllowOverload{6000, 2};
constexpr Field kBackgroundColour{7000, 4};
constexpr Field kAutoCompile{8000, 2};
constexpr Field kDebuggerPosition{9000, 2};
constexpr Field kPrintLineNumbers{10000, 2};
constexpr Field kSyntaxColoring{10500, 2};
constexpr Field kSpeedMode{11000, 4};
constexpr Field kAutoChangeResolution{12000, 2};
constexpr Field kGameSpeedFactor{12500, 4};
constexpr Field kAutoNoSound{13000, 2};

constexpr std::array kFields{kSounds,           kLegacyScoring,      kChrononLimit,
                             kAskOverwriteTestResults, kAskOverwriteTournamentResults,
                             kEditorMaximised,  kArenaMaximised,     kDisallowMoveAndShoot,
                             kResetCursorPosition, kAllowOverload,   kBackgroundColour,
                             kAutoCompile,      kDebuggerPosition,   kPrintLineNumbers,
                             kSyntaxColoring,   kSpeedMode,          kAutoChangeResolution,
                             kGameSpeedFactor,  kAutoNoSound};

constexpr std::size_t offset(Field f) { return static_cast<std::size_t>(f.position - 1); }
constexpr std::size_t end(Field f) { return offset(f) + static_cast<std::size_t>(f.size); }

constexpr std::size_t kImageSize = end(kAutoNoSound);
static_assert(std::ranges::all_of(kFields, [](Field f) { return end(f) <= kImageSize; }));

void put(std::vector<unsigned char>& image, Field f, std::uint32_t value) {
  for (int i = 0; i < f.size; ++i) image[offset(f) + static_cast<std::size_t>(i)] =
      static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

Preferences::Preferences(const ProgramFolder& folder)
    : path_(folder.preferences(kPreferencesFileName)), image_(kImageSize, 0) {
  put(image_, kGameSpeedFactor, std::bit_cast<std::uint32_t>(kDefaultGameSpeedFactor));
  put(image_, kBackgroundColour, static_cast<std::uint32_t>(kDefaultBackgroundColour));

  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  const auto status = std::filesystem::status(path_, ec);
  const bool exists = std::filesystem::exists(status);
  const std::string name = path_.string();
  if (exists && !std::filesystem::is_regular_file(status)) {
    // Opening a pipe would wait for a writer, and a folder reads as nothing at all.
    error_ = name;
    error_ += std::filesystem::is_directory(status) ? " is a folder, not a preferences file"
                                                    : " is a device, pipe or socket, not a preferences file";
    error_ += "; changes last for this run only";
    return;
  }
  file_.reset(std::fopen(name.c_str(), exists ? "r+b" : "w+b"));
  if (!file_ && exists) {
    // Still honour the player's choices when the file is read-only.
    file_.reset(std::fopen(name.c_str(), "rb"));
    readOnly_ = file_ != nullptr;
  }
  if (!file_) {
    error_ = "Cannot open ";
    error_ += name;
    return;
  }
  created_ = !exists;
  if (readOnly_) {
    error_ = name;
    error_ += " is read-only; changes last for this run only";
  }

  std::array<unsigned char, kImageSize> bytes{};
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file_.get());
  length_ = got;
  // A preference cut off by the end of the file keeps its default, and the next write that
  // lengthens the file rewrites it whole.
  for (Field f : kFields) {
    if (offset(f) < got && end(f) > got) length_ = std::min(length_, offset(f));
  }
  std::copy_n(bytes.begin(), length_, image_.begin());
}

Preferences::~Preferences() = default;

std::uint32_t Preferences::readRaw(Field f) const {
  std::uint32_t value = 0;
  for (int i = f.size - 1; i >= 0; --i) value = (value << 8) | image_[offset(f) + static_cast<std::size_t>(i)];
  return value;
}

void Preferences::writeRaw(Field f, std::uint32_t value) {
  put(image_, f, value);
  if (!file_ || readOnly_) return;
  // From the old end of the file when this write lengthens it, so that the preferences in
  // between reach the disk with their defaults.
  const std::size_t from = std::min(offset(f), length_);
  const std::size_t to = std::max(end(f), length_);
  const std::size_t count = end(f) - from;
  if (std::fseek(file_.get(), static_cast<long>(from), SEEK_SET) != 0 ||
      std::fwrite(image_.data() + from, 1, count, file_.get()) != count ||
      std::fflush(file_.get()) != 0) {
    error_ = "Cannot write ";
    error_ += path_.string();
    std::clearerr(file_.get());
    return;
  }
  length_ = to;
}

bool Preferences::readBool(Field f) const {
  return readRaw(f) != 0;  // any non-zero value counts as true
}

void Preferences::writeBool(Field f, bool on) { writeRaw(f, on ? 0xFFFFu : 0u); }

bool Preferences::sounds() const { return readBool(kSounds); }
void Preferences::setSounds(bool on) { writeBool(kSounds, on); }
bool Preferences::legacyScoring() const { return readBool(kLegacyScoring); }
void Preferences::setLegacyScoring(bool on) { writeBool(kLegacyScoring, on); }
bool Preferences::chrononLimit() const { return readBool(kChrononLimit); }
void Preferences::setChrononLimit(bool on) { writeBool(kChrononLimit, on); }
bool Preferences::disallowMoveAndShoot() const { return readBool(kDisallowMoveAndShoot); }
void Preferences::setDisallowMoveAndShoot(bool on) { writeBool(kDisallowMoveAndShoot, on); }
bool Preferences::allowOverload() const { return readBool(kAllowOverload); }
void Preferences::setAllowOverload(bool on) { writeBool(kAllowOverload, on); }
std::int32_t Preferences::speedMode() const { return static_cast<std::int32_t>(readRaw(kSpeedMode)); }
void Preferences::setSpeedMode(std::int32_t code) { writeRaw(kSpeedMode, static_cast<std::uint32_t>(code)); }
bool Preferences::autoChangeResolution() const { return readBool(kAutoChangeResolution); }
void Preferences::setAutoChangeResolution(bool on) { writeBool(kAutoChangeResolution, on); }
float Preferences::gameSpeedFactor() const { return std::bit_cast<float>(readRaw(kGameSpeedFactor)); }
void Preferences::setGameSpeedFactor(float factor) {
  writeRaw(kGameSpeedFactor, std::bit_cast<std::uint32_t>(factor));
}
bool Preferences::autoNoSound() const { return readBool(kAutoNoSound); }
void Preferences::setAutoNoSound(bool on) { writeBool(kAutoNoSound, on); }

bool Preferences::arenaMaximised() const { return readBool(kArenaMaximised); }
void Preferences::setArenaMaximised(bool on) { writeBool(kArenaMaximised, on); }
std::int32_t Preferences::backgroundColour() const {
  return static_cast<std::int32_t>(readRaw(kBackgroundColour));
}
void Preferences::setBackgroundColour(std::int32_t colour) {
  writeRaw(kBackgroundColour, static_cast<std::uint32_t>(colour));
}

bool Preferences::askOverwriteTestResults() const { return readBool(kAskOverwriteTestResults); }
// The two set-up windows write their box as 1 or 0, not as the menus' -1; any non-zero
// value still reads as checked.
void Preferences::setAskOverwriteTestResults(bool on) { writeRaw(kAskOverwriteTestResults, on ? 1u : 0u); }
bool Preferences::askOverwriteTournamentResults() const {
  return readBool(kAskOverwriteTournamentResults);
}
void Preferences::setAskOverwriteTournamentResults(bool on) { writeRaw(kAskOverwriteTournamentResults, on ? 1u : 0u); }

bool Preferences::editorMaximised() const { return readBool(kEditorMaximised); }
void Preferences::setEditorMaximised(bool on) { writeBool(kEditorMaximised, on); }
bool Preferences::resetCursorPosition() const { return readBool(kResetCursorPosition); }
void Preferences::setResetCursorPosition(bool on) { writeBool(kResetCursorPosition, on); }
bool Preferences::autoCompile() const { return readBool(kAutoCompile); }
void Preferences::setAutoCompile(bool on) { writeBool(kAutoCompile, on); }
std::int16_t Preferences::debuggerPosition() const {
  return static_cast<std::int16_t>(readRaw(kDebuggerPosition));
}
void Preferences::setDebuggerPosition(std::int16_t position) {
  writeRaw(kDebuggerPosition, static_cast<std::uint16_t>(position));
}
bool Preferences::printLineNumbers() const { return readBool(kPrintLineNumbers); }
void Preferences::setPrintLineNumbers(bool on) { writeBool(kPrintLineNumbers, on); }
bool Preferences::syntaxColoring() const { return readBool(kSyntaxColoring); }
void Preferences::setSyntaxColoring(bool on) { writeBool(kSyntaxColoring, on); }

}  // namespace brakmor::host
