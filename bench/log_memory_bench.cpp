// Peak memory of `bkr tournament` over a large league with and without --log: the log is
// written while the run plays, so the two should stay within a few MB of each other. The
// league is the sample robots copied under 210 names; each run is one child process, and
// its peak resident set size comes from the kernel's accounting of that child (wait4).
//
//   build/bench/log_memory_bench                                    # 210 robots, 2 duels, 1 group round
//   build/bench/log_memory_bench --benchmark_filter='duels:10'      # the full default league (448 k battles)

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLeague = 210;

// Removed when the benchmark ends.
struct TemporaryFolder {
  fs::path dir = fs::temp_directory_path() / ("brakmor-league-" + std::to_string(::getpid()));
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

// The league's folder: the sample robots copied round-robin under numbered names.
fs::path league() {
  static const TemporaryFolder temporary;
  static const fs::path folder = [] {
    const fs::path dir = temporary.dir;
    fs::create_directories(dir);
    const char* samples[] = {"Spinner", "Tank", "Dodger", "WallHugger", "Bombardier", "Sentinel", "Laserbot"};
    for (int i = 0; i < kLeague; ++i) {
      const std::string sample = samples[i % 7];
      fs::copy_file(fs::path(BRAKMOR_ROBOTS_DIR) / (sample + ".BKR"), dir / (sample + std::to_string(i) + ".BKR"),
                    fs::copy_options::overwrite_existing);
    }
    return dir;
  }();
  return folder;
}

// Runs bkr with `args`, its output thrown away; returns its peak RSS in MB, or -1.
double peakMegabytes(const std::vector<std::string>& args) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> argv;
    static std::string program = BKR_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (std::FILE* null = std::fopen("/dev/null", "w")) {
      ::dup2(::fileno(null), 1);
      ::dup2(::fileno(null), 2);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void leagueTournament(benchmark::State& state) {
  const bool log = state.range(0) != 0;
  const fs::path out = league() / (log ? "with-log" : "without-log");
  fs::create_directories(out);
  std::vector<std::string> args = {"tournament",
                                   "--folder",
                                   league().string(),
                                   "--allow-drones",
                                   "--admit-anyway",
                                   "--seed",
                                   "1",
                                   "--jobs",
                                   "2",
                                   "--duels",
                                   std::to_string(state.range(1)),
                                   "--groups",
                                   std::to_string(state.range(2)),
                                   "--results",
                                   (out / "results.txt").string()};
  if (log) args.push_back("--log");
  double peak = 0;
  for (auto _ : state) peak = peakMegabytes(args);
  if (peak < 0) state.SkipWithError("bkr tournament failed");
  state.counters["peak_RSS_MB"] = peak;
  if (log) state.counters["log_MB"] = static_cast<double>(fs::file_size(out / "TournamentLog.txt")) / 1e6;
}
BENCHMARK(leagueTournament)
    ->ArgNames({"log", "duels", "groups"})
    ->Args({0, 2, 1})
    ->Args({1, 2, 1})
    ->Args({0, 10, 6})
    ->Args({1, 10, 6})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
