#include "ui/run_controller.h"

#include <QApplication>
#include <QLayout>
#include <algorithm>
#include <QWidget>

#include "tournament/battle_rules.h"
#include "tournament/log_file.h"
#include "tournament/robot_folder.h"
#include "tournament/solo_tournament.h"
#include "tournament/team_tournament.h"
#include "ui/log_window.h"
#include "ui/results_window.h"
#include "ui/standings_panel.h"

namespace brakmor::ui {

namespace fs = std::filesystem;
using namespace tournament;

namespace {

// Each battle's title goes to the window's caption, from the run's thread.
class CaptionWatcher final : public BattleWatcher {
 public:
  CaptionWatcher(QObject* context, std::function<void(const QString&)> setCaption)
      : context_(context), setCaption_(std::move(setCaption)) {}
  void battleStarting(const std::string& title) override {
    QMetaObject::invokeMethod(context_, [set = setCaption_, t = QString::fromStdString(title)] { set(t); },
                              Qt::QueuedConnection);
  }

 private:
  QObject* context_;
  std::function<void(const QString&)> setCaption_;
};

// Reports the log writer's progress to its window, once per percent, and hears its Cancel.
class WindowLogProgress final : public LogProgress {
 public:
  WindowLogProgress(LogWindow* window, std::atomic<bool>& cancelled) : window_(window), cancelled_(cancelled) {}
  bool report(int percent) override {
    if (percent != last_) {
      last_ = percent;
      QMetaObject::invokeMethod(window_, [w = window_, percent] { w->showPercent(percent); }, Qt::QueuedConnection);
    }
    return cancelled_;
  }

