// Tournaments and test runs from the game window: set up in their windows, played on the
// run's thread, stopped, and ended with results windows, files and the log.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game.h"
#include "ui/log_window.h"
#include "ui/results_window.h"
#include "ui/robot_folder_box.h"
#include "ui/run_controller.h"
#include "ui/test_window.h"
#include "ui/tournament_window.h"

namespace brakmor::test {
namespace {

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

template <class Widget>
Widget& child(QWidget& parent, const char* name) {
  auto* found = parent.findChild<Widget*>(name);
  if (!found) throw std::runtime_error(std::string("no widget ") + name);
  return *found;
}

// Closes each results window as it appears, noting what it showed.
struct ResultsReader {
  struct Seen {
    QString caption;
    QSize textSize;
    bool chart = false;
  };
  std::vector<Seen> seen;
  QTimer timer;
  ResultsReader() {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
          window && window->objectName() == "TournamentResults") {
        auto* results = static_cast<ui::ResultsWindow*>(window);
        seen.push_back({results->windowTitle(), results->textArea().size(), results->saveChartButton() != nullptr});
        results->okButton().click();
      }
    });
    timer.start();
  }
};

struct RunWindows : ::testing::Test {
  Game game;
  fs::path league = game.program.folder().root() / "league";

  RunWindows() {
    // Results files carry the date and the minutes: held still for both programs.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    fs::create_directories(league);
  }
  ~RunWindows() override { unsetenv("SOURCE_DATE_EPOCH"); }
  void addToLeague(std::initializer_list<const char*> robots) {
    for (const char* robot : robots)
      fs::copy_file(fs::path(BRAKMOR_ROBOTS_DIR) / (std::string(robot) + ".BKR"), league / (std::string(robot) + ".BKR"));
  }
  bool waitForRunEnd(int ms = 120000) {
    QElapsedTimer t;
    t.start();
    while ((game.window->run().running() || QApplication::activeModalWidget()) && t.elapsed() < ms) QTest::qWait(5);
    return !game.window->run().running();
  }
  ui::TournamentWindow& openTournament() {
    game.window->command(app::Command::Tournament);
    return game.window->tournamentWindow();
  }
  // Class, counts and list of a tournament of the league.
  void setUp(ui::TournamentWindow& w, tournament::RuleClass ruleClass, const char* duels, const char* groups) {
    w.classOption(ruleClass).click();
    w.duelsBox().setText(duels);
    w.duelsBox().editingFinished();
    w.groupsBox().setText(groups);
    w.groupsBox().editingFinished();
    if (child<QCheckBox>(w, "CheckWinnerCircle").isChecked()) child<QCheckBox>(w, "CheckWinnerCircle").click();
    child<QPushButton>(w, "NextButton").click();
    game.prompter.chosen.push_back(league);
    child<QPushButton>(w, "ChooseFolder").click();
    child<QPushButton>(w, "AddDir").click();
  }
};

TEST_F(RunWindows, ATournamentWithoutDisplayWritesTheResultsBkrWritesForItsSeed) {
  addToLeague({"WallHugger", "Spinner", "Dodger", "Tank", "Bombardier", "Laserbot"});
  game.model->settings().chooseSpeedMode(app::SpeedMode::NoDisplay);
  ui::TournamentWindow& w = openTournament();
  setUp(w, tournament::RuleClass::Australian, "1", "1");
  ASSERT_EQ(w.robotList().count(), 6);
  child<QCheckBox>(w, "PrintLog").click();
  const fs::path results = league / "window results.txt";
  game.prompter.chosen.push_back(results);
  child<QPushButton>(w, "ChangeLocation").click();

  ResultsReader reader;
  child<QPushButton>(w, "Run").click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(game.window->button().text(), "Stop Tournament");
  ASSERT_TRUE(waitForRunEnd());
  EXPECT_EQ(game.window->button().text(), "Battle");
  EXPECT_EQ(game.window->windowTitle(), "Brakmor 5 - Arena");

  // One results window, as tall as its seven lines ask, with the standings chart.
  ASSERT_EQ(reader.seen.size(), 1u);
  EXPECT_EQ(reader.seen[0].caption, "Tournament Results");
  EXPECT_EQ(reader.seen[0].textSize.height(), 6 * 13 + 93);
  EXPECT_TRUE(reader.seen[0].chart);

  const fs::path bkrResults = league / "bkr results.txt";
  const std::string command = std::string("\"") + BRAKMOR_BKR + "\" tournament --folder \"" + league.string() +
                              "\" --class australian --duels 1 --groups 1 --no-winners-circle --jobs 1 --log --seed " +
                              std::to_string(*game.window->run().lastSeed()) + " --results \"" +
                              bkrResults.string() + "\" >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string written = fileText(results);
  EXPECT_NE(written.find("Tournament completed"), std::string::npos);
  EXPECT_EQ(written, fileText(bkrResults));
  // The window's log, written as its units ended on every core, is bkr's byte for byte.
  QElapsedTimer t;
  t.start();
  while (game.window->run().logBeingWritten() && t.elapsed() < 30000) QTest::qWait(5);
  const std::string log = fileText(game.program.folder().file("TournamentLog.txt"));
  EXPECT_NE(log.find("Tank"), std::string::npos);
  EXPECT_EQ(log, fileText(league / "TournamentLog.txt"));
}

