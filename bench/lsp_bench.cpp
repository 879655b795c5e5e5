// The language server's diagnostics after a change: a 5,000-instruction robot (the largest
// a robot can be) must be checked well within 20 ms of the change. Measured in process, from
// the incremental change to the JSON text of publishDiagnostics, against the game's own
// interactive compile of the same source as the baseline of this run.

#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "lang/compiler.h"
#include "lsp/analysis.h"
#include "lsp/document_store.h"
#include "lsp/features.h"

namespace {

using namespace brakmor;

// 89 routines of 56 instructions each, commented as players comment, one token misspelt.
std::string bigRobot() {
  std::string source = "# A robot as large as robots get\n";
  for (int r = 0; r < 89; ++r) {
    source += "routine" + std::to_string(r) + ":   # aim, look and shoot\n";
    for (int i = 0; i < 4; ++i)
      source += "  aim 7 + AIM' STORE range 0 > { seen? } fire" + std::to_string(r) + " IFG\n";
    source += "  routine" + std::to_string((r + 1) % 89) + " JUMP\n";
    source += "fire" + std::to_string(r) + ":\n  20 FIRE' STORE SYNC routine" + std::to_string(r) + " JUMP\n";
  }
  source += "  FRIE\n";
  return source;
}

void diagnosticsAfterAChange(benchmark::State& state) {
  const std::string source = bigRobot();
  lsp::DocumentStore store;
  lsp::Document& doc = store.open("file:///Big.bks", 1, source);
  long long version = 1;
  const nlohmann::json change = nlohmann::json::array(
      {{{"range", {{"start", {{"line", 3}, {"character", 6}}}, {"end", {{"line", 3}, {"character", 7}}}}},
        {"text", "8"}}});
  std::size_t problems = 0;
  for (auto _ : state) {
    lsp::DocumentStore::applyChanges(doc, ++version, change);
    const lsp::Analysis analysis(doc);
    const nlohmann::json diagnostics = lsp::diagnostics(analysis);
    const std::string published = diagnostics.dump();
    problems = diagnostics.size();
    benchmark::DoNotOptimize(published.data());
  }
  state.counters["instructions"] =
      static_cast<double>(lang::CompileRobot(source, lang::CompileMode::Silent).instructionCount);
  state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(diagnosticsAfterAChange)->Unit(benchmark::kMillisecond);

void gameCompileBaseline(benchmark::State& state) {
  const std::string source = bigRobot();
  for (auto _ : state) benchmark::DoNotOptimize(lang::CompileRobot(source, lang::CompileMode::Interactive));
}
BENCHMARK(gameCompileBaseline)->Unit(benchmark::kMillisecond);

// The worst a document can be and still be checked: 1 MiB of unknown tokens on one line.
void diagnosticsOfAMebibyteOfGarbage(benchmark::State& state) {
  std::string garbage;
  while (garbage.size() + 3 <= lang::kMaxSourceSize) garbage += "zz ";
  lsp::DocumentStore store;
  const lsp::Document& doc = store.open("file:///Garbage.bks", 1, garbage);
  for (auto _ : state) {
    const lsp::Analysis analysis(doc);
    benchmark::DoNotOptimize(lsp::diagnostics(analysis).dump().size());
  }
}
BENCHMARK(diagnosticsOfAMebibyteOfGarbage)->Unit(benchmark::kMillisecond);

void gameCompileOfAMebibyteOfGarbage(benchmark::State& state) {
  std::string garbage;
  while (garbage.size() + 3 <= lang::kMaxSourceSize) garbage += "zz ";
  for (auto _ : state) benchmark::DoNotOptimize(lang::CompileRobot(garbage, lang::CompileMode::Silent));
}
BENCHMARK(gameCompileOfAMebibyteOfGarbage)->Unit(benchmark::kMillisecond);

}  // namespace
