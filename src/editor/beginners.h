#pragma once
// The code editor's Beginners menu without widgets: ready-made pieces that build a first
// robot around the label MainLoop, and the help pages the menu opens.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "editor/source_box.h"
#include "host/program_folder.h"
#include "host/prompter.h"

namespace brakmor::editor {

enum class BeginnersKind {
  AboutThisMenu,
  InsertMainLoop,
  StartMoving,
  TurnNearWalls,
  RotateTurret,
  RotateTurretFast,
  CheckForOpponents,
  CollisionChecking,
  Help,      // opens the program's help page; see beginnersHelpPage
  Tutorial,  // opens the tutorial; see beginnersHelpPage
};

struct BeginnersItem {
  BeginnersKind kind;
  std::string_view caption;
};

// The menu in its order.
std::span<const BeginnersItem> beginnersMenu();

// Inserts the item's piece. Items that build on MainLoop do nothing when the text has
// none; "Insert Main Loop" with one already there explains instead. False when the text
// was left as it was (Help and Tutorial always: the window opens their page).
bool runBeginnersItem(BeginnersKind kind, SourceBox& box, host::Prompter& prompter);

// The page Help or Tutorial opens in the system's viewer; nothing for the other items.
std::optional<std::filesystem::path> beginnersHelpPage(BeginnersKind kind, const host::ProgramFolder& folder);

// Where the label "MainLoop:" starts, found without regard to letter case.
std::optional<std::size_t> findMainLoop(std::string_view text);

}  // namespace brakmor::editor
