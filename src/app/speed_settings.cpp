/*
 * Gives each speed mode its caption, its pause between chronons and the key that picks it. The
 * functions keep no state and can be called in any order. Three modes run without a wait; the
 * other four scale the game-speed factor.
 */
#include "app/speed_settings.h"

namespace brakmor::app {

namespace {

bool isFastMode(SpeedMode mode) {
  return mode == SpeedMode::Fast || mode == SpeedMode::AutoRedrawFast || mode == SpeedMode::NoDisplay;
}

}  // namespace

const char* speedModeCaption(SpeedMode mode) {
  switch (mode) {
    case SpeedMode::Slowest: return "Slowest";
    case SpeedMode::Slower: return "Slower";
    case SpeedMode::Slow: return "Slow";
    case SpeedMode::Normal: return "Normal";
    case SpeedMode::Fast: return "Fast";
    case SpeedMode::AutoRedrawFast: return "Auto Redraw Fast";
    case SpeedMode::NoDisplay: return "No Display (Fastest)";
  }
  return "";
}

bool hasWait(SpeedMode mode) { return !isFastMode(mode); }

// A larger factor waits longer: at factor 1, Slowest gives 0.5 s and Normal 1/70 s, about 14 ms.
// The modes returning kNoWait must stay the ones isFastMode lists, or hasWait would contradict
// this function.
float chrononWait(SpeedMode mode, float factor) {
  switch (mode) {
    case SpeedMode::Slowest: return factor * 0.5f;
    case SpeedMode::Slower: return factor / 12.0f;
    case SpeedMode::Slow: return factor / 30.0f;
    case SpeedMode::Normal: return factor / 70.0f;
    case SpeedMode::Fast:
    case SpeedMode::AutoRedrawFast:
    case SpeedMode::NoDisplay: return vm::kNoWait;
  }
  return vm::kNoWait;
}

// Keys 6 and 7 run against the enum codes: '6' gives NoDisplay, whose code is 7. A digit therefore
// can't simply be cast to a mode.
std::optional<SpeedMode> speedModeForKey(char key) {
  switch (key) {
    case '1': return SpeedMode::Slowest;
    case '2': return SpeedMode::Slower;
    case '3': return SpeedMode::Slow;
    case '4': return SpeedMode::Normal;
    case '5': return SpeedMode::Fast;
    case '6': return SpeedMode::NoDisplay;
    case '7': return SpeedMode::AutoRedrawFast;
    default: return std::nullopt;
  }
}

}  // namespace brakmor::app
