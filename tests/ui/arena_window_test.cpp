// The game window on the offscreen platform: its menus, a displayed battle drawn into the
// arena picture, pacing, the Auto No Sound question, dragging, the history window, sound.

#include "ui/arena_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <map>
#include <set>
#include <sstream>

#include "arena/the_fallen.h"
#include "lang/compiler.h"
#include "ui/game.h"
#include "ui/history_window.h"
#include "ui/qt_sound_port.h"

namespace brakmor::test {
namespace {

// Every item of the menu bar with the menus that lead to it: "Preference/Speed/Normal".
std::vector<std::pair<QString, QAction*>> menuItems(const QList<QAction*>& actions, const QString& path = {}) {
  std::vector<std::pair<QString, QAction*>> items;
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    const QString at = path.isEmpty() ? a->text() : path + "/" + a->text();
    if (a->menu()) {
      const auto inner = menuItems(a->menu()->actions(), at);
      items.insert(items.end(), inner.begin(), inner.end());
    } else {
      items.emplace_back(at, a);
    }
  }
  return items;
}

TEST(ArenaWindow, NoTwoMenuItemsShareAShortcutAndAFirstStartChecksTheDesignedItems) {
  Game g;
  std::map<QString, QString> shortcuts;  // shortcut -> item
  std::set<QString> checked;
  const auto items = menuItems(g.window->menuBar()->actions());
  for (const auto& [path, a] : items) {
    SCOPED_TRACE(path.toStdString());
    for (const QKeySequence& key : a->shortcuts()) {
      const auto [at, added] = shortcuts.emplace(key.toString(), path);
      EXPECT_TRUE(added) << "also on " << at->second.toStdString();
    }
    if (a->isChecked()) checked.insert(path);
    // Pause waits for a battle, Save Battle Record for one to have ended; the arena shows at
    // its actual size.
    EXPECT_EQ(a->isEnabled(), path != "Arena/Pause" && path != "File/Save Battle Record" && path != "View/Zoom Out");
  }
  EXPECT_EQ(items.size(), 54u);
  EXPECT_EQ(shortcuts.size(), 43u);
  EXPECT_EQ(checked, (std::set<QString>{"View/Arena", "Preference/Speed/Normal", "Preference/Sounds",
                                        "Preference/1500 Chronors Limit", "Preference/Auto No Sound",
                                        "Preference/Show Move + shoot messages",
                                        "Preference/Deactivate the \"Debug\" inst"}));
  EXPECT_EQ(g.window->windowTitle(), "Brakmor 5 - Arena");
  EXPECT_EQ(g.window->button().text(), "Battle");
  EXPECT_EQ(g.window->button().accessibleName(), "Battle");
}

TEST(ArenaWindow, ADisplayedBattleInFastModeRunsToItsEndAndDrawsTheRobotsByAnd) {
  Game g;
  g.load(1, "Spinner");
  g.load(2, "Tank");
  g.window->command(app::Command::Fast);
  ASSERT_TRUE(g.model->settings().isChecked(app::SpeedMode::Fast));
  QTest::keyClick(&g.window->button(), Qt::Key_Return);  // Enter on the Battle button
  ASSERT_TRUE(g.window->battleRunning());
  EXPECT_EQ(g.window->button().text(), "Halt");
  EXPECT_FALSE(g.window->action(app::Command::LoadRobot)->isEnabled());
  ASSERT_TRUE(g.waitForTheEnd());
  EXPECT_EQ(g.window->button().text(), "Battle");
  EXPECT_TRUE(g.window->action(app::Command::LoadRobot)->isEnabled());
  EXPECT_EQ(g.model->kept().history[1][1], 1);  // one battle recorded
  const vm::BattleState& b = *g.model->battleState();
  EXPECT_EQ(g.window->chrononDisplay().text(), QString::number(b.chronon));

  // Every robot still in the arena shows its icon at its place: each pixel there is the
  // icon's pixel ANDed with whatever else was drawn.
  const QImage& arena = g.window->view().image();
  int robotsSeen = 0;
  for (int k = 1; k <= b.robotCount; ++k) {
    if (b.robot(k).status != vm::kRunning) continue;
    const QImage icon = g.window->view().robotIcon(k);
    int coloured = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const QPoint at(b.robot(k).posX - 16 + x, b.robot(k).posY - 16 + y);
        if (!arena.rect().contains(at)) continue;
        const QRgb shown = arena.pixel(at) & 0xFFFFFF, own = icon.pixel(x, y) & 0xFFFFFF;
        ASSERT_EQ(shown & own, shown) << "robot " << k << " at " << x << "," << y;
        if (own != 0xFFFFFF) ++coloured;
      }
    EXPECT_GT(coloured, 100);
    ++robotsSeen;
  }
  EXPECT_GT(robotsSeen, 0);
}

