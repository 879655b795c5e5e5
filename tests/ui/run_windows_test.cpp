// Tournaments and test runs from the game window: set up in their windows, played on the
// run's thread, stopped, and ended with results windows, files and the log.

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game.h"
#include "support/temp_folder.h"
#include "ui/log_window.h"
#include "ui/qt_prompter.h"
#include "ui/results_window.h"
#include "ui/robot_folder_box.h"
#include "ui/run_controller.h"
#include "ui/slot_panel.h"
#include "ui/standings_panel.h"
#include "ui/test_run_window.h"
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
    bool arenaMenusOn = false;    // the arena's File menu while the results show
    bool standingsShown = false;  // beside it, in the arena window
  };
  std::vector<Seen> seen;
  QTimer timer;
  ResultsReader() {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
          window && window->objectName() == "TournamentResults") {
        auto* results = static_cast<ui::ResultsWindow*>(window);
        auto* arena = qobject_cast<QMainWindow*>(results->parentWidget());
        auto* standings = results->parentWidget() ? results->parentWidget()->findChild<QWidget*>("Standings") : nullptr;
        seen.push_back({results->windowTitle(), results->textArea().size(), results->saveChartButton() != nullptr,
                        arena && arena->menuBar()->actions().front()->isEnabled(), standings && standings->isVisible()});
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
  const QSize before = game.window->size();
  child<QPushButton>(w, "Run").click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(game.window->button().text(), "Stop Tournament");
  ASSERT_TRUE(waitForRunEnd());
  EXPECT_EQ(game.window->button().text(), "Battle");
  EXPECT_EQ(game.window->windowTitle(), "Brakmor 5 - Arena");

  // One results window, as tall as its seven lines ask, with the standings chart.
  ASSERT_EQ(reader.seen.size(), 1u);
  EXPECT_EQ(reader.seen[0].caption, "Tournament Results");
  EXPECT_FALSE(reader.seen[0].arenaMenusOn);  // a solo tournament's results first, then the menus
  EXPECT_EQ(reader.seen[0].textSize.height(), 6 * ui::resultsLineHeight() + 93);
  EXPECT_TRUE(reader.seen[0].chart);
  // The standings stay beside the results until their window is closed.
  EXPECT_TRUE(reader.seen[0].standingsShown);
  EXPECT_FALSE(game.window->standings().isVisible());
  EXPECT_EQ(game.window->size(), before);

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
  game.prompter.answers = {host::Answer::No};
  game.window->battleButton();
  EXPECT_TRUE(game.window->run().running());
  game.prompter.answers = {host::Answer::Yes};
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
  EXPECT_TRUE(game.model->preferences().chrononLimit());
}

// Where a widget is drawn in the arena window.
QRect placeIn(QWidget& window, QWidget& widget) { return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size()); }

TEST_F(RunWindows, StopTournamentHoldsTheRunWhileItAsks) {
  addToLeague({"WallHugger", "Spinner"});
  game.model->settings().chooseSpeedMode(app::SpeedMode::Fast);
  ui::TournamentWindow& w = openTournament();
  setUp(w, tournament::RuleClass::Australian, "50", "0");
  ResultsReader reader;
  child<QPushButton>(w, "Run").click();
  QElapsedTimer t;
  t.start();
  while (!(game.window->battleRunning() && game.model->battleState()->chronon > 5) && t.elapsed() < 60000)
    QTest::qWait(1);
  ASSERT_TRUE(game.window->battleRunning());

  // The standings take their own room: the arena, its counter and its button stay clear.
  ui::ArenaWindow& arena = *game.window;
  ASSERT_TRUE(arena.standings().isVisible());
  const QRect standings = placeIn(arena, arena.standings());
  for (QWidget* widget : {static_cast<QWidget*>(&arena.view()), static_cast<QWidget*>(&arena.button()),
                          static_cast<QWidget*>(&arena.chrononDisplay())}) {
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_FALSE(placeIn(arena, *widget).intersects(standings));
  }
  EXPECT_FALSE(placeIn(arena, arena.button()).intersects(placeIn(arena, arena.view())));

  // While the question is open nothing moves, however often the window's events come; in
  // Fast mode the battle's next chronon would be due at once.
  struct Moment {
    const vm::BattleState* battle = nullptr;
    std::int32_t chronon = -1;
    std::int64_t battles = -1;
  };
  const auto now = [&] {
    return Moment{game.model->battleState(), game.model->battleState()->chronon, game.window->run().battlesDone()};
  };
  Moment asked, answered;
  game.prompter.whileAsking = [&](const host::MessageBox&) {
    asked = now();
    for (int i = 0; i < 500; ++i) QCoreApplication::processEvents();
    answered = now();
  };
  game.prompter.answers = {host::Answer::No};
  game.window->battleButton();
  EXPECT_EQ(answered.battle, asked.battle);
  EXPECT_EQ(answered.chronon, asked.chronon);
  EXPECT_EQ(answered.battles, asked.battles);
  EXPECT_GT(asked.chronon, 5);

  // No: the same battle goes on from where it stood.
  t.restart();
  while (now().battle == asked.battle && now().chronon == asked.chronon && t.elapsed() < 30000) QTest::qWait(1);
  EXPECT_TRUE(game.window->run().running());
  EXPECT_TRUE(now().battle != asked.battle || now().chronon > asked.chronon);

  // Yes: the run ends without results, and the standings go with it.
  game.prompter.whileAsking = nullptr;
  game.prompter.answers = {host::Answer::Yes};
  game.window->battleButton();
  ASSERT_TRUE(waitForRunEnd());
  EXPECT_TRUE(reader.seen.empty());
  EXPECT_FALSE(arena.standings().isVisible());
}