 private:
  LogWindow* window_;
  std::atomic<bool>& cancelled_;
  int last_ = -1;
};

constexpr const char* kArenaCaption = "Brakmor 5 - Arena";
constexpr int kStandingsInterval = 200;  // milliseconds

}  // namespace

RunController::RunController(app::ArenaModel& model, QWidget* window, StandingsPanel& standings, WindowHooks hooks)
    : QObject(window),
      model_(model),
      window_(window),
      standings_(standings),
      hooks_(std::move(hooks)),
      host_(this, control_, [this](const RunBattle& battle) { hooks_.showBattle(battle); }) {
  standingsTimer_.setInterval(kStandingsInterval);
  connect(&standingsTimer_, &QTimer::timeout, this, [this] { updateStandings(); });
}

RunController::~RunController() { shutdown(); }

bool RunController::refuseSecondRun() {
  // The set-up windows stay open beside the arena, so Run! can come during a battle.
  if (model_.battleRunning() && !running()) {
    model_.prompter().message({"Please halt the battle in the arena before running a tournament.", "Tournament",
                               host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
    return true;
  }
  if (!running()) return false;
  model_.prompter().message({"You're already running a tournament!", "Can't run two tournaments at the same time",
                             host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
  return true;
}

RunOptions RunController::optionsForRun() {
  RunOptions options;
  options.seed = model_.runSeed();
  options.logging = false;
  const bool displayed = model_.settings().speedMode() != app::SpeedMode::NoDisplay;
  host_.setDisplayed(displayed);
  // Shown battles come one at a time; unseen ones use every core.
  options.jobs = displayed ? 1 : defaultJobs();
  if (displayed) options.host = &host_;
  return options;
}

void RunController::startTournament(const TournamentSetup& setup) {
  if (refuseSecondRun()) return;
  std::vector<vm::RobotEntry> robots;
  try {
    robots = loadListed(setup.folder, setup.robots);
  } catch (const std::exception& e) {
    model_.prompter().message({e.what(), "Can't run tournanent", host::Buttons::Ok, host::Answer::Ok, host::Icon::Error});
    return;
  }
  const vm::BattleSettings settings = tournamentBattleSettings(setup, model_.settings().battleSettings(true));
  model_.settings().adoptRunRules(settings);
  const auto n = static_cast<std::int64_t>(robots.size());
  Run run;
  run.robots = setup.robots;
  run.teams = setup.teamLayout;
  run.battles = setup.teamLayout ? teamBattleCount(n / 3, setup.duels)
                                 : soloBattleCount(n, setup.duels, setup.groups, setup.winnersCircle);
  run.play = [setup, robots = std::move(robots), settings](const RunOptions& options, RunControl& control) {
    RunOptions logged = options;
    logged.logging = setup.log;
    return playTournamentRun(setup, robots, settings, logged, control, systemClock());
  };
  run.fileOf = [folder = setup.folder](const std::string& name) { return findRobotFile(folder, name).value_or(fs::path()); };
  run.log = setup.log;
  start(std::move(run));
}

void RunController::startTest(const TestSetup& setup) {
  if (refuseSecondRun()) return;
  std::optional<TestRoster> roster;
  try {
    roster = loadTestRoster(setup, model_.prompter());
  } catch (const std::exception& e) {
    model_.prompter().message({e.what(), "Can't run testing", host::Buttons::Ok, host::Answer::Ok, host::Icon::Error});
    return;
  }
  if (!roster) return;
  const vm::BattleSettings settings = testBattleSettings(setup, model_.settings().battleSettings(true));
  model_.settings().adoptRunRules(settings);
  Run run;
  run.teams = setup.teams;
  for (const vm::RobotEntry& robot : roster->tested) run.robots.push_back(robot.name);
  for (const vm::RobotEntry& robot : roster->opponents) run.robots.push_back(robot.name);
  run.battles = testRunBattleCount(setup, static_cast<std::int64_t>(roster->opponents.size()));
  run.play = [setup, roster = std::move(*roster), settings](const RunOptions& options, RunControl& control) {
    RunOptions logged = options;
    logged.logging = setup.log;
    return playTestRun(setup, roster, settings, logged, control, systemClock());
  };
  const std::string tested = robotfile::robotNameOf(setup.robotUnderTest);
  run.fileOf = [setup, tested](const std::string& name) {
    if (name == tested) return setup.robotUnderTest;
    // Opponents come from the chosen folder, a team's servants from its master's.
    if (auto file = findRobotFile(setup.folder, name)) return *file;
    return findRobotFile(setup.robotUnderTest.parent_path(), name).value_or(fs::path());
  };
  run.log = setup.log;
  start(std::move(run));
}

std::vector<fs::path> RunController::filesOf(std::span<const vm::RobotEntry> robots) const {
  std::vector<fs::path> files;
  for (const vm::RobotEntry& robot : robots) files.push_back(fileOf_ ? fileOf_(robot.name) : fs::path());
  return files;
}

void RunController::start(Run run) {
  if (logThread_.joinable()) logThread_.join();
  logStream_.reset();
  if (run.log) {
    try {
      logStream_ = std::make_unique<LogStream>(model_.folder().file("TournamentLog.txt"));
    } catch (const std::exception& e) {
      model_.prompter().message({e.what(), "Tournament Log", host::Buttons::Ok, host::Answer::Ok, host::Icon::Error});
      return;
    }
  }
  RunOptions options = optionsForRun();
  options.logStream = logStream_.get();
  seed_ = options.seed;
  control_.stop = false;
  control_.battlesDone = 0;
  points_.clear();
  control_.standings = &points_;
  battles_ = run.battles;
  robots_ = std::move(run.robots);
  fileOf_ = std::move(run.fileOf);

  model_.beginRun(run.teams);
  hooks_.refresh();
  clock_.start();
  updateStandings();
  sizeBeforeRun_ = window_->size();
  standings_.show();
  standingsTimer_.start();

  auto watcher = std::make_shared<CaptionWatcher>(this, hooks_.setCaption);
  thread_ = std::thread([this, play = std::move(run.play), options, watcher]() mutable {
    options.watcher = options.jobs == 1 ? watcher.get() : nullptr;
    auto report = std::make_shared<std::optional<RunReport>>();
    std::string failure;
    try {
      *report = play(options, control_);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    QMetaObject::invokeMethod(this, [this, report, failure] { finished(std::move(*report), failure); },
                              Qt::QueuedConnection);
  });
}

void RunController::stopPressed() {
  if (!running()) return;
  // The run waits for the answer: no battle starts, and the window steps none meanwhile.
  control_.hold();
  const bool stop = model_.prompter().message({"Are you sure?", "Stop the Tournament", host::Buttons::YesNo,
                                               host::Answer::No, host::Icon::Question}) == host::Answer::Yes;
  if (stop) {
    control_.stop = true;
    model_.halt();
  }
  control_.resume();
}

void RunController::speedModeChanged() {
  host_.setDisplayed(model_.settings().speedMode() != app::SpeedMode::NoDisplay);
}

void RunController::finished(std::optional<RunReport> report, const std::string& failure) {
  if (thread_.joinable()) thread_.join();
  standingsTimer_.stop();
  updateStandings();
  const auto backToArena = [this] {
    model_.endRun();
    hooks_.setCaption(kArenaCaption);
    hooks_.refresh();
  };
  const bool resultsFirst = report && report->resultsBeforeArena;
  if (!resultsFirst) backToArena();
  if (!failure.empty())
    model_.prompter().message({failure, "Tournament", host::Buttons::Ok, host::Answer::Ok, host::Icon::Error});
  if (report)
    showResults(*report);
  else
    logStream_.reset();  // a stopped run writes no log
  if (resultsFirst) backToArena();
  hideStandings();
}

void RunController::hideStandings() {
  standings_.hide();
  // The window gives back the column the standings took, once its layouts know it is gone.
  if (QLayout* inner = standings_.parentWidget() ? standings_.parentWidget()->layout() : nullptr) inner->activate();
  if (QLayout* outer = window_->layout()) outer->activate();
  if (!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && sizeBeforeRun_.isValid())
    window_->resize(sizeBeforeRun_);
}

void RunController::showResults(const RunReport& report) {
  // Results wait for the player: bring the arena back if it was minimised.
  if (window_->isMinimized()) {
    if (model_.preferences().arenaMaximised())
      window_->showMaximized();
    else
      window_->showNormal();
  }
  QApplication::alert(window_);
  for (std::size_t i = 0; i < report.windows.size(); ++i) {
    const bool last = i + 1 == report.windows.size();
    ResultsWindow window(report.windows[i], last ? report.standings : std::vector<Standing>{}, model_.prompter(),
                         window_);
    window.exec();
  }
  try {
    writeResultsFile(report.resultsPath, report.fileText);
  } catch (const std::exception& e) {
    model_.prompter().message({e.what(), "Save Tournament Results", host::Buttons::Ok, host::Answer::Ok,
                               host::Icon::Error});
  }
  if (report.writeLog && logStream_) writeLog(std::move(logStream_));
}

// The log was written while the run played; what is left is to give it its name.
void RunController::writeLog(std::unique_ptr<LogStream> log) {
  if (logThread_.joinable()) logThread_.join();
  logCancelled_ = false;
  if (!logWindow_) {
    logWindow_ = new LogWindow(window_);
    logWindow_->onCancel = [this] { logCancelled_ = true; };
  }
  logWindow_->showPercent(0);
  logWindow_->show();
  logThread_ = std::thread([this, log = std::move(log)] {
    std::string failure;
    try {
      WindowLogProgress progress(logWindow_, logCancelled_);
      progress.report(100);
      log->commit();
    } catch (const std::exception& e) {
      failure = e.what();
    }
    QMetaObject::invokeMethod(this, [this, failure] {
      if (logThread_.joinable()) logThread_.join();
      logWindow_->hide();
      if (!failure.empty())
        model_.prompter().message({failure, "Tournament Log", host::Buttons::Ok, host::Answer::Ok, host::Icon::Error});
    }, Qt::QueuedConnection);
  });
}

void RunController::updateStandings() {
  const auto points = points_.snapshot();
  std::vector<Standing> lines;
  for (const std::string& name : robots_) {
    if (std::any_of(lines.begin(), lines.end(), [&](const Standing& s) { return s.name == name; })) continue;
    const auto found = points.find(name);
    lines.push_back({name, found == points.end() ? 0 : static_cast<std::int32_t>(found->second)});
  }
  std::stable_sort(lines.begin(), lines.end(), [](const Standing& a, const Standing& b) { return a.score > b.score; });
  StandingsPanel::Progress progress;
  progress.done = control_.battlesDone;
  progress.total = battles_;
  progress.seconds = clock_.isValid() ? clock_.nsecsElapsed() / 1e9 : 0;
  progress.seed = seed_.value_or(0);
  standings_.showStandings(lines, progress);
}

void RunController::shutdown() {
  if (running()) {
    control_.stop = true;
    control_.resume();
    host_.release();
    thread_.join();
    model_.endRun();
  }
  standingsTimer_.stop();
  logCancelled_ = true;
  if (logThread_.joinable()) logThread_.join();
}

}  // namespace brakmor::ui
