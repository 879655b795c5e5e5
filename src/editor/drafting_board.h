#pragma once
// The Drafting Board without widgets: one robot file opened for editing, the displays the
// compiler sets, Compile, the ways of closing, Find Instruction and the menu toggles. The
// window copies its text and selection into source() before an action and back after it,
// shows the displays, and does what the returned value says (close, stay open, focus).
// Every question goes through the Prompter; robot file failures are reported there too and
// never leave a half-written robot behind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/source_box.h"
#include "host/preferences.h"
#include "host/prompter.h"

namespace brakmor::editor {

// --- Window size ----------------------------------------------------------------------

enum class WindowState { Normal, Minimised, Maximised };

struct BoardGeometry {
  bool apply = false;              // false: leave the window as it is
  WindowState state = WindowState::Normal;
  int windowHeight = 0;            // pixels; only for Normal
  int sourceHeight = 0;            // pixels, the source box
  int machineCodeHeight = 0;       // pixels, the machine-code view when visible
  bool machineCodeVisible = true;
};

struct ScreenFacts {
  int screenHeight = 0;       // pixels
  int frameHeight = 0;        // window height less its inner height, pixels
  bool resolutionChanged = false;  // the program switched the display mode
};

// The window as it opens, from the maximised preference.
BoardGeometry openingGeometry(bool maximisedPreference, const ScreenFacts& screen);
// The window after the player resized it to `state`.
BoardGeometry resizedGeometry(WindowState state, const ScreenFacts& screen);
// The preference a resize writes: true for maximised, false for normal, nothing otherwise
// (minimised, or the display mode was switched by the program).
std::optional<bool> maximisedPreferenceAfterResize(WindowState state, const ScreenFacts& screen);

// --- The board ------------------------------------------------------------------------

// What the window shows beside the source box.
struct BoardDisplays {
  std::string bytes;         // Label3: "N Bytes"
  std::string instructions;  // Label4: "M Instructions"
  std::string machineCode;   // MachineCodeText: the token list, one token per line
  bool noErrors = false;     // NoErrors: "No syntax errors where detected."
};

enum class CompileOutcome {
  Stored,      // compiled and written; the displays show the result
  Refused,     // a message explained why; nothing written; the window focuses the source
  Locked,      // the robot is recompile locked; nothing done
  StoreFailed  // compiled, but the file could not be written (the old file is unchanged)
};

// After a close request: let the window go, or keep it (and the player's text) open.
enum class CloseAction { Close, StayOpen };

class DraftingBoard {
 public:
  // Opens the robot file. When it cannot be read the Prompter says so, naming the file,
  // and opened() is false: the window closes again at once without showing itself, and
  // no other member may be called. `gotoInstNr` (instruction number + 1, or 0) selects
  // that instruction instead of restoring the caret; the window sets its own back to 0.
  DraftingBoard(host::Prompter& prompter, host::Preferences& preferences,
                std::filesystem::path robotFile, int gotoInstNr = 0);

  bool opened() const { return opened_; }
  const std::filesystem::path& robotFile() const { return file_; }

  SourceBox& source() { return box_; }
  const SourceBox& source() const { return box_; }
  const BoardDisplays& displays() const { return displays_; }

  // Any change of the source text hides NoErrors.
  void textChanged() { displays_.noErrors = false; }

  // "Compile" button and Edit → "Compile" (Ctrl+K).
  CompileOutcome compile();

  // The "Cancel" button. Close: the window closes and calls close() as always (which then
  // writes nothing when the player chose to discard). StayOpen: nothing happens.
  CloseAction cancel();
  // Cancel was answered Yes: the next close() writes nothing.
  bool discarding() const { return discard_; }

  // Every way of closing ends here: the close box, "Compile and Close", File → "Close and
  // Compile" (Ctrl+W), View → "Arena" and the other views, and No in the Cancel question.
  // Stores the robot (silently compiled with Auto Compile and no Recompile Lock, otherwise
  // the source alone) unless Cancel discarded the changes. StayOpen only when the file
  // could not be written and the player chose to keep editing. Repeated calls after a
  // close write nothing more.
  CloseAction close();

  // Edit → "Find Instruction" (Ctrl+H). True when an instruction was located (the
  // selection moved); false when the player cancelled.
  bool findInstruction();

  // Preference menu; each returns the new check mark. Recompile Lock is written to the
  // robot file at once (the check mark stays when that fails); the others to the
  // preference file.
  bool recompileLock() const { return recompileLock_; }
  bool toggleRecompileLock();
  bool autoCompile() const { return preferences_.autoCompile(); }
  bool toggleAutoCompile();
  bool printLineNumbers() const { return preferences_.printLineNumbers(); }
  bool togglePrintLineNumbers();
  bool resetCursorPosition() const { return preferences_.resetCursorPosition(); }
  bool toggleResetCursorPosition();

  // The player resized the window: the maximised preference is written (unless the
  // display mode was switched by the program) and the window applies the geometry.
  BoardGeometry windowResized(WindowState state, const ScreenFacts& screen);

  // As read when the board opened.
  std::int32_t sourceStart() const { return sourceStart_; }
  std::int32_t machineCodeStart() const { return machineCodeStart_; }

 private:
  bool storeOnClose();
  std::int32_t cursorToStore() const;
  void show(const std::string& text, const std::string& title, host::Icon icon = host::Icon::None);
  void reportWriteFailure(const std::string& problem);

  host::Prompter& prompter_;
  host::Preferences& preferences_;
  std::filesystem::path file_;
  SourceBox box_;
  BoardDisplays displays_;
  bool opened_ = false;
  bool recompileLock_ = false;
  bool discard_ = false;
  bool closed_ = false;
  std::int32_t sourceStart_ = 0;
  std::int32_t machineCodeStart_ = 0;
};

}  // namespace brakmor::editor
