// bkr render: frames a second of a 1500-chronon six-robot battle at 2x to MP4 and to GIF, on
// one thread, against drawing the same frames without encoding them (the baseline of the
// same run).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "record/battle_render.h"
#include "sample_battle_record.h"

namespace {

using namespace brakmor;
namespace fs = std::filesystem;

// The first battle of six sample robots that lasts the full 1500 chronons.
const record::BattleRecord& fullLengthRecord() {
  static const record::BattleRecord record = [] {
    std::istringstream in(bench::sampleBattleRecord("render_bench", false));
    return record::readBattleRecord(in);
  }();
  return record;
}

const host::ProgramFolder& folder() {
  static const host::ProgramFolder f{fs::path(BRAKMOR_BIN_DIR)};
  return f;
}

void BM_Render(benchmark::State& state, const char* extension) {
  const record::BattleRecord& record = fullLengthRecord();
  const fs::path out = fs::temp_directory_path() / ("render-bench-" + std::to_string(::getpid()) + extension);
  record::RenderOptions options;  // 2x, 70 frames a second, every chronon
  options.threads = 1;            // the goal is for one core
  int frames = 0;
  for (auto _ : state) frames += record::renderBattleRecord(record, folder(), out, options);
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  fs::remove(out);
}

// The baseline: every 100th chronon sought and drawn at 2x from the start, nothing encoded.
void BM_DrawOnly(benchmark::State& state) {
  const record::BattleRecord& record = fullLengthRecord();
  int frames = 0;
  for (auto _ : state) {
    for (int chronon = 0; chronon < record.length(); chronon += 100) {
      benchmark::DoNotOptimize(record::recordFrame(record, folder(), chronon, 2));
      ++frames;
    }
  }
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_Render, mp4, ".mp4")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_Render, gif, ".gif")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);

}  // namespace
