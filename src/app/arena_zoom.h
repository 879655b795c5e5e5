#pragma once
// How large a window shows the arena: a whole number of screen pixels per arena unit, 1 to 4,
// stepped by the View menu's Zoom In, Zoom Out and Actual Size and kept in the preferences,
// one zoom for the arena window and one for the replay window.

#include <array>
#include <cstdint>
#include <string_view>

#include "host/preferences.h"

namespace brakmor::app {

inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 4;

enum class ZoomStep { In, Out, ActualSize };

// The preferences file is the player's to edit: a zoom outside 1..4 shows the actual size.
constexpr int usableZoom(int zoom) { return zoom >= kMinZoom && zoom <= kMaxZoom ? zoom : kMinZoom; }

constexpr int zoomed(int zoom, ZoomStep step) {
  zoom = usableZoom(zoom);
  switch (step) {
    case ZoomStep::In: return zoom < kMaxZoom ? zoom + 1 : zoom;
    case ZoomStep::Out: return zoom > kMinZoom ? zoom - 1 : zoom;
    case ZoomStep::ActualSize: return kMinZoom;
  }
  return zoom;
}

// Zoom In and Zoom Out are off at their limits; Actual Size is always there.
constexpr bool canZoom(int zoom, ZoomStep step) {
  return step == ZoomStep::ActualSize || zoomed(zoom, step) != usableZoom(zoom);
}

// Where a window keeps its zoom in the preferences.
struct StoredZoom {
  std::int16_t (host::Preferences::*get)() const;
  void (host::Preferences::*set)(std::int16_t);
};
inline constexpr StoredZoom kArenaWindowZoom{&host::Preferences::arenaZoom, &host::Preferences::setArenaZoom};
inline constexpr StoredZoom kReplayWindowZoom{&host::Preferences::replayZoom, &host::Preferences::setReplayZoom};

inline int storedZoom(const host::Preferences& prefs, StoredZoom where) { return usableZoom((prefs.*where.get)()); }

// Steps the window's zoom and keeps it at once; the zoom it now shows.
inline int stepZoom(host::Preferences& prefs, StoredZoom where, ZoomStep step) {
  const int zoom = zoomed(storedZoom(prefs, where), step);
  if ((prefs.*where.get)() != zoom) (prefs.*where.set)(static_cast<std::int16_t>(zoom));
  return zoom;
}

// The zoom items of a View menu, in both windows. Ctrl+= is Ctrl++ without Shift on most
// keyboards.
struct ZoomItem {
  std::string_view caption;
  std::string_view shortcuts;  // alternatives separated by "; "
  ZoomStep step;
};
inline constexpr std::array kZoomItems{
    ZoomItem{"Zoom In", "Ctrl++; Ctrl+=", ZoomStep::In},
    ZoomItem{"Zoom Out", "Ctrl+-", ZoomStep::Out},
    ZoomItem{"Actual Size", "Ctrl+0", ZoomStep::ActualSize},
};

}  // namespace brakmor::app
