#pragma once
// The pictures of the miscdata folder, drawn from code so that they are our own and the
// same on every build.

#include <cstdint>
#include <vector>

#include "image.h"

namespace brakmor::miscdata {

// The colour that marks arena slot 1..6.
Rgb slotColour(int slot);

// 32 × 32: a robot seen from above in the slot's colour on white; `shieldUp` adds the ring.
Image slotIcon(int slot, bool shieldUp);

// 32 × 32: grey stand-ins for icons 2..9 that a robot does not have
// (2 wreck, 3 collision, 4 block, 5 hit, 6..9 plain shapes).
Image missingIcon(int icon);

// 7 × 7: a dark arrow on white pointing along (dx, dy), each -1, 0 or 1, y growing downwards.
Image dronePicture(int dx, int dy);

// 16 × 16: the marker of row `row` (1..rows) in a Hardware Store group of `rows` rows (3, 4 or
// 5): a pointer in the group's colour and `row` of `rows` pips filled. White is transparent.
Image storeMarker(int rows, int row);
inline constexpr Rgb kStoreMarkerBackground = kWhite;

// size × size: the game's icon for menus and file managers, a robot firing on an arena
// floor with rounded corners; `coverage` is each pixel's opacity (0..255), row by row.
struct ApplicationIcon {
  Image picture;
  std::vector<std::uint8_t> coverage;
};
ApplicationIcon applicationIcon(int size);

// 640 × 480: the start-up window's backdrop, an arena in the middle of a fight.
Image titlePicture();

}  // namespace brakmor::miscdata
