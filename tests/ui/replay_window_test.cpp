// Replays in the game window: a recorded battle replayed draws, chronon by chronon and after
// any seek, the same arena picture as the live display did; the File menu's window with its
// controls; a refused record.

#include "ui/replay_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <fstream>
#include <set>
#include <sstream>

#include "arena/battle.h"
#include "record/base64.h"
#include "record/battle_recorder.h"
#include "record/icon_picture.h"
#include "ui/game.h"
#include "ui/record_loader.h"

namespace brakmor::test {
namespace {

// The arena as the player sees it: the picture with the fragments above it.
QImage seen(ui::ArenaView& view) { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }

std::size_t hashOf(const QImage& image) { return qHashBits(image.constBits(), static_cast<std::size_t>(image.sizeInBytes())); }

// Six sample robots fight a seeded battle in a live arena view while it is recorded. The
// live picture after each chronon is kept (as a hash; index 0 is the set-up).
struct RecordedBattle {
  std::string record;
  std::vector<std::size_t> live;

  RecordedBattle(Game& g, bool display) {
    int k = 1;
    for (const char* name : {"WallHugger", "Spinner", "Dodger", "Tank", "Bombardier", "Laserbot"}) g.load(k++, name);
    auto roster = g.model->slots().battleRoster();
    EXPECT_TRUE(roster);
    if (!roster) return;
    ui::ArenaView view(*g.model, g.sound, g.standard);
    view.useIcons(&roster->resources);
    view.show();
    std::vector<record::BattleRecorder::Icons> icons;
    for (const auto& r : roster->resources) icons.push_back(r.icons);
    std::ostringstream out;
    record::BattleRecorder recorder(out, "record", icons, view);
    vm::BattleSettings settings;
    settings.display = display;
    settings.drawingReported = !display;
    settings.soundsOn = false;
    vm::KeptAcrossBattles kept;
    vm::Random random(21);
    arena::Battle battle(roster->entries, settings, kept, random, recorder);
    live.push_back(hashOf(seen(view)));
    while (!battle.finished() && battle.runChronon() == vm::TurnEnd::Continue) live.push_back(hashOf(seen(view)));
    record = out.str();
  }
};

// The first position worth a close look: projectiles and strike marks drawn after a robot
// was taken out (its fragments flying, in a displayed battle).
int busyPosition(const record::BattleRecord& r, bool display) {
  bool takenOut = false;
  for (int f = 0; f < r.length(); ++f) {
    const record::RecordedFrame& frame = r.frames[static_cast<std::size_t>(f)];
    bool shot = false, strike = false, fragments = false;
    for (std::uint32_t i = 0; i < frame.callCount; ++i) {
      const record::DrawKind kind = r.calls[frame.firstCall + i].kind;
      shot |= kind == record::DrawKind::Shot;
      strike |= kind == record::DrawKind::Strike;
      fragments |= kind == record::DrawKind::FragmentsMoved;
      takenOut |= kind == record::DrawKind::TakenOut;
    }
    if (shot && strike && takenOut && (fragments || !display)) return f + 1;
  }
  return -1;
}

class ReplayDrawing : public testing::TestWithParam<bool> {};

TEST_P(ReplayDrawing, EveryChrononLooksAsItDidLiveWhetherPlayedOrSoughtTo) {
  Game g;
  const RecordedBattle battle(g, GetParam());
  std::istringstream in(battle.record);
  record::Replay replay(record::readBattleRecord(in), g.program.folder());
  ASSERT_EQ(replay.length() + 1, static_cast<int>(battle.live.size()));
  const int busy = busyPosition(replay.record(), GetParam());
  ASSERT_GT(busy, 0) << "no chronon with projectiles, strikes and a robot taken out";

  ui::ArenaView view(*g.model, g.sound, g.standard);
  view.useIcons(&replay.resources());
  view.show();
  replay.seek(0, view);
  EXPECT_EQ(hashOf(seen(view)), battle.live[0]);
  replay.play(view);
  while (replay.advance(view)) {
    ASSERT_EQ(hashOf(seen(view)), battle.live[static_cast<std::size_t>(replay.position())])
        << "chronon " << replay.position() << " played";
  }
  EXPECT_TRUE(replay.atEnd());

  // Seeks back and forth, the busy chronon and its neighbours among them, then steps.
  const int n = replay.length();
  for (const int position : {busy, n / 3, 1, busy + 1, n, busy - 1, 0, busy, 2 * n / 3, busy + 24}) {
    const int at = std::clamp(position, 0, n);
    replay.seek(at, view);
    ASSERT_EQ(hashOf(seen(view)), battle.live[static_cast<std::size_t>(at)]) << "sought to chronon " << at;
  }
  replay.seek(busy, view);
  replay.stepBack(view);
  EXPECT_EQ(hashOf(seen(view)), battle.live[static_cast<std::size_t>(busy - 1)]);
  replay.stepForward(view);
  replay.stepForward(view);
  EXPECT_EQ(hashOf(seen(view)), battle.live[static_cast<std::size_t>(busy + 1)]);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReplayDrawing, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Display" : "NoDisplay"; });

TEST(ReplayWindow, TheFileMenuOpensARecordThatPlaysStepsAndSeeks) {
  Game g;
  const RecordedBattle battle(g, true);
  const fs::path file = g.program.folder().root() / "fight.jsonl";
  std::ofstream(file, std::ios::binary) << battle.record;
  const int n = static_cast<int>(battle.live.size()) - 1;

  g.prompter.chosen.push_back(file);
  g.window->command(app::Command::OpenBattleRecord);
  ASSERT_TRUE(QTest::qWaitFor([&] { return g.window->replayWindow() != nullptr; }, 60000));
  ui::ReplayWindow* w = g.window->replayWindow();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Brakmor 5 - Replay - fight.jsonl");
  EXPECT_EQ(w->slider().maximum(), n);
  EXPECT_EQ(w->positionLabel().text(), QString("Chronon 0 of %1").arg(n));
  EXPECT_FALSE(w->stepBackButton().isEnabled());

  QTest::mouseClick(&w->stepButton(), Qt::LeftButton);
  EXPECT_EQ(w->replay().position(), 1);
  EXPECT_EQ(hashOf(seen(w->view())), battle.live[1]);
  w->slider().setValue(n / 2);  // as the player drags it
  EXPECT_EQ(w->replay().position(), n / 2);
  EXPECT_EQ(hashOf(seen(w->view())), battle.live[static_cast<std::size_t>(n / 2)]);
  EXPECT_EQ(w->positionLabel().text(), QString("Chronon %1 of %2").arg(n / 2).arg(n));
  QTest::mouseClick(&w->stepBackButton(), Qt::LeftButton);
  EXPECT_EQ(w->slider().value(), n / 2 - 1);

  // Fast plays to the end from the timer, one chronon per tick.
  w->speed().setCurrentText("Fast");
  QTest::mouseClick(&w->playButton(), Qt::LeftButton);
  EXPECT_EQ(w->playButton().text(), "Pause");
  QElapsedTimer t;
  t.start();
  while (!w->replay().atEnd() && t.elapsed() < 60000) QTest::qWait(5);
  EXPECT_TRUE(w->replay().atEnd());
  EXPECT_EQ(w->playButton().text(), "Play");
  EXPECT_EQ(hashOf(seen(w->view())), battle.live.back());
  // No Display goes straight to the end.
  w->seek(0);
  w->speed().setCurrentText("No Display (Fastest)");
  QTest::mouseClick(&w->playButton(), Qt::LeftButton);
  EXPECT_TRUE(w->replay().atEnd());

  // A refused record leaves the open one playing and says why.
  const fs::path bad = g.program.folder().root() / "bad.jsonl";
  std::ofstream(bad, std::ios::binary) << battle.record.substr(0, battle.record.find('\n') + 1) << "{\"chronon\":3}\n";
  g.prompter.chosen.push_back(bad);
  g.window->command(app::Command::OpenBattleRecord);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !g.prompter.messages.empty(); }, 60000));
  ASSERT_EQ(g.prompter.messages.size(), 1u);
  EXPECT_NE(g.prompter.messages[0].text.find("line 2: the first chronon is 3, not 0"), std::string::npos);
  EXPECT_EQ(g.window->replayWindow(), w);
}