TEST(ArenaWindow, OverlappingShapesShowTheirAndedColour) {
  Game g;
  vm::BattleState battle;
  battle.robotCount = 2;
  battle.robot(1).posX = 100;
  battle.robot(1).posY = 100;
  battle.robot(2).posX = 104;
  battle.robot(2).posY = 100;
  ui::ArenaView& view = g.window->view();
  view.battleStarted(battle);  // no resources: the slots' default icons
  view.arenaCleared();
  view.robotDrawn(1, battle.robot(1));
  view.robotDrawn(2, battle.robot(2));
  const QImage one = view.robotIcon(1), two = view.robotIcon(2);
  int overlapping = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 4; x < 32; ++x) {
      const QRgb a = one.pixel(x, y) & 0xFFFFFF, b = two.pixel(x - 4, y) & 0xFFFFFF;
      EXPECT_EQ(view.image().pixel(84 + x, 84 + y) & 0xFFFFFF, a & b);
      if (a != 0xFFFFFF && b != 0xFFFFFF && a != b) ++overlapping;
    }
  EXPECT_GT(overlapping, 10);  // the two icons really differ where they overlap
}

TEST(ArenaWindow, NormalModePacesChrononsOnTheInjectedClock) {
  Game g(false);
  g.load(1, "Spinner");
  g.window->command(app::Command::Normal);
  g.window->battleButton();
  const auto chronon = [&] { return g.model->battleState()->chronon; };
  // The window looks at the clock again and again, but while it stands still one chronon
  // is all there is.
  QTRY_VERIFY_WITH_TIMEOUT(g.clockReads > 3, 2000);
  EXPECT_EQ(chronon(), 1);
  g.now += 1.0 / 70 - 0.001;
  const int reads = g.clockReads;
  QTRY_VERIFY_WITH_TIMEOUT(g.clockReads > reads + 2, 2000);
  EXPECT_EQ(chronon(), 1);
  g.now += 0.002;
  QTRY_COMPARE_WITH_TIMEOUT(chronon(), 2, 2000);
  QTest::keyClick(&g.window->button(), Qt::Key_Space);  // Halt ends the wait at once
  ASSERT_TRUE(g.waitForTheEnd(2000));
  EXPECT_EQ(chronon(), 3);
}

TEST(ArenaWindow, PFreezesTheBattleBetweenChrononsAndPAgainGoesOn) {
  Game g(false);
  g.load(1, "Spinner");
  g.load(2, "Tank");
  g.window->command(app::Command::Normal);
  g.window->battleButton();
  const auto chronon = [&] { return g.model->battleState()->chronon; };
  QTRY_COMPARE_WITH_TIMEOUT(chronon(), 1, 2000);
  QTest::keyClick(g.window.get(), Qt::Key_P);
  ASSERT_TRUE(g.model->paused());
  EXPECT_TRUE(g.window->showsPaused());
  EXPECT_EQ(g.window->action(app::Command::Pause)->text(), "Resume");
  // Arena stays open during the battle for Pause alone.
  QAction* arena = g.window->menuBar()->actions().at(2);
  EXPECT_EQ(arena->text(), "Arena");
  EXPECT_TRUE(arena->isEnabled());
  EXPECT_FALSE(g.window->action(app::Command::ResetHistory)->isEnabled());
  g.now += 5;
  QTRY_VERIFY_WITH_TIMEOUT(!g.window->stepping(), 2000);  // the loop has stopped
  EXPECT_EQ(chronon(), 1);
  QTest::keyClick(g.window.get(), Qt::Key_P);
  EXPECT_FALSE(g.model->paused());
  EXPECT_FALSE(g.window->showsPaused());
  QTRY_VERIFY_WITH_TIMEOUT(chronon() >= 2, 2000);
  // Halt still ends a paused battle.
  g.window->command(app::Command::Pause);
  g.window->battleButton();
  g.now += 10;
  ASSERT_TRUE(g.waitForTheEnd(2000));
  EXPECT_FALSE(g.window->showsPaused());
  EXPECT_FALSE(g.window->action(app::Command::Pause)->isEnabled());
}

