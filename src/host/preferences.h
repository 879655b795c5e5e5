#pragma once
// The preference file miscdata/MainPrefs.cfg: fixed byte positions counted from 1,
// little-endian. It is opened once, kept open for the whole run, and every setter writes its
// value through at once and flushes, so a change survives however the program ends.
//
// A file shorter than a preference's position (a new, empty file) gives that preference its
// default: false for the switches, 0 for the codes (speed mode 0 leaves Normal), and two
// usable values where zero would not do: game-speed factor 1 (the standard speed) and a
// light grey background. When a write makes the file longer, the preferences it skips over
// are written with their current values, so a gap never reads back as factor 0 or black.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/program_folder.h"

namespace brakmor::host {

inline constexpr const char* kPreferencesFileName = "MainPrefs.cfg";
inline constexpr float kDefaultGameSpeedFactor = 1.0f;
inline constexpr std::int32_t kDefaultBackgroundColour = 0x00C0C0C0;  // 0x00BBGGRR

class Preferences {
 public:
  // Opens (or creates, with the miscdata folder if need be) the file and reads every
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

  // Arena menus.
  bool sounds() const;
  void setSounds(bool on);
  bool legacyScoring() const;
  void setLegacyScoring(bool on);
  bool chrononLimit() const;  // "1500 Chronors Limit"
  void setChrononLimit(bool on);
  bool disallowMoveAndShoot() const;
  void setDisallowMoveAndShoot(bool on);
  bool allowOverload() const;  // "Allow less than -200 Energy"
  void setAllowOverload(bool on);
  std::int32_t speedMode() const;  // 1..7 as stored; anything else means none chosen yet
  void setSpeedMode(std::int32_t code);
  bool autoChangeResolution() const;
  void setAutoChangeResolution(bool on);
  float gameSpeedFactor() const;
  void setGameSpeedFactor(float factor);
  bool autoNoSound() const;
  void setAutoNoSound(bool on);

  // Arena window.
  bool arenaMaximised() const;
  void setArenaMaximised(bool on);
  std::int32_t backgroundColour() const;  // 0x00BBGGRR
  void setBackgroundColour(std::int32_t colour);

  // Tournament and test-run windows: "Ask before overwriting results file".
  bool askOverwriteTestResults() const;
  void setAskOverwriteTestResults(bool on);
  bool askOverwriteTournamentResults() const;
  void setAskOverwriteTournamentResults(bool on);

  // Code editor and debugger.
  bool editorMaximised() const;
  void setEditorMaximised(bool on);
  bool resetCursorPosition() const;
  void setResetCursorPosition(bool on);
  bool autoCompile() const;
  void setAutoCompile(bool on);
  std::int16_t debuggerPosition() const;
  void setDebuggerPosition(std::int16_t position);
  bool printLineNumbers() const;
  void setPrintLineNumbers(bool on);
  bool syntaxColoring() const;
  void setSyntaxColoring(bool on);

  // One preference: its position counted from 1 and its width in bytes.
  struct Field {
    int position;
    int size;
  };

 private:
  struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  bool readBool(Field f) const;
  void writeBool(Field f, bool on);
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
