/*
 * Takes a tournament or test run from its set-up to its saved results. start() plays the plan on a
 * thread of its own, which sends captions and the end of the run back to the window's thread as
 * queued calls, while a timer there polls the standings. finished() then shows and saves the
 * results and may hand the log to a second thread. Both threads use this object, so shutdown()
 * joins them before it is destroyed.
 */
#include "ui/run_controller.h"

#include <QApplication>
#include <QLayout>
#include <QWidget>

#include "tournament/log_file.h"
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
    // The call runs later on the context's thread, so it carries its own copies of the setter and
    // the title and needs nothing from the watcher.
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
    // last_ starts at -1, so a first report of 0 percent still gets through.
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

bool RunController::mayStart() { return mayStartRun(model_.battleRunning(), running(), model_.prompter()); }

RunOptions RunController::optionsForRun() {
  RunOptions options;
  options.seed = model_.runSeed();
  options.logging = false;
  const bool displayed = model_.settings().speedMode() != app::SpeedMode::NoDisplay;
  // Set for each run, and again by speedModeChanged(), so the mode can change between the battles
  // of a displayed run.
  host_.setDisplayed(displayed);
  // Shown battles come one at a time; unseen ones use every core.
  options.jobs = displayed ? 1 : defaultJobs();
  if (displayed) options.host = &host_;
  return options;
}

void RunController::startTournament(const TournamentSetup& setup) {
  if (!mayStart()) return;
  std::optional<RunPlan> plan = prepareTournament(setup, model_.settings().battleSettings(true), model_.prompter());
  if (!plan) return;
  // Read from the plan before it is moved into start().
  model_.settings().adoptRunRules(plan->settings());
  start(std::move(*plan));
}

void RunController::startTest(const TestSetup& setup) {
  if (!mayStart()) return;
  std::optional<RunPlan> plan = prepareTestRun(setup, model_.settings().battleSettings(true), model_.prompter());
  if (!plan) return;
  model_.settings().adoptRunRules(plan->settings());
  start(std::move(*plan));
}

std::vector<fs::path> RunController::filesOf(std::span<const vm::RobotEntry> robots) const {
  std::vector<fs::path> files;
  // There is one path for each robot, in the same order; the paths are empty while no run has been
  // started.
  for (const vm::RobotEntry& robot : robots) files.push_back(plan_ ? plan_->fileOf(robot.name) : fs::path());
  return files;
}

void RunController::start(RunPlan plan) {
  // The last run's log may still be getting its name, so that thread has to end before the log
  // file is opened again.
  if (logThread_.joinable()) logThread_.join();
  logStream_.reset();
  if (plan.logs()) {
    logStream_ = openRunLog(model_.folder().file("TournamentLog.txt"), model_.prompter());
    if (!logStream_) return;
  }
  RunOptions options = optionsForRun();
  // The run just borrows the stream; logStream_ keeps it alive until finished() passes it on or
  // drops it.
  options.logStream = logStream_.get();
  seed_ = options.seed;
  control_.stop = false;
  control_.battlesDone = 0;
  points_.clear();
  control_.standings = &points_;
  battles_ = plan.battles();
  // The run's thread holds its own share of the plan, while this one serves filesOf() and
  // updateStandings().
  plan_ = std::make_shared<const RunPlan>(std::move(plan));

  model_.beginRun(plan_->teams());
  hooks_.refresh();
  clock_.start();
  updateStandings();
  // Taken before the standings appear and take up room, so hideStandings() can go back to it.
  sizeBeforeRun_ = window_->size();
  standings_.show();
  standingsTimer_.start();

  auto watcher = std::make_shared<CaptionWatcher>(this, hooks_.setCaption);
  thread_ = std::thread([this, plan = plan_, options, watcher]() mutable {
    // Captions are for battles played one at a time; with several jobs there is no single title to
    // show.
    options.watcher = options.jobs == 1 ? watcher.get() : nullptr;
    auto end = std::make_shared<RunEnd>(playToEnd(*plan, options, control_, systemClock()));
    QMetaObject::invokeMethod(this, [this, end] { finished(std::move(*end)); }, Qt::QueuedConnection);
  });
}

void RunController::stopPressed() {
  if (!running()) return;
  // The run waits for the answer: no battle starts, and the window steps none meanwhile.
  control_.hold();
  if (confirmStop(model_.prompter())) {
    // Set before resume(), so the held run finds the stop as soon as it goes on. If the player
    // declines, the run simply continues.
    control_.stop = true;
    model_.halt();
  }
  control_.resume();
}