TEST(ArenaWindow, UncheckingAutoNoSoundAsksFirstAndTheSoundsItemFollows) {
  Game g;
  g.window->command(app::Command::Fast);
  EXPECT_FALSE(g.window->action(app::Command::Sounds)->isEnabled());
  g.prompter.answers = {host::Answer::No, host::Answer::Yes};
  g.window->command(app::Command::AutoNoSound);
  EXPECT_TRUE(g.window->action(app::Command::AutoNoSound)->isChecked());
  g.window->command(app::Command::AutoNoSound);
  ASSERT_EQ(g.prompter.messages.size(), 2u);
  EXPECT_EQ(g.prompter.messages[0].title, "Sound problems can occur if Auto No Sound is switched off");
  EXPECT_EQ(g.prompter.messages[0].defaultButton, host::Answer::No);
  EXPECT_FALSE(g.window->action(app::Command::AutoNoSound)->isChecked());
  EXPECT_TRUE(g.window->action(app::Command::Sounds)->isEnabled());
}

TEST(ArenaWindow, ARobotCanBeDraggedDuringABattle) {
  Game g(false);
  g.load(1, "Spinner");
  g.load(2, "Tank");
  g.window->command(app::Command::Normal);
  g.window->battleButton();
  QTRY_COMPARE_WITH_TIMEOUT(g.model->battleState()->chronon, 1, 2000);
  vm::BattleState& b = *g.model->battleState();
  const QPoint from(b.robot(2).posX + 1, b.robot(2).posY + 1), to(150, 160);
  const QPoint turretOffset(b.robot(2).turretX - b.robot(2).posX, b.robot(2).turretY - b.robot(2).posY);
  ui::ArenaView& view = g.window->view();
  QTest::mousePress(&view, Qt::LeftButton, {}, from);
  EXPECT_EQ(view.cursor().shape(), Qt::ClosedHandCursor);
  QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
  EXPECT_EQ(QPoint(b.robot(2).posX + 1, b.robot(2).posY + 1), to);
  EXPECT_EQ(QPoint(b.robot(2).turretX - b.robot(2).posX, b.robot(2).turretY - b.robot(2).posY), turretOffset);
  EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
  g.window->battleButton();
  g.now += 10;
  ASSERT_TRUE(g.waitForTheEnd(2000));
}

// At 3x every screen pixel of a unit's 3 x 3 square is that unit: a robot picked within
// 10 units (30 pixels) of its centre lands on the unit under the pointer.
TEST(ArenaWindow, AtThreeTimesTheSizeADraggedRobotLandsUnderThePointer) {
  Game g(false);
  g.load(1, "Spinner");
  g.load(2, "Tank");
  g.window->command(app::Command::ZoomIn);
  g.window->command(app::Command::ZoomIn);
  g.window->command(app::Command::Normal);
  g.window->battleButton();
  QTRY_COMPARE_WITH_TIMEOUT(g.model->battleState()->chronon, 1, 2000);
  vm::BattleState& b = *g.model->battleState();
  ui::ArenaView& view = g.window->view();
  ASSERT_EQ(view.zoom(), 3);
  ASSERT_EQ(view.size(), QSize(902, 902));
  const auto square = [](int unit) { return 1 + 3 * unit; };  // the unit's first pixel, inside the frame
  const struct {
    QPoint press;  // from the robot's centre, in screen pixels
    QPoint to;
    QPoint lands;
  } drops[] = {
      {{0, 0}, {square(150), square(160)}, {150, 160}},
      {{2, 2}, {square(40) + 2, square(41) + 1}, {40, 41}},
      {{27, 0}, {square(251) + 1, square(9) + 2}, {251, 9}},  // picked 9 units away
  };
  for (const auto& d : drops) {
    SCOPED_TRACE(d.lands.x());
    const QPoint turret(b.robot(2).turretX - b.robot(2).posX, b.robot(2).turretY - b.robot(2).posY);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(square(b.robot(2).posX), square(b.robot(2).posY)) + d.press);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, d.to);
    EXPECT_EQ(QPoint(b.robot(2).posX, b.robot(2).posY), d.lands);
    EXPECT_EQ(QPoint(b.robot(2).turretX - b.robot(2).posX, b.robot(2).turretY - b.robot(2).posY), turret);
  }
  g.window->battleButton();
  g.now += 10;
  ASSERT_TRUE(g.waitForTheEnd(2000));
}

