#include "editor/beginners.h"

#include <algorithm>
#include <array>
#include <string>

namespace brakmor::editor {

namespace {

constexpr std::array<BeginnersItem, 10> kBeginnersMenu{{
    {BeginnersKind::AboutThisMenu, "About This Menu"},
    {BeginnersKind::InsertMainLoop, "Insert Main Loop (start with this)"},
    {BeginnersKind::StartMoving, "Start moving"},
    {BeginnersKind::TurnNearWalls, "Turn when too near walls"},
    {BeginnersKind::RotateTurret, "Rotate Turret"},
    {BeginnersKind::RotateTurretFast, "Rotate Turret fast"},
    {BeginnersKind::CheckForOpponents, "Check for opponents to shoot at"},
    {BeginnersKind::CollisionChecking, "Insert Collision Checking and Loop"},
    {BeginnersKind::Help, "Help"},
    {BeginnersKind::Tutorial, "Tutorial"},
}};

constexpr std::string_view kAbout =
    "# A B O U T   T H E   B E G I N N E R S   M E N U\r"
    "# In beginners menu you can select different things that\r"
    "# your robot shall do. With help of the commands\r"
    "# in the beginners menu, you can create your own robot very fast.\r"
    "# Then you can go back to the manual and find ways to improve the bot.\r"
    "\r";

constexpr std::string_view kAlreadyHaveMainLoop =
    "You already have a mainloop.\r"
    "If you would like to create a new loop, Then type in:\r"
    "\r"
    "MyLoopsName:\r"
    "#Put the things you want you loop to do here\r"
    "MyLoopsName Jump\r"
    "\r"
    "at the bottom of the code.";

constexpr std::string_view kMainLoop = "\rMainLoop:\r\rmainloop jump\t\t# Jumps back to the \"MainLoop\" label";

constexpr std::string_view kStartMoving =
    "3 speedx' store\t\t# Set speed in x direction to 3\r"
    "3 speedy' store\t\t# Set speed in y direction to 3\r";

constexpr std::string_view kTurnNearWalls =
    "x 275 > GoLeft if\t\t# If x > 275 then jump to \"GoLeft\"\r"
    "x 25 < GoRight if\t\t# If x < 25 then jump to \"GoRight\"\r"
    "y 275 > GoUp if\t\t# If y > 275 then jump to \"GoUp\"\r"
    "y 25 < GoDown if\t\t# If y < 25 then jump to \"GoDown\"\r";

// A routine appended at the end of the text unless its label is already defined.
struct Routine {
  std::string_view label;  // lower case, with the colon, as searched for
  std::string_view text;
};

constexpr std::array<Routine, 4> kWallRoutines{{
    {"goleft:",
     "\r\rGoLeft:\r-4 speedx' store\t\t# Set speed in x direction to -4\rReturn\t\t\t# Return to where we came from"},
    {"goright:",
     "\r\rGoRight:\r4 speedx' store\t\t# Set speed in x direction to 4\rReturn\t\t\t# Return to where we came from"},
    {"goup:", "\r\rGoUp:\r-4 speedy' store\t\t# Set speed in y direction to -4\rReturn\t\t\t# Return to where we came from"},
    {"godown:",
     "\r\rGoDown:\r4 speedy' store\t\t# Set speed in y direction to 4\rReturn\t\t\t# Return to where we came from"},
}};

constexpr std::array<Routine, 1> kShootRoutine{{
    {"shoot:", "\r\rShoot:\renergy fire' store\t\t# Use all energy to shoot\rReturn\t\t\t# Return to where we came from"},
}};

constexpr std::array<Routine, 3> kCollisionRoutines{{
    {"kill:", "\r\rKill:\raim 45 + aim' store\rrange strongshot if\rcollision not goback if\rkill jump"},
    {"goback:", "\r\rGoBack:\rdrop\rreturn"},
    {"strongshot:", "\r\rStrongShot:\r100 fire' store\r50 fire' store\rreturn"},
}};

// Case never matters in robot source, labels included.
std::size_t findNoCase(std::string_view text, std::string_view lowerNeedle) {
  const auto it = std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
                              [](char a, char b) {
                                return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
                              });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

// Lines "after MainLoop" go in where the caret is put, just after the nine characters
// "MainLoop:", so they run first in the loop, before anything that follows on the label's
// line. A word written straight after the colon would become part of the label's name
// ("MainLoop:aim" defines MAINLOOPAIM, and "mainloop jump" would lose its label), so the
// piece starts on a line of its own; where the label's line ends there, that line break
// ends the piece. Nothing when the text has no MainLoop.
bool insertAfterMainLoop(SourceBox& box, std::string_view lines) {
  const std::optional<std::size_t> label = findMainLoop(box.text);
  if (!label) return false;
  const std::size_t at = *label + 9;
  const bool lineEnds = at < box.text.size() && (box.text[at] == '\r' || box.text[at] == '\n');
  std::string inserted = "\r";
  inserted += lines;
  if (lineEnds) inserted.pop_back();
  box.text.insert(at, inserted);
  // The caret goes just after the inserted line, past its line break.
  std::size_t caret = at + inserted.size();
  if (lineEnds) caret += box.text.compare(caret, 2, "\r\n") == 0 ? 2 : 1;
  box.placeCaret(caret);
  return true;
}

template <std::size_t N>
void appendMissing(SourceBox& box, const std::array<Routine, N>& routines) {
  for (const Routine& r : routines) {
    if (findNoCase(box.text, r.label) == std::string::npos) box.text += r.text;
  }
}

}  // namespace

std::span<const BeginnersItem> beginnersMenu() { return kBeginnersMenu; }

std::optional<std::size_t> findMainLoop(std::string_view text) {
  const std::size_t at = findNoCase(text, "mainloop:");
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

bool runBeginnersItem(BeginnersKind kind, SourceBox& box, host::Prompter& prompter) {
  switch (kind) {
    case BeginnersKind::AboutThisMenu: {
      // The caret and selection keep their place in the old text.
      const std::size_t start = std::min(box.selectionStart, box.text.size());
      const std::size_t length = box.selectionLength;
      box.text.insert(0, kAbout);
      box.select(start + kAbout.size(), length);
      return true;
    }
    case BeginnersKind::InsertMainLoop:
      if (findMainLoop(box.text)) {
        prompter.message({std::string(kAlreadyHaveMainLoop), "", host::Buttons::Ok, host::Answer::Ok, host::Icon::None});
        return false;
      }
      box.replaceSelection(kMainLoop);
      return true;
    case BeginnersKind::StartMoving: {
      const std::optional<std::size_t> label = findMainLoop(box.text);
      std::string inserted = label ? "\r" : "";
      inserted += kStartMoving;
      const std::size_t at = label.value_or(0);
      box.text.insert(at, inserted);
      box.placeCaret(at + inserted.size());
      return true;
    }
    case BeginnersKind::TurnNearWalls:
      if (!insertAfterMainLoop(box, kTurnNearWalls)) return false;
      appendMissing(box, kWallRoutines);
      return true;
    case BeginnersKind::RotateTurret:
      return insertAfterMainLoop(box, "aim 9 + aim' store\t\t# Adds 9 degrees to the present aim angle\r");
    case BeginnersKind::RotateTurretFast:
      return insertAfterMainLoop(box, "aim 45 + aim' store\t\t# Adds 45 degrees to the present aim angle\r");
    case BeginnersKind::CheckForOpponents:
      if (!insertAfterMainLoop(box, "range 0 > shoot if\t\t# If Range is above zero then go to \"Shoot\"\r")) {
        return false;
      }
      appendMissing(box, kShootRoutine);
      return true;
    case BeginnersKind::CollisionChecking:
      if (!insertAfterMainLoop(box, "collision kill if\r")) return false;
      appendMissing(box, kCollisionRoutines);
      return true;
    case BeginnersKind::Help:
    case BeginnersKind::Tutorial: return false;
  }
  return false;
}

std::optional<std::filesystem::path> beginnersHelpPage(BeginnersKind kind, const host::ProgramFolder& folder) {
  if (kind == BeginnersKind::Help) return folder.page("Help.htm");
  if (kind == BeginnersKind::Tutorial) return folder.page("Tutorial.htm");
  return std::nullopt;
}

}  // namespace brakmor::editor
