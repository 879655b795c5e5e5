// Replays: seeking to random chronons of a 1500-chronon six-robot battle record and drawing
// the arena there, in the game's arena view on Qt's offscreen platform; reading the record.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <unistd.h>

#include "record/replay.h"
#include "sample_battle_record.h"
#include "ui/arena_view.h"
#include "window_bench_support.h"

namespace {

using namespace brakmor;
namespace fs = std::filesystem;

using bench::NoQuestions;
using bench::Silence;

// Of the sample battles that last 1500 chronons, the one with the most to draw.
const std::string& fullLengthRecord() {
  static const std::string record = bench::sampleBattleRecord("replay_bench", true);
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
