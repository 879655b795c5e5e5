// Replays in the game window: a recorded battle replayed draws, chronon by chronon and after
// any seek, the same arena picture as the live display did; the File menu's window with its
// controls; a refused record.

#include "ui/replay_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <fstream>
#include <sstream>

#include "app/battle_recorder.h"
#include "arena/battle.h"
#include "ui/game.h"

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
    std::vector<app::BattleRecorder::Icons> icons;
    for (const auto& r : roster->resources) icons.push_back(r.icons);
    std::ostringstream out;
    app::BattleRecorder recorder(out, "record", icons, view);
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
int busyPosition(const app::BattleRecord& r, bool display) {
  bool takenOut = false;
  for (int f = 0; f < r.length(); ++f) {
    const app::RecordedFrame& frame = r.frames[static_cast<std::size_t>(f)];
    bool shot = false, strike = false, fragments = false;
    for (std::uint32_t i = 0; i < frame.callCount; ++i) {
      const app::DrawKind kind = r.calls[frame.firstCall + i].kind;
      shot |= kind == app::DrawKind::Shot;
      strike |= kind == app::DrawKind::Strike;
      fragments |= kind == app::DrawKind::FragmentsMoved;
      takenOut |= kind == app::DrawKind::TakenOut;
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
  app::Replay replay(app::readBattleRecord(in), g.program.folder());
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
  ui::ReplayWindow* w = g.window->replayWindow();
  ASSERT_NE(w, nullptr);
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
  ASSERT_EQ(g.prompter.messages.size(), 1u);
  EXPECT_NE(g.prompter.messages[0].text.find("line 2: the first chronon is 3, not 0"), std::string::npos);
  EXPECT_EQ(g.window->replayWindow(), w);
}

}  // namespace
}  // namespace brakmor::test