// Enter on the robot page runs the tournament; a Yes to running without the Winners' Circle
// unchecks its box.
TEST_F(RunWindows, EnterRunsFromTheRobotPageAndTheBoxesShowTheSetUp) {
  addToLeague({"WallHugger", "Spinner", "Dodger", "Tank", "Bombardier", "Laserbot"});
  game.model->settings().chooseSpeedMode(app::SpeedMode::NoDisplay);
  ui::TournamentWindow& w = openTournament();
  EXPECT_TRUE(w.nextButton().isDefault());
  EXPECT_FALSE(w.runButton().isDefault());
  w.classOption(tournament::RuleClass::Australian).click();
  w.duelsBox().setText("1");
  w.duelsBox().editingFinished();
  w.groupsBox().setText("0");
  w.groupsBox().editingFinished();
  QCheckBox& winnersCircle = child<QCheckBox>(w, "CheckWinnerCircle");
  ASSERT_TRUE(winnersCircle.isChecked());
  child<QPushButton>(w, "NextButton").click();
  EXPECT_TRUE(w.runButton().isDefault());
  EXPECT_FALSE(w.nextButton().isDefault());
  game.prompter.chosen.push_back(league);
  child<QPushButton>(w, "ChooseFolder").click();
  child<QPushButton>(w, "AddDir").click();
  ASSERT_EQ(w.robotList().count(), 6);

  QCheckBox& log = child<QCheckBox>(w, "PrintLog");
  log.click();
  log.click();
  ResultsReader reader;
  game.prompter.answers = {host::Answer::Yes};  // run without the Winners' Circle
  QTest::keyClick(&log, Qt::Key_Return);
  ASSERT_FALSE(game.prompter.messages.empty());
  EXPECT_EQ(game.prompter.messages.back().title, "Can't run with Winner Cirle");
  EXPECT_FALSE(winnersCircle.isChecked());
  EXPECT_FALSE(w.setup().winnersCircle);
  ASSERT_TRUE(waitForRunEnd());
  EXPECT_EQ(reader.seen.size(), 1u);
}

TEST_F(RunWindows, TheRobotListRemovesThroughTheSetUp) {
  addToLeague({"WallHugger", "Spinner", "Dodger"});
  ui::TournamentWindow& w = openTournament();
  w.classOption(tournament::RuleClass::Australian).click();
  child<QPushButton>(w, "NextButton").click();
  game.prompter.chosen.push_back(league);
  child<QPushButton>(w, "ChooseFolder").click();
  child<QPushButton>(w, "AddDir").click();
  ASSERT_EQ(w.robotList().count(), 3);
  w.robotList().setCurrentRow(1);
  const auto button = [&](const QString& text) -> QPushButton& {
    for (QPushButton* b : w.findChildren<QPushButton*>())
      if (b->text() == text) return *b;
    throw std::runtime_error("no button " + text.toStdString());
  };
  button("Remove Robot").click();
  EXPECT_EQ(w.setup().robots, (std::vector<std::string>{"Dodger", "WallHugger"}));
  ASSERT_EQ(w.robotList().count(), 2);
  EXPECT_EQ(w.robotList().item(1)->text(), "WallHugger");
  EXPECT_EQ(w.robotList().currentRow(), 1) << "the selection stays where it was";
  button("Remove All").click();
  EXPECT_TRUE(w.setup().robots.empty());
  EXPECT_EQ(w.robotList().count(), 0);
}