// Each pixel of `image` as a square of k x k pixels.
QImage blocks(const QImage& image, int k) {
  QImage scaled(image.width() * k, image.height() * k, QImage::Format_RGB32);
  for (int y = 0; y < scaled.height(); ++y)
    for (int x = 0; x < scaled.width(); ++x) scaled.setPixel(x, y, image.pixel(x / k, y / k));
  return scaled;
}

// At every zoom, and on a screen of two pixels per point, the arena is its picture at the
// actual size with each unit a square of whole pixels: robots, shots, strike marks and the
// fragments above the picture alike.
TEST(ArenaView, AtEveryZoomTheArenaIsTheActualSizePictureInSquaresFragmentsIncluded) {
  Game g;
  const RecordedBattle battle(g, true);
  std::istringstream in(battle.record);
  record::Replay replay(record::readBattleRecord(in), g.program.folder());
  const int busy = busyPosition(replay.record(), true);
  ASSERT_GT(busy, 0);
  ui::ArenaView view(*g.model, g.sound, g.standard);
  view.useIcons(&replay.resources());
  view.show();
  replay.seek(busy, view);
  const QImage actual = seen(view).copy(1, 1, 300, 300);
  ASSERT_NE(actual, view.image().convertToFormat(QImage::Format_RGB32)) << "no fragments in flight";
  for (const int zoom : {1, 2, 3, 4}) {
    for (const int ratio : {1, 2}) {
      SCOPED_TRACE(testing::Message() << zoom << "x at device pixel ratio " << ratio);
      view.setZoom(zoom);
      QImage screen(view.size() * ratio, QImage::Format_RGB32);
      screen.setDevicePixelRatio(ratio);
      view.render(&screen);
      const int side = 300 * zoom * ratio;
      EXPECT_EQ(screen.copy(ratio, ratio, side, side), blocks(actual, zoom * ratio));
    }
  }
}

