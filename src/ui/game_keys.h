#pragma once
// The game's keys as the windows read them, each decoded here once: the speed keys 1 to 7
// of the arena and replay windows, and F1..F5 of the robot's windows.

#include <QKeySequence>
#include <optional>

#include "app/arena_menus.h"
#include "app/speed_settings.h"

namespace brakmor::ui {

// Where a robot's window sends the player when it closes: nothing is back to the arena.
using NextWindow = std::optional<app::EditingWindow>;

// The keys 1 to 7 of the main keyboard: a speed mode; nothing for any other key.
std::optional<app::SpeedMode> speedModeKey(int key);

// F1..F5 as the robot's windows read them: nothing when `key` is no such key.
std::optional<NextWindow> windowKey(int key);

// A shortcut as the menu tables write it ("Ctrl+N", "F2").
QKeySequence keySequence(std::string_view text);

}  // namespace brakmor::ui