// View -> Zoom In (Ctrl++ or Ctrl+=), Zoom Out (Ctrl+-) and Actual Size (Ctrl+0) step the
// arena between 1x and 4x; the window grows with it, the arena scrolls where the screen
// ends, and the game starts again at the zoom it had.
TEST(ArenaWindow, TheZoomKeysStepBetweenOneAndFourTimesAndTheZoomIsKept) {
  Game g;
  g.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(g.window.get()));
  ui::ArenaView& view = g.window->view();
  const int narrow = g.window->width();
  const struct {
    Qt::Key key;
    int zoom;
  } steps[] = {{Qt::Key_Equal, 2}, {Qt::Key_Plus, 3}, {Qt::Key_Equal, 4}, {Qt::Key_Plus, 4},
               {Qt::Key_Minus, 3}, {Qt::Key_0, 1},    {Qt::Key_Minus, 1}, {Qt::Key_Equal, 2}};
  for (const auto& s : steps) {
    QTest::keyClick(&g.window->button(), s.key, Qt::ControlModifier);
    SCOPED_TRACE(QKeySequence(s.key | Qt::ControlModifier).toString().toStdString());
    EXPECT_EQ(view.zoom(), s.zoom);
    EXPECT_EQ(view.width(), 300 * s.zoom + 2);
    EXPECT_EQ(g.model->preferences().arenaZoom(), s.zoom);
    EXPECT_EQ(g.window->action(app::Command::ZoomIn)->isEnabled(), s.zoom < 4);
    EXPECT_EQ(g.window->action(app::Command::ZoomOut)->isEnabled(), s.zoom > 1);
    const QSize room = g.window->screen()->availableGeometry().size();
    EXPECT_LE(g.window->width(), room.width());
    EXPECT_LE(g.window->height(), room.height());
    if (s.zoom == 2) {
      EXPECT_GT(g.window->width(), narrow);
    }
  }
  g.window.reset();
  g.window = std::make_unique<ui::ArenaWindow>(*g.model, g.sound, g.standard);
  EXPECT_EQ(g.window->view().zoom(), 2);
  EXPECT_EQ(g.window->view().width(), 602);
  EXPECT_EQ(host::Preferences(g.program.folder()).arenaZoom(), 2);
}

TEST(ArenaWindow, TheHistoryWindowShowsTheLastBattle) {
  Game g;
  g.load(1, "Spinner");
  g.load(2, "WallHugger");
  g.window->command(app::Command::NoDisplay);
  g.window->battleButton();
  ASSERT_TRUE(g.waitForTheEnd());
  // Without a display the slots still say how their robots left.
  const vm::BattleState& battle = *g.model->battleState();
  int removals = 0;
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    if (battle.removal[k] != vm::Removal::None) ++removals;
    EXPECT_EQ(g.window->panel(k).removalLabel()->text().toStdString(),
              arena::removalLabel(battle.removal[k], battle.deathTime[k]));
  }
  EXPECT_GT(removals, 0);
  const auto view = g.model->showHistory();
  ASSERT_TRUE(view);
  std::array<QImage, 7> pictures;
  ui::HistoryWindow window(*view, pictures);
  const auto text = [&](const char* name) { return window.findChild<QLabel*>(name)->text(); };
  EXPECT_EQ(window.windowTitle(), "History");
  EXPECT_TRUE(text("GenStats").startsWith("Number of battles fought: 1\nChronons in last battle: "));
  EXPECT_EQ(text("R1"), "Spinner");
  EXPECT_EQ(text("R2"), "WallHugger");
  EXPECT_EQ(text("PR1"), g.window->panel(1).pointsValue()->text());
  EXPECT_EQ(text("Kills2"), QString::number(g.model->kept().history[2][2]));
  EXPECT_EQ(window.findChild<QLabel*>("R3"), nullptr);  // rows of empty slots stay blank
  EXPECT_EQ(text("R1").isEmpty(), false);
  EXPECT_TRUE(window.findChild<QLabel*>("R1")->styleSheet().contains("00c000"));
  // Enter and Escape both close it.
  for (const auto key : {Qt::Key_Return, Qt::Key_Escape}) {
    ui::HistoryWindow again(*view, pictures);
    QTimer::singleShot(0, &again, [&again, key] { QTest::keyClick(&again, key); });
    EXPECT_EQ(again.exec(), key == Qt::Key_Return ? QDialog::Accepted : QDialog::Rejected);
  }
}

