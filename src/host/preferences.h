#pragma once
// The preference file MainPrefs.cfg in the preferences folder (miscdata/ beside the program, or
// $XDG_CONFIG_HOME/brakmor when installed): fixed byte positions counted from 1,
// little-endian. It is opened once, kept open for the whole run, and every setter writes its
// value through at once and flushes, so a change survives however the program ends.
//
// A file shorter than a preference's position (a new, empty file) gives that preference its
// default (see the list below; speed mode 0 leaves Normal). When a write makes the file
// longer, the preferences it skips over are written with their current values, so a gap
// never reads back as factor 0 or black.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/program_folder.h"

namespace brakmor::host {

inline constexpr const char* kPreferencesFileName = "MainPrefs.cfg";
inline constexpr float kDefaultGameSpeedFactor = 1.0f;              // the standard speed
inline constexpr std::int32_t kDefaultBackgroundColour = 0x00C0C0C0;  // 0x00BBGGRR: light grey

// How a preference is stored: its width and how a value becomes bytes.
enum class PreferenceKind {
  Switch,  // 2 bytes: -1 on, 0 off; any non-zero value reads as on
  Box,     // 2 bytes: 1 on, 0 off (the set-up windows' boxes); any non-zero value reads as on
  Int16,   // 2 bytes, signed
  Int32,   // 4 bytes, signed
  Float,   // 4 bytes, IEEE single precision
};

// P(type, getter, setter, position counted from 1, kind, default). The preferences are
// declared here and nowhere else: the accessors, the byte positions, the defaults and the
// file's length all come from this list. The defaults are what a file too short to hold a
// preference gives: off and 0, except where zero would not do.
#define BRAKMOR_PREFERENCES(P)                                                                           \
  P(bool, sounds, setSounds, 1000, Switch, false)                                                        \
  P(bool, legacyScoring, setLegacyScoring, 2500, Switch, false)                                          \
  P(bool, chrononLimit, setChrononLimit, 3000, Switch, false) /* "1500 Chronors Limit" */                \
  P(bool, askOverwriteTestResults, setAskOverwriteTestResults, 3250, Box, false)                         \
  P(bool, askOverwriteTournamentResults, setAskOverwriteTournamentResults, 3500, Box, false)             \
  P(bool, editorMaximised, setEditorMaximised, 4000, Switch, false)                                      \
  P(bool, arenaMaximised, setArenaMaximised, 4500, Switch, false)                                        \
  P(bool, disallowMoveAndShoot, setDisallowMoveAndShoot, 5000, Switch, false)                            \
  P(bool, resetCursorPosition, setResetCursorPosition, 5500, Switch, false)                              \
  P(bool, allowOverload, setAllowOverload, 6000, Switch, false) /* "Allow less than -200 Energy" */      \
  P(std::int32_t, backgroundColour, setBackgroundColour, 7000, Int32, kDefaultBackgroundColour) /* 0x00BBGGRR */ \
  P(bool, autoCompile, setAutoCompile, 8000, Switch, false)                                              \
  P(std::int16_t, debuggerPosition, setDebuggerPosition, 9000, Int16, 0)                                 \
  P(bool, printLineNumbers, setPrintLineNumbers, 10000, Switch, false)                                   \
  P(bool, syntaxColoring, setSyntaxColoring, 10500, Switch, false)                                       \
  P(std::int32_t, speedMode, setSpeedMode, 11000, Int32, 0) /* 1..7 as stored; else none chosen yet */   \
  P(bool, autoChangeResolution, setAutoChangeResolution, 12000, Switch, false)                           \
  P(float, gameSpeedFactor, setGameSpeedFactor, 12500, Float, kDefaultGameSpeedFactor)                  \
  P(bool, autoNoSound, setAutoNoSound, 13000, Switch, false)                                             \
  P(std::int16_t, arenaZoom, setArenaZoom, 14000, Int16, 1) /* screen pixels per arena unit */           \
  P(std::int16_t, replayZoom, setReplayZoom, 14002, Int16, 1) /* the replay window's */                  \
  P(bool, keepBattleRecords, setKeepBattleRecords, 14500, Switch, false) /* "Keep every battle record" */

class Preferences {
 public:
  // Opens (or creates, with its folder if need be) the file and reads every
  // preference. When the file cannot be opened for writing the preferences still work in
  // memory for this run and error() says why.
  explicit Preferences(const ProgramFolder& folder);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  const std::filesystem::path& path() const { return path_; }
  bool writable() const { return file_ != nullptr && !readOnly_; }
  // The file did not exist and was created empty for this run: a first start.
  bool created() const { return created_; }
  // The last failure to open or write the file; empty when all went well.
  const std::string& error() const { return error_; }

#define BRAKMOR_PREFERENCE_ACCESSORS(type, get, set, position, kind, byDefault) \
  type get() const;                                                          \
  void set(type value);
  BRAKMOR_PREFERENCES(BRAKMOR_PREFERENCE_ACCESSORS)
#undef BRAKMOR_PREFERENCE_ACCESSORS

  // One preference: its position counted from 1 and its width in bytes.
  struct Field {
    int position;
    int size;
  };

 private:
  struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  std::uint32_t readRaw(Field f) const;
  void writeRaw(Field f, std::uint32_t value);

  std::filesystem::path path_;
  std::unique_ptr<std::FILE, CloseFile> file_;
  bool readOnly_ = false;
  bool created_ = false;
  std::string error_;
  // The file's first bytes as they are (or will be) on disk, defaults where it is short.
  std::vector<unsigned char> image_;
  // How much of image_ is on disk; never ends inside a preference.
  std::size_t length_ = 0;
};

}  // namespace brakmor::host
