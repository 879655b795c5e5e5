// Writes the game's icon as FOLDER/NxN/apps/brakmor.png in the sizes desktops look for, the
// layout of a hicolor icon theme. The build runs it; the same sources give the same bytes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "pictures.h"
#include "png_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto icon = brakmor::miscdata::applicationIcon(size);
    const auto bytes = brakmor::miscdata::pngBytes(icon.picture, icon.coverage);
    std::ofstream out(folder / "brakmor.png", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (error || !out.flush()) {
      std::fprintf(stderr, "cannot write %s/brakmor.png\n", folder.c_str());
      return 1;
    }
  }
  return 0;
}