TEST(ArenaWindow, SlotPanelsFollowTheModelAndTheKeysOfTheBattleButton) {
  Game g;
  g.load(1, "Spinner");
  g.load(2, "Tank");
  g.model->slots().nameLabelClicked(1);
  g.window->refresh();
  QPushButton& button = g.window->button();
  const int panelWidth = g.window->panel(2).width();
  QTest::keyClick(&button, Qt::Key_PageDown);
  EXPECT_EQ(g.model->slots().selectedRobot(), 2);
  QTest::keyClick(&button, Qt::Key_3, Qt::KeypadModifier);
  EXPECT_EQ(g.window->panel(2).teamLabel()->text(), "Team 3");
  QApplication::processEvents();
  EXPECT_EQ(g.window->panel(2).width(), panelWidth);  // the panels keep room for a team label
  // Readable on the window's grey: Team 3's red is darkened until it is.
  const QColor red = g.window->panel(2).teamLabel()->palette().color(QPalette::WindowText);
  EXPECT_GE(app::contrastRatio({red.red(), red.green(), red.blue()}, {192, 192, 192}), app::kReadableContrast);
  QTest::keyClick(&button, Qt::Key_1);
  EXPECT_TRUE(g.window->action(app::Command::Slowest)->isChecked());
  QTest::keyClick(&button, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(g.window->panel(2).teamLabel()->text(), "");
  EXPECT_EQ(g.window->panel(2).nameLabel()->text(), "Tank");
  EXPECT_EQ(g.window->panel(3).nameLabel()->text(), "No Robot Selected");
  EXPECT_TRUE(g.window->panel(3).loadLabel()->isVisibleTo(g.window.get()));
  EXPECT_FALSE(g.window->panel(4).loadLabel()->isVisibleTo(g.window.get()));
  EXPECT_EQ(g.window->panel(2).energyValue()->text(), "150");
  EXPECT_FALSE(g.window->panel(3).energyValue()->isVisibleTo(g.window.get()));
}

// Robot files come from other players: pictures and sounds that are not what they claim
// show the slot's default picture and play silence, and the robot fights on.
TEST(ArenaWindow, ARobotWithBrokenIconsAndSoundsStillFights) {
  Game g;
  robotfile::RobotFile robot = robotfile::readRobotFile(fs::path(BRAKMOR_ROBOTS_DIR) / "Spinner.BKR");
  const robotfile::Bytes junk = {'I', 'C', 'O', 0, 1, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  for (auto& icon : robot.icons) icon = junk;
  for (auto& sound : robot.sounds) sound = robotfile::Bytes{'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0x7F, 'W', 'A', 'V', 'E'};
  const fs::path file = g.program.folder().root() / "Broken.BKR";
  robotfile::createRobotFile(file, robot);
  ASSERT_TRUE(g.model->slots().putRobot(1, file));
  g.load(2, "Tank");
  ui::QtSoundPort sound;
  ui::ArenaWindow window(*g.model, sound, g.standard);
  g.prompter.answers = {host::Answer::Yes};  // Auto No Sound off: Fast mode with sound
  g.model->settings().toggleAutoNoSound();
  g.model->settings().chooseSpeedMode(app::SpeedMode::Fast);
  ASSERT_TRUE(g.model->settings().soundOn());
  window.battleButton();
  QTRY_VERIFY_WITH_TIMEOUT(!window.battleRunning(), 60000);
  const QImage slotDefault = QImage(QString::fromStdString(g.program.folder().miscdata("1#0.ico").string()))
                                 .convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(window.view().robotIcon(1), slotDefault);
  EXPECT_GT(g.model->battleState()->chronon, 1);
}

// The real sound output: without an audio device (as here) it stays silent and the battle
// goes on to its end.
TEST(SoundPort, ABattleWithTheRealOutputEndsWithOrWithoutADevice) {
  Game g;
  ui::QtSoundPort sound;
  ui::ArenaWindow window(*g.model, sound, g.standard);
  // A robot that beeps every chronon, beside one that fires.
  const lang::CompileResult beeper = lang::CompileRobot("loop: BEEP SYNC loop JUMP", lang::CompileMode::Interactive);
  ASSERT_TRUE(beeper.ok);
  robotfile::RobotFile robot;
  robot.machineCode.assign(beeper.words.begin(), beeper.words.end());
  robot.sourceBytes = beeper.sourceToStore + "\r\n";
  const fs::path file = g.program.folder().root() / "Beeper.BKR";
  robotfile::createRobotFile(file, robot);
  ASSERT_TRUE(g.model->slots().putRobot(1, file));
  g.load(2, "Tank");
  g.model->settings().chooseSpeedMode(app::SpeedMode::Slow);
  ASSERT_TRUE(g.model->settings().soundOn());
  window.battleButton();
  QTRY_VERIFY_WITH_TIMEOUT(g.model->battleState()->chronon >= 5, 5000);  // five beeps played
  window.battleButton();  // Halt
  QTRY_VERIFY_WITH_TIMEOUT(!window.battleRunning(), 5000);
}

}  // namespace
}  // namespace brakmor::test
