// Compiling hostile sources: the time per label definition must not grow with the number
// of labels, nor the time per byte with the length of the source (Google Benchmark fits
// the complexity; O(N) is the goal, O(N^2) the fault).

#include <benchmark/benchmark.h>

#include <string>

#include "lang/compiler.h"

namespace {

using namespace brakmor;

std::string labels(std::int64_t n) {
  std::string source;
  for (std::int64_t i = 0; i < n; ++i) ((source += 'l') += std::to_string(i)) += ": 1 ";
  return source;
}

// Distinct labels: checked for duplicates, then refused at label 401.
void manyLabels(benchmark::State& state) {
  const std::string source = labels(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(lang::CompileRobot(source, lang::CompileMode::Interactive));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(manyLabels)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

// 400 labels used throughout a long program: every use is looked up.
void labelUses(benchmark::State& state) {
  std::string source = labels(400);
  for (std::int64_t i = 0; i < state.range(0); ++i) ((source += 'l') += std::to_string(i % 400)) += " jump ";
  for (auto _ : state) benchmark::DoNotOptimize(lang::CompileRobot(source, lang::CompileMode::Silent));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(labelUses)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