// The replay window's View menu zooms its own arena and keeps its own zoom.
TEST(ReplayWindow, ZoomsItsArenaAndOpensAtTheZoomItHad) {
  Game g;
  const RecordedBattle battle(g, true);
  const auto open = [&] {
    std::istringstream in(battle.record);
    return std::make_unique<ui::ReplayWindow>(
        std::make_unique<record::Replay>(record::readBattleRecord(in), g.program.folder()), "fight.jsonl", *g.model,
        g.sound, g.standard);
  };
  auto w = open();
  w->show();
  using app::ZoomStep;
  EXPECT_FALSE(w->zoomAction(ZoomStep::Out)->isEnabled());
  for (int i = 0; i < 4; ++i) w->zoomAction(ZoomStep::In)->trigger();
  EXPECT_EQ(w->view().zoom(), 4);
  EXPECT_FALSE(w->zoomAction(ZoomStep::In)->isEnabled());
  w->zoomAction(ZoomStep::Out)->trigger();
  EXPECT_EQ(w->view().zoom(), 3);
  EXPECT_EQ(w->view().width(), 902);
  EXPECT_EQ(g.model->preferences().replayZoom(), 3);
  EXPECT_EQ(g.window->view().zoom(), 1);  // the arena window keeps its own
  EXPECT_EQ(w->zoomAction(ZoomStep::ActualSize)->shortcut(), QKeySequence("Ctrl+0"));
  w = open();
  EXPECT_EQ(w->view().zoom(), 3);
  w->zoomAction(ZoomStep::ActualSize)->trigger();
  EXPECT_EQ(w->view().zoom(), 1);
  EXPECT_EQ(g.model->preferences().replayZoom(), 1);
}

// A PNG of side x side pixels, one bit each: small to make and to store, slow to decode.
robotfile::Bytes pngOf(int side) {
  QImage image(side, side, QImage::Format_Mono);
  image.fill(0);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return robotfile::Bytes(bytes.begin(), bytes.end());
}

TEST(IconPicture, AnIconFarLargerThanAnIconIsRefusedAndASmallerPictureScaled) {
  const robotfile::Bytes huge = pngOf(5700);
  EXPECT_LT(huge.size(), record::kMaxRecordIconBytes);
  EXPECT_TRUE(record::iconPicture(huge).isNull());
  EXPECT_TRUE(record::iconPicture(pngOf(record::kLargestIconSide + 1)).isNull());
  EXPECT_EQ(record::iconPicture(pngOf(record::kLargestIconSide)).size(), QSize(32, 32));
  EXPECT_EQ(record::iconPicture(pngOf(64)).size(), QSize(32, 32));
}

