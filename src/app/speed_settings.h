#pragma once
// The seven speed modes of the arena window: their codes, captions, keys and the pacing
// wait each gives at a game-speed factor.

#include <array>
#include <optional>

#include "vm/battle_settings.h"

namespace brakmor::app {

// The codes are the ones stored in the preference file.
enum class SpeedMode {
  Slowest = 1,
  Slower = 2,
  Slow = 3,
  Normal = 4,
  Fast = 5,
  AutoRedrawFast = 6,
  NoDisplay = 7,
};

inline constexpr std::array kSpeedModes{SpeedMode::Slowest, SpeedMode::Slower,
                                        SpeedMode::Slow,    SpeedMode::Normal,
                                        SpeedMode::Fast,    SpeedMode::AutoRedrawFast,
                                        SpeedMode::NoDisplay};

const char* speedModeCaption(SpeedMode mode);
// The modes that pace the battle with a wait after every chronon.
bool hasWait(SpeedMode mode);
// Seconds to wait after each chronon at game-speed factor f, or vm::kNoWait.
float chrononWait(SpeedMode mode, float factor);
// The arena's keys "1" to "7" on the main keyboard.
std::optional<SpeedMode> speedModeForKey(char key);

}  // namespace brakmor::app