// "Change" in both set-up windows: a text file, ".txt" added to a name typed without it.
TEST_F(RunWindows, ChangeProposesATextFile) {
  ui::TournamentWindow& w = openTournament();
  child<QPushButton>(w, "NextButton").click();
  game.prompter.chosen.push_back(league / "Tournament Results");
  child<QPushButton>(w, "ChangeLocation").click();
  ASSERT_EQ(game.prompter.dialogs.size(), 1u);
  const host::FileDialog& dialog = game.prompter.dialogs.back();
  EXPECT_EQ(dialog.kind, host::FileDialog::Kind::Save);
  EXPECT_EQ(dialog.title, "Please choose a location for the tournament results text file");
  EXPECT_EQ(dialog.filter, "Text File (.txt)|*.txt|");
  EXPECT_EQ(dialog.fileName, "Tournament Results");
  EXPECT_EQ(host::defaultSuffix(dialog), "txt");
  EXPECT_EQ(w.setup().resultsPath, league / "Tournament Results.txt");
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
  ui::TestRunWindow& w = game.window->testWindow();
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
  EXPECT_TRUE(reader.seen[0].arenaMenusOn);  // a test run brings the arena back first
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

TEST_F(RunWindows, TheFileListFollowsTheFolderAndStaysPutWhenARobotIsChosen) {
  addToLeague({"Tank", "Dodger"});
  game.window->command(app::Command::TestRobot);
  ui::TestRunWindow& w = game.window->testWindow();
  game.prompter.chosen.push_back(league);
  child<QPushButton>(w, "ChooseFolder").click();
  QListWidget& files = w.folderBox().files();
  ASSERT_EQ(files.count(), 2);
  // A robot saved into the folder meanwhile appears without choosing the folder again.
  addToLeague({"Spinner"});
  QTRY_COMPARE_WITH_TIMEOUT(files.count(), 3, 5000);
  // Choosing the robot under test moves nothing under the pointer.
  QApplication::processEvents();
  const QPoint listAt = files.mapTo(&w, QPoint(0, 0));
  files.setCurrentRow(2);  // Tank
  child<QPushButton>(w, "Testing").click();
  QApplication::processEvents();
  EXPECT_EQ(files.mapTo(&w, QPoint(0, 0)), listAt);
  EXPECT_EQ(files.currentItem()->text(), "Tank.BKR");
  // Shown again, the window reads the folder again; the selection stays on its robot.
  w.hide();
  fs::remove(league / "Dodger.BKR");
  w.show();
  EXPECT_EQ(files.count(), 2);
  EXPECT_EQ(files.currentItem()->text(), "Tank.BKR");
}

TEST_F(RunWindows, EverySlotShowsTheRobotOfTheFirstShownBattle) {
  addToLeague({"WallHugger", "Spinner"});
  game.model->settings().chooseSpeedMode(app::SpeedMode::Normal);
  ui::TournamentWindow& w = openTournament();
  setUp(w, tournament::RuleClass::Australian, "50", "0");
  child<QPushButton>(w, "Run").click();
  QTRY_VERIFY_WITH_TIMEOUT(game.window->battleRunning(), 30000);
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    ui::SlotPanel& panel = game.window->panel(k);
    EXPECT_TRUE(panel.energyValue()->isVisibleTo(game.window.get()));
    EXPECT_FALSE(panel.picture()->pixmap().isNull());
  }
  game.prompter.answers = {host::Answer::Yes};
  game.window->battleButton();  // Stop Tournament
  ASSERT_TRUE(waitForRunEnd());
}

TEST_F(RunWindows, ABattleWhoseFileIsGoneIsPlayedUnseenAndTheRunGoesOn) {
  addToLeague({"WallHugger", "Spinner"});
  game.model->settings().chooseSpeedMode(app::SpeedMode::Normal);
  ui::TournamentWindow& w = openTournament();
  setUp(w, tournament::RuleClass::Australian, "1", "0");
  ResultsReader reader;
  child<QPushButton>(w, "Run").click();
  // The run has read its robots; the window reads the files again to show the battle.
  fs::remove(league / "Spinner.BKR");
  ASSERT_TRUE(waitForRunEnd());
  EXPECT_EQ(game.window->run().battlesDone(), 1);
  EXPECT_FALSE(game.window->battleRunning());
  ASSERT_FALSE(game.prompter.messages.empty());
  EXPECT_EQ(game.prompter.messages.front().text, "The robot file \rcan't be found.");
  ASSERT_EQ(reader.seen.size(), 1u);
}

