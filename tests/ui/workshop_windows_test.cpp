// The Icon Factory and Recording Studio windows on the offscreen platform: pasting from the
// clipboard, the delete key, choosing and deleting sounds, and the F keys leading from one
// of the robot's windows to the next and back to the arena.

#include <gtest/gtest.h>

#include <QApplication>

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "app/robot_workshop.h"
#include "record/icon_picture.h"
#include "ui/clickable_label.h"
#include "ui/game.h"
#include "ui/icon_factory_window.h"
#include "ui/recording_studio_window.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;

// A copy of Spinner in slot 1, selected, with every automatic icon switched on.
struct Workshop : Game {
  fs::path robot = loadCopy(1, "Spinner");
  Workshop() {
    robotfile::RobotFileHeader header = robotfile::readHeader(robot);
    header.autoIcons = {true, true, true, true, true};
    robotfile::writeHeader(robot, header);
    EXPECT_TRUE(model->slots().putRobot(1, robot));
  }
};

// A black cross on white, larger than an icon: only its top-left 32 x 32 pixels are taken.
QImage crossPicture() {
  QImage picture(48, 48, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.fillRect(15, 0, 3, 48, Qt::black);
  p.fillRect(0, 15, 48, 3, Qt::black);
  return picture;
}

TEST(IconFactoryWindow, APastedPictureBecomesTheStandardIconAndTheSlotShowsItAtOnce) {
  Workshop w;
  ui::IconFactoryWindow window(*w.model);
  ASSERT_TRUE(window.opened());
  int slotRedraws = 0;
  window.slotPictureChanged = [&] { ++slotRedraws; };
  window.show();
  EXPECT_EQ(window.windowTitle(), "Icon Factory");
  EXPECT_EQ(window.caption(0).text(), "Standard");

  QGuiApplication::clipboard()->setImage(crossPicture());
  QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(window.factory().pasteMode());
  QTest::mouseClick(&window.icon(0), Qt::LeftButton);
  EXPECT_FALSE(window.factory().pasteMode());
  EXPECT_GE(slotRedraws, 1);
  ASSERT_TRUE(window.factory().icon(0));
  // The icon as the arena decodes it: the cross opaque, the corners see-through (white here).
  const QImage shown = record::iconPicture(*window.factory().icon(0));
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixel(16, 3) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(w.model->slots().slot(1).picture, *window.factory().icon(0));

  // Holding D and clicking clears an icon; the slot goes back to its default picture.
  QTest::keyPress(&window, Qt::Key_D);
  QTest::mouseClick(&window.icon(0), Qt::LeftButton);
  QTest::keyRelease(&window, Qt::Key_D);
  EXPECT_FALSE(window.factory().icon(0));
  EXPECT_FALSE(window.factory().deleteMode());
  EXPECT_EQ(w.model->slots().slot(1).picture, w.model->slots().defaultPicture(1));

  // The caption switches its automatic icon, and the frame follows the selection.
  QTest::mouseClick(&window.caption(2), Qt::LeftButton);
  EXPECT_EQ(window.caption(2).text(), "Icon 2");
  QTest::mouseClick(&window.icon(3), Qt::LeftButton);
  EXPECT_TRUE(window.frame(3).styleSheet().contains("rgb(0, 0, 0)"));
  EXPECT_TRUE(window.frame(0).styleSheet().contains("rgb(67, 107, 167)"));

  // Ctrl+C puts the selected icon on the clipboard as a picture.
  QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
  QTest::mouseClick(&window.icon(3), Qt::LeftButton);
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(32, 32));

  window.allright();
  const robotfile::RobotFile saved = robotfile::readRobotFile(w.robot);
  EXPECT_FALSE(saved.header.autoIcons.death);
  EXPECT_TRUE(saved.icons[3]);
  EXPECT_FALSE(saved.icons[0]);
}

TEST(RecordingStudioWindow, ChooseShowsPlayAndDeleteAndCancelYesKeepsTheFile) {
  Workshop w;
  RecordingSound sound;
  const robotfile::Bytes before = RobotWorkshop::bytesOf(w.robot);
  const fs::path wav = w.program.folder().root() / "ping.wav";
  RobotWorkshop::writeFile(wav, wavImage(16));
  ui::RecordingStudioWindow window(*w.model, sound);
  ASSERT_TRUE(window.opened());
  window.show();
  EXPECT_EQ(window.windowTitle(), "Recording Studio");
  const auto& row = window.row(3);
  EXPECT_EQ(row.text->text(), "No Sound");
  EXPECT_TRUE(row.choose->isVisible());
  EXPECT_FALSE(row.play->isVisible());
  const int width = window.width();

  w.prompter.chosen.push_back(wav);
  QTest::mouseClick(row.choose, Qt::LeftButton);
  EXPECT_EQ(w.prompter.dialogs.back().filter, "Windows Wave|*.wav|");
  EXPECT_EQ(row.text->text(), "Hit");
  QApplication::processEvents();
  EXPECT_EQ(window.width(), width);  // room was kept for Play and Delete
  EXPECT_FALSE(row.choose->isVisible());
  EXPECT_TRUE(row.play->isVisible());
  EXPECT_TRUE(row.remove->isVisible());
  QTest::mouseClick(row.play, Qt::LeftButton);
  ASSERT_EQ(sound.played.size(), 1u);
  EXPECT_EQ(sound.played[0], wavImage(16));
  QTest::mouseClick(row.remove, Qt::LeftButton);
  EXPECT_EQ(row.text->text(), "No Sound");
  EXPECT_TRUE(row.choose->isVisible());

  w.prompter.chosen.push_back(wav);
  QTest::mouseClick(row.choose, Qt::LeftButton);
  w.prompter.answers = {host::Answer::Yes};
  window.cancelClicked();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(RobotWorkshop::bytesOf(w.robot), before);
}

// F4 in the arena opens the Icon Factory; its F5 saves and opens the Recording Studio for the
// same robot; F1 there goes back to the arena.
TEST(ArenaWindow, TheFKeysLeadFromOneOfTheRobotsWindowsToTheNext) {
  Workshop w;
  std::vector<QString> seen;
  std::function<void()> answer = [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      QTimer::singleShot(10, answer);
      return;
    }
    seen.push_back(modal->windowTitle());
    if (auto* factory = dynamic_cast<ui::IconFactoryWindow*>(modal)) {
      QTest::mouseClick(&factory->caption(5), Qt::LeftButton);  // Hit off
      QTest::keyClick(modal, Qt::Key_F5);
      QTimer::singleShot(10, answer);
    } else {
      QTest::keyClick(modal, Qt::Key_F1);
    }
  };
  QTimer::singleShot(0, answer);
  w.window->command(app::Command::IconFactory);
  EXPECT_EQ(seen, (std::vector<QString>{"Icon Factory", "Recording Studio"}));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(robotfile::readHeader(w.robot).autoIcons.hit);
  EXPECT_FALSE(w.model->slots().slot(1).iconChoices.hit);
}

}  // namespace
}  // namespace brakmor::test
