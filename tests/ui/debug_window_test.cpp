// The debugger in the game window: a displayed battle stops before each instruction of the
// debugged robot and the Debug window shows it; Step, Stop Debugging and Halt go on from
// there.

#include "ui/debug_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ui/game.h"

namespace brakmor::test {
namespace {

// Calls `press(window, stop)` at each stop, from the event loop the stop waits in, for as
// long as the game's window lives.
void answerStops(Game& g, std::function<void(ui::DebugWindow&, int)> press) {
  auto* poll = new QTimer(g.window.get());
  QObject::connect(poll, &QTimer::timeout, poll, [&g, press, stops = 0]() mutable {
    if (auto* debug = g.window->findChild<ui::DebugWindow*>(); debug && debug->controls().waiting())
      press(*debug, ++stops);
  });
  poll->start(2);
}

// Spinner and WallHugger in Fast mode, with the robot of slot k debugged.
struct DebuggedGame : Game {
  explicit DebuggedGame(int k) {
    load(1, "Spinner");
    load(2, "WallHugger");
    model->settings().chooseSpeedMode(app::SpeedMode::Fast);
    model->slots().nameLabelClicked(k);
    window->command(app::Command::UseDebugger);
  }
};

TEST(DebugWindow, StopsShowTheRobotAndStepThenStopDebuggingLetTheBattleGoOn) {
  DebuggedGame g(1);
  EXPECT_TRUE(g.window->panel(1).debugMarker()->isVisibleTo(g.window.get()));

  std::vector<QString> states;
  answerStops(g, [&](ui::DebugWindow& debug, int stop) {
    states.push_back(debug.stateText().text());
    if (stop < 3)
      QTest::mouseClick(&debug.button("Step"), Qt::LeftButton);
    else if (stop == 3)
      QTest::mouseClick(&debug.button("Stop Debugging"), Qt::LeftButton);
  });
  g.window->battleButton();
  ASSERT_TRUE(g.waitForTheEnd());
  ASSERT_EQ(states.size(), 3u);
  EXPECT_TRUE(states[0].startsWith("Debugging Spinner\nChronon = 0\n\nInstruction No. = 0\n"));
  EXPECT_TRUE(states[1].contains("Instruction No. = 1"));
  EXPECT_EQ(g.model->debugRobot(), 0);
  EXPECT_FALSE(g.window->panel(1).debugMarker()->isVisibleTo(g.window.get()));
  EXPECT_GT(g.model->battleState()->chronon, 10);  // the battle went on without stops
}

TEST(DebugWindow, HaltWhileAStopWaitsEndsTheBattleWithResults) {
  DebuggedGame g(2);
  answerStops(g, [&](ui::DebugWindow&, int stop) {
    if (stop == 2) g.window->battleButton();  // the button reads Halt
  });
  g.window->battleButton();
  ASSERT_TRUE(g.waitForTheEnd());
  EXPECT_EQ(g.window->button().text(), "Battle");
  EXPECT_LE(g.model->battleState()->chronon, 1);
  EXPECT_EQ(g.model->debugRobot(), 2);  // still debugged in the next battle
}

TEST(DebugWindow, ClosingTheGameWhileAStopWaitsEndsTheBattleFirst) {
  DebuggedGame g(1);
  int stops = 0;
  answerStops(g, [&](ui::DebugWindow&, int stop) {
    stops = stop;
    g.window->close();
  });
  g.window->battleButton();
  ASSERT_TRUE(g.waitForTheEnd());
  QTest::qWait(20);
  EXPECT_FALSE(g.window->isVisible());
  EXPECT_EQ(stops, 1);  // the battle ended at its first stop
  EXPECT_EQ(g.model->battleState()->chronon, 0);
}

}  // namespace
}  // namespace brakmor::test