TEST(FileDialogs, FiltersShowAsWrittenAndFindEitherLetterCase) {
  EXPECT_EQ(ui::nameFilters("Robots|*.BKR|All Files|*.*|"), (QStringList{"Robots (*.BKR)", "All Files (*.*)"}));
  EXPECT_EQ(ui::nameFilters("Windows Wave|*.wav|"), QStringList{"Windows Wave (*.wav)"});
  EXPECT_EQ(ui::nameFilters("Text File (*.txt)"), QStringList{"Text File (*.txt)"});
  // The dialog the prompter shows finds robot.bkr as well as ROBOT.BKR under "*.BKR".
  TempFolder folder;
  for (const char* name : {"upper.BKR", "lower.bkr", "notes.txt"}) std::ofstream(folder.root() / name) << "x";
  QFileDialog dialog(nullptr, "Please choose a Robot");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  dialog.setNameFilters(ui::nameFilters("Robot|*.BKR|"));
  dialog.setDirectory(QString::fromStdString(folder.root().string()));
  auto* list = dialog.findChild<QListView*>("listView");
  ASSERT_NE(list, nullptr);
  const auto shown = [&] {
    QStringList names;
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row)
      names << list->model()->index(row, 0, root).data().toString();
    names.sort();
    return names;
  };
  QTRY_COMPARE_WITH_TIMEOUT(shown(), (QStringList{"lower.bkr", "upper.BKR"}), 5000);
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

// A league of 210 robots: the results window fits the screen, its text and chart scroll, and
// OK and "Save Chart..." are in sight; the chart is saved as a PNG picture.
TEST(ResultsWindowSize, ALongRunsResultsFitTheScreenAndScroll) {
  const int robots = 210;
  tournament::ResultsWindowText results;
  results.text = "Name\t\t\tSolo\tGroup\tTotal";
  std::vector<tournament::Standing> standings;
  for (int i = 0; i < robots; ++i) {
    const std::string name = "Robot" + std::to_string(i);
    results.text += "\r" + name + "\t1\t2\t3";
    standings.push_back({name, robots - i});
  }
  results.layout.caption = "Tournament Results";
  results.layout.heightPixels = robots * 13 + 93;
  results.layout.okTopPixels = robots * 13 + 33;
  ScriptedPrompter prompter;
  ui::ResultsWindow window(results, standings, prompter);
  window.show();
  QCoreApplication::processEvents();
  const QRect screen = window.screen()->availableGeometry();
  EXPECT_LE(window.height(), screen.height());
  EXPECT_LE(window.width(), screen.width());
  EXPECT_EQ(window.textArea().height(), robots * ui::resultsLineHeight() + 93);  // the whole text, scrolled
  for (const char* name : {"ResultsTextScroll", "StandingsChartScroll"}) {
    SCOPED_TRACE(name);
    auto* area = window.findChild<QScrollArea*>(name);
    ASSERT_NE(area, nullptr);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
  }
  ASSERT_NE(window.saveChartButton(), nullptr);
  for (QWidget* button : {static_cast<QWidget*>(window.saveChartButton()), static_cast<QWidget*>(&window.okButton())}) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(window.rect().contains(QRect(button->mapTo(&window, QPoint(0, 0)), button->size())));
  }

  const TempFolder folder;
  prompter.chosen.push_back(folder.root() / "Chart.png");
  EXPECT_TRUE(window.saveChart());
  ASSERT_EQ(prompter.dialogs.size(), 1u);
  EXPECT_EQ(prompter.dialogs[0].filter, "PNG Picture (.png)|*.png|");
  EXPECT_EQ(host::defaultSuffix(prompter.dialogs[0]), "png");
  EXPECT_FALSE(QImage(QString::fromStdString((folder.root() / "Chart.png").string())).isNull());
}

// The real save dialog: its filter as the program words it, and the filter's extension added
// to a name typed without one.
TEST(QtPrompterDialogs, ASaveDialogAddsItsFiltersExtension) {
  const struct {
    const char* filter;
    const char* typed;
    const char* saved;
  } cases[] = {{"Text File (.txt)|*.txt|", "Tournament Results", "Tournament Results.txt"},
               {"PNG Picture (.png)|*.png|", "Standings", "Standings.png"},
               {"Robot|*.BKR|", "Tank", "Tank.BKR"}};
  const TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    ui::QtPrompter prompter;
    QString suffix;
    QStringList filters;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        suffix = dialog->defaultSuffix();
        filters = dialog->nameFilters();
        // Typed into the name box: selectFile leaves a focused name box as it is, and
        // whether the box has the focus yet depends on timing.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(c.typed);
        static_cast<QDialog*>(dialog)->accept();  // the dialog's own checks and suffix
      }
    });
    answer.start();
    host::FileDialog d;
    d.kind = host::FileDialog::Kind::Save;
    d.title = "Save";
    d.filter = c.filter;
    d.folder = folder.root();
    const auto chosen = prompter.chooseFile(d);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->filename().string(), c.saved);
    EXPECT_EQ(suffix.toStdString(), host::defaultSuffix(d));
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters[0].startsWith(
        QString::fromStdString(std::string(c.filter).substr(0, std::string(c.filter).find('|')))));
  }
}

}  // namespace
}  // namespace brakmor::test
