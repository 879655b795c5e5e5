#pragma once
// What the window benchmarks share: a program folder of their own with the game's pictures
// (so they leave the build's preferences alone), a prompter that answers every question with
// its default and a sound port that plays nothing: they measure drawing, not dialogs or audio.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/battle_sounds.h"
#include "host/prompter.h"

namespace brakmor::bench {

// A fresh program folder named after the benchmark, with the build's miscdata but no
// preferences file.
inline std::filesystem::path programFolderCopy(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("brakmor-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "miscdata");
  for (const auto& file : fs::directory_iterator(BRAKMOR_MISCDATA_DIR))
    if (file.path().filename() != "MainPrefs.cfg") fs::copy_file(file.path(), root / "miscdata" / file.path().filename());
  return root;
}

struct NoQuestions : host::Prompter {
  host::Answer message(const host::MessageBox& box) override { return box.defaultButton; }
  std::optional<std::string> input(const host::InputBox&) override { return std::nullopt; }
  std::optional<std::filesystem::path> chooseFile(const host::FileDialog&) override { return std::nullopt; }
  std::optional<std::int32_t> chooseColour(std::int32_t) override { return std::nullopt; }
};

struct Silence : app::SoundPort {
  void play(const robotfile::Bytes&) override {}
  void stop() override {}
};

}  // namespace brakmor::bench