TEST_F(RunWindows, StopTournamentEndsTheRunWithoutResults) {
  addToLeague({"WallHugger", "Spinner"});
  game.model->settings().chooseSpeedMode(app::SpeedMode::Fast);
  ui::TournamentWindow& w = openTournament();
  setUp(w, tournament::RuleClass::Australian, "50", "0");
  ResultsReader reader;
  child<QPushButton>(w, "Run").click();

  // Shown battle by battle, each with its caption, the menus off between battles too.
  QElapsedTimer t;
  t.start();
  while (!game.window->windowTitle().contains("Round 3 of 50") && t.elapsed() < 60000) QTest::qWait(5);
  ASSERT_TRUE(game.window->windowTitle().startsWith("Brakmor 5 - Tournament: Duel 1 of 1 - Round "));
  EXPECT_FALSE(game.window->menuBar()->actions().front()->isEnabled());  // File
  EXPECT_EQ(game.model->slots().nameLabel(1), "Spinner");

  // No keeps the run going; Yes stops it at once.
  game.prompter.answers = {app::Answer::No};
  game.window->battleButton();
  EXPECT_TRUE(game.window->run().running());
  game.prompter.answers = {app::Answer::Yes};
  game.window->battleButton();
  ASSERT_TRUE(waitForRunEnd());
  EXPECT_EQ(game.prompter.messages.back().title, "Stop the Tournament");
  EXPECT_EQ(game.prompter.messages.back().text, "Are you sure?");
  EXPECT_TRUE(reader.seen.empty());
  EXPECT_FALSE(fs::exists(game.program.folder().file("Tournament Results.txt")));
  EXPECT_EQ(game.window->windowTitle(), "Brakmor 5 - Arena");
  EXPECT_EQ(game.window->button().text(), "Battle");
  EXPECT_TRUE(game.window->menuBar()->actions().front()->isEnabled());
  // The rules the run switched stay in force.
  EXPECT_TRUE(game.model->settings().chrononLimit());
}

TEST_F(RunWindows, ClosingTheWindowInTheMiddleOfAShownBattleEndsTheRun) {
  addToLeague({"WallHugger", "Spinner"});
  game.model->settings().chooseSpeedMode(app::SpeedMode::Normal);
  ui::TournamentWindow& w = openTournament();
  setUp(w, tournament::RuleClass::Australian, "50", "0");
  child<QPushButton>(w, "Run").click();
  QElapsedTimer t;
  t.start();
  while (!game.window->battleRunning() && t.elapsed() < 30000) QTest::qWait(5);
  ASSERT_TRUE(game.window->battleRunning());
  EXPECT_TRUE(game.window->close());
  EXPECT_FALSE(game.window->run().running());
  EXPECT_FALSE(game.model->runInProgress());
}

TEST_F(RunWindows, ATestRunShowsItsDuelResultsAndWritesItsFileAndLog) {
  addToLeague({"Tank", "Dodger", "Spinner"});
  game.model->settings().chooseSpeedMode(app::SpeedMode::NoDisplay);
  game.window->command(app::Command::TestRobot);
  ui::TestWindow& w = game.window->testWindow();
  game.prompter.chosen.push_back(league);
  child<QPushButton>(w, "ChooseFolder").click();
  w.folderBox().files().setCurrentRow(2);  // Tank
  child<QPushButton>(w, "Testing").click();
  EXPECT_EQ(w.whoIsTested().text(), "The Robot Tank is choosed for testing");
  child<QPushButton>(w, "AddAll").click();
  EXPECT_EQ(w.opponentList().count(), 2);
  w.duelsBox().setText("2");
  w.duelsBox().editingFinished();
  w.groupsBox().setText("0");
  w.groupsBox().editingFinished();
  child<QCheckBox>(w, "PrintLog").click();

  ResultsReader reader;
  child<QPushButton>(w, "Run").click();
  ASSERT_TRUE(waitForRunEnd());
  ASSERT_EQ(reader.seen.size(), 1u);
  EXPECT_EQ(reader.seen[0].caption, "Testing Results - Duel");
  // As wide as the robot's name asks, or wider where the font needs it.
  EXPECT_GE(reader.seen[0].textSize.width(), 6 * 4 + 210);
  const std::string results = fileText(game.program.folder().file("Test Results -Tank.txt"));
  EXPECT_EQ(results.rfind("\r DUEL\r\r\t\t\tOpponent\tTank\r", 0), 0u) << results;

  // The log is written on its own thread while its window shows the progress.
  QElapsedTimer t;
  t.start();
  while (game.window->run().logBeingWritten() && t.elapsed() < 30000) QTest::qWait(5);
  QTest::qWait(20);
  EXPECT_FALSE(game.window->run().logWindow()->isVisible());
  EXPECT_EQ(game.window->run().logWindow()->percentLabel().text(), "100 %");
  const std::string log = fileText(game.program.folder().file("TournamentLog.txt"));
  EXPECT_EQ(log.rfind("Name\t\t\t\t Killer", 0), 0u);
  // Written while the run played, beside its name: nothing of that is left.
  for (const auto& entry :
       std::filesystem::directory_iterator(game.program.folder().file("TournamentLog.txt").parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".TournamentLog.txt"), std::string::npos) << entry.path();
}

TEST(StandingsChart, DrawsABarPerRobotLongestForTheBest) {
  const QImage chart = ui::standingsChart({{"Best", 30}, {"Half", 15}, {"None", 0}}, 320);
  ASSERT_EQ(chart.height(), 16 + 3 * 18 + 8);
  // The length of the bar in each row: coloured pixels along its middle.
  const auto barLength = [&](int row) {
    int n = 0;
    for (int x = 110; x < chart.width(); ++x) {
      const QColor c = chart.pixelColor(x, 16 + row * 18 + 9);
      if (c.saturation() > 100) ++n;
    }
    return n;
  };
  EXPECT_GT(barLength(0), 100);
  EXPECT_NEAR(barLength(1), barLength(0) / 2, 2);
  EXPECT_LE(barLength(2), 1);
}

}  // namespace
}  // namespace brakmor::test
