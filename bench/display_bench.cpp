// The game window's battle display: six sample robots in Fast mode drawn into the arena
// picture, against the same battles with the drawing left out (the engine alone); Fast mode
// in the shown window, painted at 1x and 3x; the rate Normal mode holds over ten seconds;
// the window's first frame; peak memory.
// Runs on Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "ui/arena_window.h"
#include "window_bench_support.h"

namespace {

using namespace brakmor;
namespace fs = std::filesystem;

using bench::NoQuestions;
using bench::Silence;

struct Game {
  fs::path root = bench::programFolderCopy("display-bench");
  NoQuestions prompter;
  std::unique_ptr<app::ArenaModel> model;
  Silence sound;
  app::StandardSounds standard;

  Game() {
    start();
  }
  // What the program does before its window: preferences, standard sounds, six robots.
  void start() {
    model = std::make_unique<app::ArenaModel>(prompter, host::ProgramFolder(root), 1);
    std::ostringstream quiet;
    standard = app::loadStandardSounds(model->folder(), quiet);
    int k = 1;
    for (const char* name : {"WallHugger", "Spinner", "Dodger", "Tank", "Bombardier", "Laserbot"})
      model->slots().putRobot(k++, fs::path(BRAKMOR_ROBOTS_DIR) / (std::string(name) + ".BKR"));
    model->settings().chooseSpeedMode(app::SpeedMode::Fast);
  }
  ~Game() {
    model.reset();
    fs::remove_all(root);
  }
};

long peakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// range(0): 1 draws into the arena picture (the window's view), 0 leaves the drawing out.
void BM_SixRobotsFast(benchmark::State& state) {
  Game game;
  ui::ArenaView view(*game.model, game.sound, game.standard);
  vm::BattleObserver& observer = state.range(0) ? static_cast<vm::BattleObserver&>(view) : vm::noObserver();
  std::int64_t chronons = 0;
  for (auto _ : state) {
    game.model->startBattle(observer);
    while (game.model->stepBattle()) {
    }
    chronons += game.model->battleState()->chronon;
    game.model->finishBattle();
  }
  state.counters["chronons_per_s"] = benchmark::Counter(static_cast<double>(chronons), benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = static_cast<double>(peakMemoryKiB()) / 1024.0;
  state.SetLabel(state.range(0) ? "engine and drawing" : "engine alone");
}
BENCHMARK(BM_SixRobotsFast)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Fast mode as the player watches it: the window's own loop steps whole battles and paints
// the arena, range(0) screen pixels per arena unit.
void BM_FastModeShown(benchmark::State& state) {
  Game game;
  game.model->preferences().setArenaZoom(static_cast<std::int16_t>(state.range(0)));
  ui::ArenaWindow window(*game.model, game.sound, game.standard);
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  if (window.view().zoom() != state.range(0)) state.SkipWithError("the window did not take the zoom");
  std::int64_t chronons = 0;
  for (auto _ : state) {
    window.battleButton();
    QEventLoop loop;
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, &loop, [&] {
      if (!window.battleRunning()) loop.quit();
    });
    done.start(1);
    loop.exec();
    chronons += game.model->battleState()->chronon;
  }
  state.counters["chronons_per_s"] = benchmark::Counter(static_cast<double>(chronons), benchmark::Counter::kIsRate);
  state.SetLabel(std::to_string(state.range(0)) + "x");
}
// The same three seeded battles at each zoom.
BENCHMARK(BM_FastModeShown)->Arg(1)->Arg(3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Normal mode paced by the window's timer on the real clock, for ten seconds.
void BM_NormalModeRate(benchmark::State& state) {
  Game game;
  ui::ArenaWindow window(*game.model, game.sound, game.standard);
  game.model->preferences().setChrononLimit(false);
  game.model->settings().chooseSpeedMode(app::SpeedMode::Normal);
  double rate = 0;
  for (auto _ : state) {
    window.battleButton();
    QElapsedTimer clock;
    clock.start();
    const std::int32_t first = game.model->battleState()->chronon;
    // QTest::qWait sleeps between its looks at the event queue; a plain event loop does not.
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const std::int32_t run = game.model->battleState()->chronon - first;
    rate = run / (clock.nsecsElapsed() / 1e9);
    window.battleButton();  // Halt
    while (window.battleRunning()) QTest::qWait(1);
  }
  state.counters["chronons_per_s"] = rate;
  state.counters["off_target_pct"] = (rate / 70.0 - 1.0) * 100.0;
}
BENCHMARK(BM_NormalModeRate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// From the arena model to the window's first frame: preferences, sounds, six robots
// loaded, pictures, widgets.
void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Game game;
    game.model.reset();
    QElapsedTimer clock;
    clock.start();
    game.start();
    ui::ArenaWindow window(*game.model, game.sound, game.standard);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    QApplication::processEvents();
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
