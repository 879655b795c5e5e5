#pragma once
// Start-up of the arena window: what the preferences decide before and after it is shown,
// and the robot named on the command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/arena_settings.h"
#include "host/preferences.h"

namespace brakmor::app {

// What the window needs from the preferences before it is shown.
struct ArenaWindowStart {
  bool maximised = false;
  std::int32_t backgroundColour = host::kDefaultBackgroundColour;  // 0x00BBGGRR, window and chronon display
  bool switchDisplay = false;  // "Auto Change Resolution": switch to 640x480 now
};

// Reads the window's preferences, then applies the menu preferences to the settings in
// their start-up order.
ArenaWindowStart startArenaWindow(const host::Preferences& preferences, ArenaSettings& settings);

// The robot file for slot 1, from the program's arguments (without the program name): the
// arguments as one command line with every double quote removed; nothing when there is
// none. Joining keeps a path with spaces whole even when the shell split it.
std::optional<std::filesystem::path> robotArgument(const std::vector<std::string>& arguments);

// The robot files for slots 1, 2, ...: several arguments that each name a robot file fill
// the slots in order (at most six), so a demonstration can start with robots ready;
// anything else is the one robot of robotArgument.
std::vector<std::filesystem::path> robotArguments(const std::vector<std::string>& arguments);

enum class WindowState { Normal, Maximised, Minimised };

// Whenever the arena window is resized; a minimised window keeps the stored state.
void arenaWindowResized(host::Preferences& preferences, WindowState state);

}  // namespace brakmor::app
