#pragma once
// The game window over a program folder of its own, with the game's own pictures and sounds
// and the sample robots, for the window tests.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <sstream>

#include "host/temp_program_folder.h"
#include "support/scripted_prompter.h"
#include "ui/arena_window.h"

namespace brakmor::test {

namespace fs = std::filesystem;

struct RecordingSound : app::SoundPort {
  std::vector<robotfile::Bytes> played;
  void play(const robotfile::Bytes& wav) override { played.push_back(wav); }
  void stop() override {}
};

// A program folder with the game's own pictures and sounds, and the sample robots.
struct Game {
  TempProgramFolder program;
  ScriptedPrompter prompter;
  std::unique_ptr<app::ArenaModel> model;
  RecordingSound sound;
  app::StandardSounds standard;
  double now = 0;      // the pacing clock, moved by the test
  int clockReads = 0;  // how often the window has looked at it
  std::unique_ptr<ui::ArenaWindow> window;

  explicit Game(bool realClock = true) {
    fs::create_directories(program.folder().miscdata());
    for (const auto& file : fs::directory_iterator(BRAKMOR_MISCDATA_DIR))
      if (file.path().filename() != "MainPrefs.cfg")
        fs::copy_file(file.path(), program.folder().miscdata(file.path().filename().string()));
    model = std::make_unique<app::ArenaModel>(prompter, program.folder(), 3);
    std::ostringstream quiet;
    standard = app::loadStandardSounds(program.folder(), quiet);
    window = realClock ? std::make_unique<ui::ArenaWindow>(*model, sound, standard)
                       : std::make_unique<ui::ArenaWindow>(*model, sound, standard, [this] {
                   ++clockReads;
                   return now;
                 });
    window->show();
  }
  void load(int k, const std::string& robot) {
    ASSERT_TRUE(model->slots().putRobot(k, fs::path(BRAKMOR_ROBOTS_DIR) / (robot + ".BKR")));
    window->refresh();
  }
  // A copy of a sample robot in the program folder, for tests that write to it, in slot k
  // and selected.
  fs::path loadCopy(int k, const std::string& robot) {
    const fs::path copy = program.folder().root() / (robot + ".BKR");
    fs::copy_file(fs::path(BRAKMOR_ROBOTS_DIR) / (robot + ".BKR"), copy, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(model->slots().putRobot(k, copy));
    model->slots().nameLabelClicked(k);
    window->refresh();
    return copy;
  }
  bool waitForTheEnd(int ms = 60000) {
    return QTest::qWaitFor([this] { return !window->battleRunning(); }, ms);
  }
};

}  // namespace brakmor::test
