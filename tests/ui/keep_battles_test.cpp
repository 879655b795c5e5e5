// Battles a player keeps and shares, from the windows: the battle just watched saved from the
// File menu verifies against its robots; the replay window exports it as the renderer
// does, on a thread, and Cancel leaves no file.

#include <gtest/gtest.h>

#include <QAction>
#include <QImageReader>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "record/battle_verifier.h"
#include "ui/game.h"
#include "ui/replay_window.h"
#include "ui/video_export.h"

namespace brakmor::test {
namespace {

const std::vector<std::string> kRobots = {"Spinner", "Tank", "Dodger"};

std::vector<fs::path> robotFiles() {
  std::vector<fs::path> files;
  for (const std::string& name : kRobots) files.push_back(fs::path(BRAKMOR_ROBOTS_DIR) / (name + ".BKR"));
  return files;
}

// Plays a battle of the sample robots in the window, as the player does, and saves it from
// the File menu.
fs::path watchAndSave(Game& g, const fs::path& file) {
  int k = 1;
  for (const std::string& name : kRobots) g.load(k++, name);
  g.model->settings().chooseSpeedMode(app::SpeedMode::Fast);
  QAction* save = g.window->action(app::Command::SaveBattleRecord);
  EXPECT_FALSE(save->isEnabled());  // no battle yet
  g.window->battleButton();
  EXPECT_FALSE(save->isEnabled());  // nor while one runs
  EXPECT_TRUE(g.waitForTheEnd());
  EXPECT_TRUE(save->isEnabled());
  g.prompter.chosen.push_back(file);
  save->trigger();
  EXPECT_TRUE(g.prompter.messages.empty());
  return file;
}

TEST(SaveBattleRecord, TheBattleJustWatchedIsSavedAndVerifiesAgainstItsRobots) {
  Game g;
  const fs::path file = watchAndSave(g, g.program.folder().root() / "watched.jsonl");
  ASSERT_TRUE(fs::exists(file));
  int chronons = -1;
  record::verifyBattleRecordFile(file, robotFiles(), [&](int, int n) { chronons = n; });
  EXPECT_EQ(chronons, g.model->battleState()->chronon);
  EXPECT_GT(chronons, 0);
}

TEST(ExportVideo, TheReplayExportsEveryChrononOnAThreadAndCancelLeavesNoFile) {
  Game g;
  const fs::path record = watchAndSave(g, g.program.folder().root() / "watched.jsonl");
  g.window->openBattleRecord(record);
  ASSERT_TRUE(QTest::qWaitFor([&] { return g.window->replayWindow() != nullptr; }, 60000));
  ui::ReplayWindow* w = g.window->replayWindow();

  const fs::path gif = g.program.folder().root() / "watched.gif";
  w->exportVideo(ui::VideoChoice{gif, 1});
  ASSERT_NE(w->videoExport(), nullptr);
  EXPECT_TRUE(w->videoExport()->dialog().isVisible());
  EXPECT_FALSE(w->exportButton().isEnabled());  // one export at a time
  EXPECT_FALSE(w->exportAction()->isEnabled());
  // The window answers meanwhile.
  QTest::mouseClick(&w->stepButton(), Qt::LeftButton);
  EXPECT_EQ(w->replay().position(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->videoExport() == nullptr; }, 120000));
  EXPECT_TRUE(w->exportButton().isEnabled());
  EXPECT_TRUE(g.prompter.messages.empty());
  // Decoded by another decoder than the one that wrote it: a frame a chronon, 300 x 300.
  QImageReader reader(QString::fromStdString(gif.string()));
  EXPECT_GT(w->replay().length(), 100);
  EXPECT_EQ(reader.imageCount(), w->replay().length());
  EXPECT_EQ(reader.size(), QSize(300, 300));

  const fs::path mp4 = g.program.folder().root() / "cancelled.mp4";
  w->exportVideo(ui::VideoChoice{mp4, 2});
  ASSERT_NE(w->videoExport(), nullptr);
  w->videoExport()->dialog().cancel();  // as its Cancel button does
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->videoExport() == nullptr; }, 120000));
  EXPECT_TRUE(g.prompter.messages.empty());  // a cancel is no failure
  for (const auto& entry : fs::directory_iterator(g.program.folder().root()))
    EXPECT_EQ(entry.path().filename().string().find("cancelled"), std::string::npos) << entry.path();
}

TEST(ExportVideo, TheDialogTakesOnlyAFormatTheRendererWrites) {
  ScriptedPrompter prompter;
  ui::ExportVideoDialog dialog("/tmp/battle.mp4", prompter);
  EXPECT_EQ(dialog.scaleBox().value(), 2);
  EXPECT_EQ(dialog.scaleBox().minimum(), 1);
  EXPECT_EQ(dialog.scaleBox().maximum(), 4);
  const struct {
    const char* file;
    bool accepted;
  } cases[] = {{"/tmp/battle.mp4", true},
               {"/tmp/battle.WEBM", true},
               {"/tmp/battle.gif", true},
               {"/tmp/battle.png", true},
               {"/tmp/battle.avi", false},
               {"/tmp/battle", false},
               {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    dialog.fileBox().setText(c.file);
    EXPECT_EQ(dialog.okButton().isEnabled(), c.accepted);
  }
  dialog.fileBox().setText("/tmp/b.gif");
  dialog.scaleBox().setValue(3);
  EXPECT_EQ(dialog.choice().file, fs::path("/tmp/b.gif"));
  EXPECT_EQ(dialog.choice().scale, 3);
}

}  // namespace
}  // namespace brakmor::test
