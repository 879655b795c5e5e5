// The debugger in the game window: a displayed battle stops before each instruction of the
// debugged robot and the Debug window shows it; Step, Stop Debugging and Halt go on from
// there.

#include "ui/debug_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ui/arena_view.h"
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
  // Between battles the window says it is idle, and Step and Chronon have nothing to do.
  auto* debug = g.window->findChild<ui::DebugWindow*>();
  ASSERT_NE(debug, nullptr);
  EXPECT_TRUE(debug->isVisible());
  EXPECT_TRUE(debug->idleText().isVisible());
  EXPECT_FALSE(debug->button("Step").isEnabled());
  EXPECT_FALSE(debug->button("Chronon").isEnabled());
  // Ctrl+B on the debugged robot switches debugging off: the window goes.
  g.window->command(app::Command::UseDebugger);
  EXPECT_EQ(g.model->debugRobot(), 0);
  EXPECT_FALSE(debug->isVisible());
}

TEST(DebugWindow, StopDebuggingTakesTheMarkerOffWhileTheBattleGoesOn) {
  DebuggedGame g(1);
  answerStops(g, [&](ui::DebugWindow& debug, int) {
    // Slowest from here, so that the battle is still running when the marker is looked at.
    g.model->settings().chooseSpeedMode(app::SpeedMode::Slowest);
    QTest::mouseClick(&debug.button("Stop Debugging"), Qt::LeftButton);
  });
  g.window->battleButton();
  QTRY_VERIFY_WITH_TIMEOUT(g.model->debugRobot() == 0, 5000);
  QApplication::processEvents();
  EXPECT_TRUE(g.window->battleRunning());
  EXPECT_FALSE(g.window->panel(1).debugMarker()->isVisibleTo(g.window.get()));
  g.window->battleButton();  // Halt
  ASSERT_TRUE(g.waitForTheEnd());
}

TEST(DebugWindow, ARobotDraggedAtAStopMovesAtOnceAndItsPositionLinesFollow) {
  DebuggedGame g(1);
  bool checked = false;
  answerStops(g, [&](ui::DebugWindow& debug, int) {
    if (checked) return;
    checked = true;
    vm::BattleState& b = *g.model->battleState();
    const QPoint from(b.robot(1).posX + 1, b.robot(1).posY + 1);
    const QPoint to = from.x() < 150 ? QPoint(230, 200) : QPoint(70, 200);
    ui::ArenaView& view = g.window->view();
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    // The robot's square is blank while it is held.
    EXPECT_EQ(view.image().pixel(from.x() - 1, from.y() - 1) & 0xFFFFFF, 0xFFFFFFu);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    EXPECT_EQ(b.robot(1).posX, to.x() - 1);
    // Drawn at its new place at once, and the Debug window's x and y follow.
    int dark = 0;
    for (int y = -8; y <= 8; ++y)
      for (int x = -8; x <= 8; ++x) dark += (view.image().pixel(to.x() - 1 + x, to.y() - 1 + y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(dark, 10);
    const QString state = debug.stateText().text();
    EXPECT_TRUE(state.contains(QString("\nx %1\n").arg(to.x() - 1))) << state.toStdString();
    EXPECT_TRUE(state.contains(QString("\ny %1\n").arg(to.y() - 1))) << state.toStdString();
    QTest::mouseClick(&debug.button("Stop Debugging"), Qt::LeftButton);
  });
  g.window->battleButton();
  ASSERT_TRUE(g.waitForTheEnd());
  EXPECT_TRUE(checked);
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
  QTRY_VERIFY_WITH_TIMEOUT(!g.window->isVisible(), 5000);  // the close put off until the chronon ended
  EXPECT_EQ(stops, 1);  // the battle ended at its first stop
  EXPECT_EQ(g.model->battleState()->chronon, 0);
}

}  // namespace
}  // namespace brakmor::test
