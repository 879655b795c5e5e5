#pragma once
// The code editor's Macros menu without widgets: one table of its items, from which the
// window builds the menu, the generators that ask for numbers and write program pieces,
// and the player's own macros from the Macros folder. Every question goes through the
// Prompter; every insertion replaces the selection of the source box, as typing would.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/source_box.h"
#include "host/program_folder.h"
#include "host/prompter.h"
#include "vm/random.h"

namespace brakmor::editor {

enum class MacroKind {
  AimLoop,
  LookRoutine,
  CustomAimLoop,
  AnimatedAimLoop,
  DeadLoop,
  PrintSequence,
  AlwaysStartAt,
  DopplerForBullets,
  DopplerForStunners,
  ResetLook,
  SetHistory  // one of the Histoy submenu's items; `historyNumber` says which
};

struct MacroItem {
  MacroKind kind;
  std::string_view caption;
  std::string_view shortcut;      // as Qt spells key sequences ("Ctrl+T"); empty for none
  bool inHistorySubmenu = false;
  int historyNumber = 0;          // 1..11 for SetHistory
};

// The caption of the submenu that holds the SetHistory items (spelt as the menu has it).
inline constexpr std::string_view kHistorySubmenuCaption = "Histoy";

// The generator items in menu order; the SetHistory items follow in submenu order.
std::span<const MacroItem> macroMenu();

// What the window remembers between macros while it is open.
struct MacroMemory {
  int lastTo = 0;  // the custom aim loop's last "To" angle, less its step
  int startX = 0;  // the defaults of "Always start at x,y"
  int startY = 0;
};

// Runs the Macros menu's generators for one editor window.
class MacroRunner {
 public:
  MacroRunner(host::Prompter& prompter, vm::Random& random) : prompter_(prompter), random_(random) {}

  // Asks what the item needs and inserts its text at the caret. `processorSpeed` is the
  // selected robot's instructions per chronon; it paces the animated aim loop's icons.
  // True when text was inserted (the window then gives the source box the focus).
  bool run(const MacroItem& item, SourceBox& box, int processorSpeed);

  MacroMemory memory;

 private:
  bool runAimLoop(SourceBox& box);
  bool runLookRoutine(SourceBox& box);
  bool runCustomAimLoop(SourceBox& box);
  bool runAnimatedAimLoop(SourceBox& box, int processorSpeed);
  bool runAlwaysStartAt(SourceBox& box);
  bool insertWhenConfirmed(SourceBox& box, const std::function<std::optional<std::string>()>& build);

  host::Prompter& prompter_;
  vm::Random& random_;
};

// The generated texts, for the window's preview and for tests. Lines end with LF where
// the generators write them so.
std::string aimLoopText(int step);
std::string lookRoutineText(int step, int maxLook);
std::string customAimLoopText(int from, int to, int step);
// A new icon (2..9, cycling) every `chrononsPerIcon` × `processorSpeed` instructions; random
// angles follow the loop until icon 9 has been shown.
std::string animatedAimLoopText(int step, int chrononsPerIcon, int processorSpeed, vm::Random& random);
std::string deadLoopText(std::string_view source);
std::string alwaysStartAtText(int x, int y);
std::string setHistoryText(int historyNumber);

// --- The player's own macros ------------------------------------------------------------

inline constexpr std::size_t kMaxUserMacros = 6;
inline constexpr std::uintmax_t kMaxUserMacroBytes = 1024 * 1024;

struct UserMacro {
  std::string name;               // the file name without its last four characters
  std::filesystem::path file;
  std::string_view shortcut;      // F6, F7, F8, F9, F11, F12
};

// The first six macros of the Macros folder. A missing or unreadable folder gives none.
std::vector<UserMacro> listUserMacros(const host::ProgramFolder& folder);

// Inserts the macro file's whole content at the caret. False, with the box unchanged, when
// the file has gone, cannot be read or has grown past the size limit.
bool insertUserMacro(const UserMacro& macro, SourceBox& box);

}  // namespace brakmor::editor