// A long record whose robot shows a 5700 x 5700 icon: the window keeps answering while the
// record is read, the icon shows as the slot's own picture, and Cancel stops a reading.
TEST(ReplayWindow, ALongRecordWithHugeIconsOpensWhileTheWindowAnswers) {
  Game g;
  std::string icon(1, '"');  // piece by piece: g++ 12 warns falsely (-Wrestrict) on "x" + std::string
  icon += record::toBase64(pngOf(5700));
  icon += '"';
  std::string text =
      R"({"format":"brakmor battle record","version":2,"robots":[{"robot":1,"name":"A","team":0,"x":50,"y":60,)"
      R"("turret":1,"turretX":60,"turretY":60,"energy":100,"damage":100,"icons":[)" +
      icon + "," + icon + ",null,null,null,null,null,null,null,null]}]}\n";
  constexpr int kChronons = 100'000;
  for (int c = 0; c < kChronons; ++c)
    text += R"({"chronon":)" + std::to_string(c) + R"(,"draw":[["clear"],["icon",1,)" + std::to_string(c % 2) +
            R"(],["robot",1,50,60,1,60,60]]})"
            "\n";
  const fs::path file = g.program.folder().root() / "long.jsonl";
  std::ofstream(file, std::ios::binary) << text;

  int ticks = 0, ticksWithoutWindow = 0;
  QTimer answering;
  QObject::connect(&answering, &QTimer::timeout, [&] {
    ++ticks;
    if (!g.window->replayWindow()) ++ticksWithoutWindow;
  });
  answering.start(0);
  g.window->openBattleRecord(file);
  EXPECT_EQ(g.window->replayWindow(), nullptr);  // still reading
  ASSERT_TRUE(QTest::qWaitFor([&] { return g.window->replayWindow() != nullptr; }, 120000));
  answering.stop();
  EXPECT_GT(ticksWithoutWindow, 0);
  EXPECT_EQ(g.window->recordLoader(), nullptr);
  ui::ReplayWindow* w = g.window->replayWindow();
  EXPECT_EQ(w->replay().length(), kChronons);
  const QImage own = record::iconPicture(g.model->slots().defaultPicture(1));
  EXPECT_EQ(w->view().robotIcon(1), own);
  w->seek(kChronons / 2 + 1);  // icon 1 shows
  EXPECT_EQ(w->view().robotIcon(1), own);

  // Cancel: no window, no message.
  w->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return g.window->replayWindow() == nullptr; }, 10000));
  g.window->openBattleRecord(file);
  ASSERT_NE(g.window->recordLoader(), nullptr);
  g.window->recordLoader()->dialog().cancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return g.window->recordLoader() == nullptr; }, 60000));
  QTest::qWait(100);
  EXPECT_EQ(g.window->replayWindow(), nullptr);
  EXPECT_TRUE(g.prompter.messages.empty());
}

// Blasts are clipped to the arena: one that covers it fills it, one beside it leaves it.
TEST(ArenaView, BlastsAreClippedToTheArena) {
  Game g;
  ui::ArenaView view(*g.model, g.sound, g.standard);
  vm::Projectile blast;
  blast.kind = vm::kBlast;
  blast.stamp = 0;
  const auto colours = [&] {
    std::set<QRgb> seen;
    const QImage& image = view.image();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y) & 0xFFFFFF);
    return seen;
  };
  blast.x = 150, blast.y = 150;
  view.projectileDrawn(blast, 1000);  // radius 12000
  EXPECT_EQ(colours(), (std::set<QRgb>{0xA2A1A1}));
  view.arenaCleared();
  blast.x = -5000;
  view.projectileDrawn(blast, 100);  // radius 1200, 4700 away
  EXPECT_EQ(colours(), (std::set<QRgb>{0xFFFFFF}));
  blast.x = -1000;
  view.projectileDrawn(blast, 100);  // its rim crosses the arena
  EXPECT_EQ(colours().size(), 3u);   // white, the fill and the grey rim
}

}  // namespace
}  // namespace brakmor::test
