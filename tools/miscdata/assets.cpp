/*
 * Builds a list of file names with their finished bytes, all in memory; writing them to disk is
 * left to the caller. Each picture or sound is made by its own function and passed straight to the
 * writer for its format, and the entries stand in the order in which they are added.
 */
#include "assets.h"

#include "bmp_writer.h"
#include "gif_writer.h"
#include "ico_writer.h"
#include "pictures.h"
#include "sounds.h"
#include "wav_writer.h"

namespace brakmor::miscdata {

std::vector<Asset> makeAssets() {
  std::vector<Asset> assets;
  for (int slot = 1; slot <= 6; ++slot) {
    for (int shield = 0; shield <= 1; ++shield)
      assets.push_back({std::to_string(slot) + "#" + std::to_string(shield) + ".ico", writeIco(slotIcon(slot, shield == 1))});
  }
  for (int icon = 2; icon <= 9; ++icon)
    assets.push_back({"NoIcon#" + std::to_string(icon) + ".ico", writeIco(missingIcon(icon))});

  const struct {
    const char* suffix;
    int dx, dy;
  } drones[] = {{"r", 1, 0},   {"l", -1, 0},   {"u", 0, -1},  {"d", 0, 1},
                {"lu", -1, -1}, {"ld", -1, 1}, {"ru", 1, -1}, {"rd", 1, 1}};
  for (const auto& d : drones)
    assets.push_back({std::string("drone") + d.suffix + ".bmp", writeBmp(dronePicture(d.dx, d.dy))});

  // The number of rows is part of the name, so the 3 + 4 + 5 = 12 markers, Control3#1.gif to
  // Control5#5.gif, do not collide.
  for (int rows : {3, 4, 5}) {
    for (int row = 1; row <= rows; ++row) {
      assets.push_back({"Control" + std::to_string(rows) + "#" + std::to_string(row) + ".gif",
                        writeGif(storeMarker(rows, row), kStoreMarkerBackground)});
    }
  }

  assets.push_back({"Title.bmp", writeBmp(titlePicture())});

  for (const Sound& s : battleSounds()) assets.push_back({std::string(s.file), writeWav(s.samples, kSampleRate)});
  return assets;
}

}  // namespace brakmor::miscdata