void RunController::speedModeChanged() {
  host_.setDisplayed(model_.settings().speedMode() != app::SpeedMode::NoDisplay);
}

void RunController::finished(RunEnd end) {
  // Posting this call was the thread's last step, so the wait is short.
  if (thread_.joinable()) thread_.join();
  standingsTimer_.stop();
  // One more reading, for the battles that ended since the timer's last tick.
  updateStandings();
  const auto backToArena = [this] {
    model_.endRun();
    hooks_.setCaption(kArenaCaption);
    hooks_.refresh();
  };
  // The report decides whether its windows open while the arena is still in the run or after it
  // has gone back.
  const bool resultsFirst = end.report && end.report->resultsBeforeArena;
  if (!resultsFirst) backToArena();
  if (end.failure) model_.prompter().message(*end.failure);
  if (end.report)
    showResults(*end.report);
  else
    logStream_.reset();  // a stopped run writes no log
  if (resultsFirst) backToArena();
  // Last, so the final standings stay beside the arena while the results windows are open.
  hideStandings();
}

void RunController::hideStandings() {
  standings_.hide();
  // The window gives back the column the standings took, once its layouts know it is gone.
  if (QLayout* inner = standings_.parentWidget() ? standings_.parentWidget()->layout() : nullptr) inner->activate();
  if (QLayout* outer = window_->layout()) outer->activate();
  // A maximised or full-screen window keeps its size.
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
    // The last window alone gets the standings, and with them the chart: of three windows, that is
    // i = 2.
    const bool last = i + 1 == report.windows.size();
    ResultsWindow window(report.windows[i], last ? report.standings : std::vector<Standing>{}, model_.prompter(),
                         window_);
    // Waits for the player to close this window before the next one opens.
    window.exec();
  }
  saveResults(report, model_.prompter());
  if (report.writeLog && logStream_) writeLog(std::move(logStream_));
}

// The log was written while the run played; what is left is to give it its name.
void RunController::writeLog(std::unique_ptr<LogStream> log) {
  if (logThread_.joinable()) logThread_.join();
  logCancelled_ = false;
  if (!logWindow_) {
    // Made once and used again for later logs.
    logWindow_ = new LogWindow(window_);
    logWindow_->onCancel = [this] { logCancelled_ = true; };
  }
  logWindow_->showPercent(0);
  logWindow_->show();
  // The stream moves into the thread, which leaves logStream_ empty.
  logThread_ = std::thread([this, log = std::move(log)] {
    WindowLogProgress progress(logWindow_, logCancelled_);
    progress.report(100);
    const std::optional<host::MessageBox> failure = commitRunLog(*log);
    QMetaObject::invokeMethod(this, [this, failure] {
      // start(), writeLog() or shutdown() may have joined the thread before this queued call runs.
      if (logThread_.joinable()) logThread_.join();
      logWindow_->hide();
      if (failure) model_.prompter().message(*failure);
    }, Qt::QueuedConnection);
  });
}

void RunController::updateStandings() {
  // A snapshot, because the run may be adding points on its own thread.
  const std::vector<Standing> lines = plan_ ? plan_->standings(points_.snapshot()) : std::vector<Standing>{};
  StandingsPanel::Progress progress;
  progress.done = control_.battlesDone;
  progress.total = battles_;
  // The clock is not valid until a run has started, and 0 is shown until then; 1,500,000,000
  // nanoseconds give 1.5 seconds.
  progress.seconds = clock_.isValid() ? clock_.nsecsElapsed() / 1e9 : 0;
  progress.seed = seed_.value_or(0);
  standings_.showStandings(lines, progress);
}

void RunController::shutdown() {
  if (running()) {
    // The order matters: stop is set first, then resume() wakes a held run and release() wakes one
    // waiting for the window to play a battle. Without these, join() could wait for ever, since
    // this is the thread that would have played it.
    control_.stop = true;
    control_.resume();
    host_.release();
    thread_.join();
    model_.endRun();
  }
  standingsTimer_.stop();
  // Asks a log still being named to give up, then waits for its thread either way.
  logCancelled_ = true;
  if (logThread_.joinable()) logThread_.join();
}

}  // namespace brakmor::ui
