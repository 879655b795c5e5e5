#pragma once
// A prompter that answers every question with its default and a sound port that plays
// nothing: the window benchmarks measure drawing, not dialogs or audio.

#include <filesystem>

#include "app/prompter.h"
#include "app/battle_sounds.h"

namespace brakmor::bench {

struct NoQuestions : app::Prompter {
  app::Answer message(const app::MessageBox& box) override { return box.defaultButton; }
  std::optional<std::string> input(const app::InputBox&) override { return std::nullopt; }
  std::optional<std::filesystem::path> chooseFile(const app::FileDialog&) override { return std::nullopt; }
  std::optional<std::int32_t> chooseColour(std::int32_t) override { return std::nullopt; }
};

struct Silence : app::SoundPort {
  void play(const robotfile::Bytes&) override {}
  void stop() override {}
};

}  // namespace brakmor::bench
