// Replays: seeking to random chronons of a 1500-chronon six-robot battle record and drawing
// the arena there, in the game's arena view on Qt's offscreen platform; reading the record.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <unistd.h>

#include "arena/battle.h"
#include "host/robot_entry.h"
#include "record/battle_recorder.h"
#include "record/replay.h"
#include "ui/arena_view.h"
#include "window_bench_support.h"

namespace {

using namespace brakmor;
namespace fs = std::filesystem;

using bench::NoQuestions;
using bench::Silence;

// A record of six sample robots fighting for the full 1500 chronons, as `bkr battle --trace`
// writes it.
const std::string& fullLengthRecord() {
  static const std::string record = [] {
    std::vector<vm::RobotEntry> robots;
    std::vector<record::BattleRecorder::Icons> icons;
    for (const char* name : {"WallHugger", "Spinner", "Dodger", "Tank", "Bombardier", "Laserbot"}) {
      const fs::path file = fs::path(BRAKMOR_ROBOTS_DIR) / (std::string(name) + ".BKR");
      const robotfile::RobotFile robot = robotfile::readRobotFile(file);
      robots.push_back(host::robotEntry(robot, name));
      auto& own = icons.emplace_back();
      for (std::size_t i = 0; i < own.size(); ++i)
        if (robot.icons[i]) own[i] = *robot.icons[i];
    }
    vm::BattleSettings settings;
    settings.display = false;
    settings.drawingReported = true;
    // Of the first seeds, the battle that lasts 1500 chronons with the most to draw.
    std::string busiest;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
      std::ostringstream out;
      record::BattleRecorder recorder(out, "record", icons);
      vm::KeptAcrossBattles kept;
      vm::Random random(seed);
      arena::Battle battle(robots, settings, kept, random, recorder);
      battle.run();
      if (battle.state().chronon == 1500 && out.str().size() > busiest.size()) busiest = out.str();
    }
    if (busiest.empty()) {
      std::fprintf(stderr, "replay_bench: no seed gave a 1500-chronon battle\n");
      std::exit(1);
    }
    return busiest;
  }();
  return record;
}

struct Program {
  fs::path root = bench::programFolderCopy("replay-bench");
  NoQuestions prompter;
  std::unique_ptr<app::ArenaModel> model;
  Silence sound;
  app::StandardSounds standard;

  Program() {
    model = std::make_unique<app::ArenaModel>(prompter, host::ProgramFolder(root), 1);
  }
  ~Program() {
    model.reset();
    fs::remove_all(root);
  }
};

// One seek to a random chronon, drawn in the arena view (the widget's repaint included).
void BM_SeekToRandomChronon(benchmark::State& state) {
  Program program;
  std::istringstream in(fullLengthRecord());
  record::Replay replay(record::readBattleRecord(in), program.model->folder());
  ui::ArenaView view(*program.model, program.sound, program.standard);
  view.useIcons(&replay.resources());
  view.show();
  std::mt19937 random(7);
  std::uniform_int_distribution<int> position(0, replay.length());
  for (auto _ : state) {
    replay.seek(position(random), view);
    view.repaint();
  }
  state.counters["chronons"] = replay.length();
  state.counters["drawingCalls"] = static_cast<double>(replay.record().calls.size());
}
BENCHMARK(BM_SeekToRandomChronon)->Unit(benchmark::kMillisecond);

// The worst seek: to the last chronon, every lasting call before it repeated.
void BM_SeekToTheEnd(benchmark::State& state) {
  Program program;
  std::istringstream in(fullLengthRecord());
  record::Replay replay(record::readBattleRecord(in), program.model->folder());
  ui::ArenaView view(*program.model, program.sound, program.standard);
  view.useIcons(&replay.resources());
  view.show();
  for (auto _ : state) {
    replay.seek(replay.length(), view);
    view.repaint();
  }
}
BENCHMARK(BM_SeekToTheEnd)->Unit(benchmark::kMillisecond);

// Reading and checking the whole record, as Open Battle Record does.
void BM_ReadRecord(benchmark::State& state) {
  const std::string& text = fullLengthRecord();
  for (auto _ : state) {
    std::istringstream in(text);
    benchmark::DoNotOptimize(record::readBattleRecord(in));
  }
  state.counters["MiB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMillisecond);

}  // namespace
