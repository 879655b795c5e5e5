// Records and robot files made to hurt, in the game's windows on Qt's offscreen platform:
// opening and seeking records with 5700 x 5700 icons, a storm of blasts and a flood of
// clears, and refreshing the arena with such icons in every slot. Each is timed once:
// a record that is refused is timed until it is refused.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>

#include "record/base64.h"
#include "record/replay.h"
#include "ui/arena_window.h"
#include "ui/replay_window.h"
#include "window_bench_support.h"

namespace {

using namespace brakmor;
namespace fs = std::filesystem;

robotfile::Bytes hugePng() {
  static const robotfile::Bytes bytes = [] {
    // A drawing on white: it compresses to far less than a record's icon may hold.
    QImage image(5700, 5700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int r = 100; r < 2800; r += 900) {
      painter.setPen(QColor(r % 256, 40, 200));
      painter.drawEllipse(QPoint(2850, 2850), r, r);
    }
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 9);
    return robotfile::Bytes(data.begin(), data.end());
  }();
  return bytes;
}

struct Program {
  fs::path root = bench::programFolderCopy("hostile-bench");
  bench::NoQuestions prompter;
  std::unique_ptr<app::ArenaModel> model;
  bench::Silence sound;
  app::StandardSounds standard;
  Program() { model = std::make_unique<app::ArenaModel>(prompter, host::ProgramFolder(root), 1); }
  ~Program() {
    model.reset();
    fs::remove_all(root);
  }
  fs::path write(const std::string& name, const std::string& text) const {
    const fs::path file = root / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
};

std::string header(int robots, const std::string& icon) {
  std::string text = R"({"format":"brakmor battle record","version":2,"robots":[)";
  for (int k = 1; k <= robots; ++k) {
    if (k > 1) text += ',';
    text += R"({"robot":)";
    text += std::to_string(k);
    text += R"(,"name":"R","team":0,"x":)";
    text += std::to_string(40 * k);
    text += R"(,"y":60,"turret":1,"turretX":60,"turretY":60,"energy":100,"damage":100,"icons":[)";
    for (int i = 0; i < 10; ++i) {
      if (i) text += ',';
      text += icon;
    }
    text += "]}";
  }
  return text + "]}\n";
}

std::string chronons(int from, int to, const std::string& calls) {
  std::string text;
  for (int c = from; c < to; ++c) {
    text += R"({"chronon":)";
    text += std::to_string(c);
    text += R"(,"draw":[)";
    text += calls;
    text += "]}\n";
  }
  return text;
}

std::string repeated(const std::string& call, std::size_t n) {
  std::string text;
  text.reserve((call.size() + 1) * n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i) text += ',';
    text += call;
  }
  return text;
}

// Open Battle Record as the window does it, then one seek; the seconds of each.
void openAndSeek(benchmark::State& state, const std::string& record, int seekTo) {
  Program program;
  const fs::path file = program.write("hostile.jsonl", record);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto replay = record::openBattleRecord(program.prompter, program.model->folder(), file);
    std::unique_ptr<ui::ReplayWindow> window;
    if (replay)
      window = std::make_unique<ui::ReplayWindow>(std::move(replay), "hostile", *program.model, program.sound,
                                                  program.standard);
    const double opened = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["open_s"] = opened;
    state.counters["refused"] = window ? 0 : 1;
    if (!window) continue;
    start = std::chrono::steady_clock::now();
    window->seek(seekTo);
    window->view().repaint();
    state.counters["seek_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
}

// Six robots, each with ten 5700 x 5700 icons; 100 chronons that switch icons.
void BM_HugeIcons(benchmark::State& state) {
  std::string icon(1, '"');  // piece by piece: g++ 12 warns falsely (-Wrestrict) on "x" + std::string
  icon += record::toBase64(hugePng());
  icon += '"';
  openAndSeek(state, header(6, icon) + chronons(0, 100, R"(["clear"],["icon",1,3],["robot",1,40,60,1,60,60])"), 50);
  state.counters["icon_KB"] = static_cast<double>(hugePng().size()) / 1024;
}
BENCHMARK(BM_HugeIcons)->Iterations(1)->Unit(benchmark::kMillisecond);

// 1000 empty chronons, then one line of blasts each 1000 chronons old (radius 12000).
void BM_BlastStorm(benchmark::State& state) {
  const auto blasts = static_cast<std::size_t>(state.range(0));
  openAndSeek(state,
              header(2, "null") + chronons(0, 1000, R"(["clear"])") +
                  chronons(1000, 1001, repeated(R"(["shot",1,4,150,150,0,0])", blasts)),
              1001);
}
BENCHMARK(BM_BlastStorm)->Arg(65'536)->Arg(640'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The most a chronon may draw: 2048 blasts 20 chronons old covering the arena (radius 240),
// 2048 nukes crossing it (radius 100), then hellbores up to 65536 shapes.
void BM_BlastsAtTheLimit(benchmark::State& state) {
  std::string calls = repeated(R"(["shot",1,4,150,150,0,0])", 2048) + "," +
                      repeated(R"(["shot",1,6,-50,150,0,0])", 2048) + "," +
                      repeated(R"(["shot",1,1,150,150,0,0])", 65'536 - 4096);
  openAndSeek(state, header(2, "null") + chronons(0, 20, R"(["clear"])") + chronons(20, 21, calls), 21);
}
BENCHMARK(BM_BlastsAtTheLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

// One line of 1.6 million clears.
void BM_ClearFlood(benchmark::State& state) {
  openAndSeek(state, header(2, "null") + chronons(0, 1, repeated(R"(["clear"])", 1'600'000)), 1);
}
BENCHMARK(BM_ClearFlood)->Iterations(1)->Unit(benchmark::kMillisecond);

// The longest record there may be: a million chronons of a robot moving, then a seek to the
// end (the game reads it off the window's thread, with a progress window).
void BM_MillionChronons(benchmark::State& state) {
  openAndSeek(
      state,
      header(1, "null") + chronons(0, record::kMaxRecordChronons, R"(["clear"],["icon",1,2],["robot",1,40,60,1,60,60])"),
      record::kMaxRecordChronons);
}
BENCHMARK(BM_MillionChronons)->Iterations(1)->Unit(benchmark::kMillisecond);

// Six robot files whose icon 0 is a 5700 x 5700 picture: the arena window's start, then
// one refresh (what every key and click in the arena does).
void BM_ArenaWithHugeIconRobots(benchmark::State& state) {
  Program program;
  robotfile::RobotFile robot = robotfile::readRobotFile(program.root / "miscdata" / "Standard.BKR");
  for (auto& icon : robot.icons) icon = hugePng();
  for (int k = 1; k <= 6; ++k) {
    const fs::path file = program.root / ("Huge" + std::to_string(k) + ".BKR");
    robotfile::createRobotFile(file, robot);
    program.model->slots().putRobot(k, file);
  }
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ui::ArenaWindow window(*program.model, program.sound, program.standard);
    window.show();
    state.counters["start_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    window.refresh();
    state.counters["refresh_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
}
BENCHMARK(BM_ArenaWithHugeIconRobots)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
