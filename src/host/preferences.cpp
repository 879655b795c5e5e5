/*
 * Keeps the preferences in a byte image laid out like the file and writes each change through to
 * disk. The list in the header is expanded here into the field table, the defaults and the
 * accessors. The constructor fills image_ with defaults and then lays the file's bytes over them,
 * so getters read image_ alone and work even with no file open. Setters change image_ first and
 * then the file, with length_ marking how much of the image the file holds.
 */
#include "host/preferences.h"

#include <algorithm>
#include <array>
#include <bit>
#include <ranges>
#include <system_error>

namespace brakmor::host {

namespace {

using Field = Preferences::Field;

constexpr int sizeOf(PreferenceKind kind) {
  return kind == PreferenceKind::Int32 || kind == PreferenceKind::Float ? 4 : 2;
}

#define BRAKMOR_PREFERENCE_FIELD(type, get, set, position, kind, byDefault) \
  Field{position, sizeOf(PreferenceKind::kind)},
constexpr std::array kFields{BRAKMOR_PREFERENCES(BRAKMOR_PREFERENCE_FIELD)};
#undef BRAKMOR_PREFERENCE_FIELD

// Position 1000 with 2 bytes covers offsets 999 and 1000, and its fieldEnd is 1001.
constexpr std::size_t offset(Field f) { return static_cast<std::size_t>(f.position - 1); }
constexpr std::size_t fieldEnd(Field f) { return offset(f) + static_cast<std::size_t>(f.size); }

constexpr std::size_t kImageSize = [] {
  std::size_t size = 0;
  for (const Field f : kFields) size = std::max(size, fieldEnd(f));
  return size;
}();
// Fields may touch: position 14000 ends at offset 14001, just where 14002 begins.
static_assert(std::ranges::is_sorted(kFields, {}, &Field::position) &&
                  std::ranges::adjacent_find(kFields, [](Field a, Field b) { return fieldEnd(a) > offset(b); }) ==
                      kFields.end(),
              "preferences are listed in file order and never overlap");

// A value as the bytes its kind stores, and back.
template <PreferenceKind kind, class T>
std::uint32_t encode(T value) {
  // 0xFFFF is -1 in the two bytes that put stores.
  if constexpr (kind == PreferenceKind::Switch) return value ? 0xFFFFu : 0u;
  if constexpr (kind == PreferenceKind::Box) return value ? 1u : 0u;
  if constexpr (kind == PreferenceKind::Int16) return static_cast<std::uint16_t>(value);
  if constexpr (kind == PreferenceKind::Int32) return static_cast<std::uint32_t>(value);
  if constexpr (kind == PreferenceKind::Float) return std::bit_cast<std::uint32_t>(value);
}

template <PreferenceKind kind, class T>
T decode(std::uint32_t raw) {
  if constexpr (kind == PreferenceKind::Switch || kind == PreferenceKind::Box) return raw != 0;
  // readRaw leaves the upper bytes zero, so the narrowing cast is what brings back the sign:
  // 0xFFFF becomes -1.
  if constexpr (kind == PreferenceKind::Int16) return static_cast<std::int16_t>(raw);
  if constexpr (kind == PreferenceKind::Int32) return static_cast<std::int32_t>(raw);
  if constexpr (kind == PreferenceKind::Float) return std::bit_cast<float>(raw);
}

void put(std::vector<unsigned char>& image, Field f, std::uint32_t value) {
  // Shifting puts the low byte first whatever the machine's own byte order: 0x00C0C0C0 is stored
  // as C0 C0 C0 00.
  for (int i = 0; i < f.size; ++i) image[offset(f) + static_cast<std::size_t>(i)] =
      static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

Preferences::Preferences(const ProgramFolder& folder)
    : path_(folder.preferences(kPreferencesFileName)), image_(kImageSize, 0) {
#define BRAKMOR_PREFERENCE_DEFAULT(type, get, set, position, kind, byDefault) \
  put(image_, Field{position, sizeOf(PreferenceKind::kind)}, encode<PreferenceKind::kind, type>(byDefault));
  BRAKMOR_PREFERENCES(BRAKMOR_PREFERENCE_DEFAULT)
#undef BRAKMOR_PREFERENCE_DEFAULT

  std::error_code ec;
  // A failure here is not reported at once; it shows when the file cannot be opened below.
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
  // "w+b" would empty an existing file, so it is used only when there is none.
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
    // A four-byte field at position 7000 spans offsets 6999 to 7002. If the file has 7001 bytes,
    // length_ drops to 6999 and the two stray bytes are not copied into the image.
    if (offset(f) < got && fieldEnd(f) > got) length_ = std::min(length_, offset(f));
  }
  std::copy_n(bytes.begin(), length_, image_.begin());
}

// file_ closes the file through CloseFile, which unique_ptr does not call for a null pointer.
Preferences::~Preferences() = default;

std::uint32_t Preferences::readRaw(Field f) const {
  std::uint32_t value = 0;
  for (int i = f.size - 1; i >= 0; --i) value = (value << 8) | image_[offset(f) + static_cast<std::size_t>(i)];
  return value;
}

void Preferences::writeRaw(Field f, std::uint32_t value) {
  // The image changes before any file check, so the new value holds for this run even if it cannot
  // be written.
  put(image_, f, value);
  if (!file_ || readOnly_) return;
  // From the old end of the file when this write lengthens it, so that the preferences in
  // between reach the disk with their defaults.
  const std::size_t from = std::min(offset(f), length_);
  const std::size_t to = std::max(fieldEnd(f), length_);
  // With length_ 0, a write at position 1000 starts at 0 and puts out 1001 bytes. With length_
  // 13000 it starts at 999 and puts out 2, and to stays 13000.
  const std::size_t count = fieldEnd(f) - from;
  // The seek is also what C requires when a stream opened for update goes from reading to writing,
  // as after the constructor's fread.
  if (std::fseek(file_.get(), static_cast<long>(from), SEEK_SET) != 0 ||
      std::fwrite(image_.data() + from, 1, count, file_.get()) != count ||
      std::fflush(file_.get()) != 0) {
    error_ = "Cannot write ";
    error_ += path_.string();
    // Clearing the stream's error state lets a later setter try again. length_ stays as it was, so
    // the next lengthening write starts from the old end.
    std::clearerr(file_.get());
    return;
  }
  length_ = to;
}

#define BRAKMOR_PREFERENCE_ACCESSORS(type, get, set, position, kind, byDefault)         \
  type Preferences::get() const {                                                        \
    return decode<PreferenceKind::kind, type>(readRaw({position, sizeOf(PreferenceKind::kind)})); \
  }                                                                                      \
  void Preferences::set(type value) {                                                    \
    writeRaw({position, sizeOf(PreferenceKind::kind)}, encode<PreferenceKind::kind, type>(value)); \
  }
BRAKMOR_PREFERENCES(BRAKMOR_PREFERENCE_ACCESSORS)
#undef BRAKMOR_PREFERENCE_ACCESSORS

}  // namespace brakmor::host
