#pragma once
// A tournament or test run started from the game window. What the run is and plays comes
// from its run plan (tournament/run_plan.h); this keeps the thread, the queued calls and the
// windows. The run plays on its own thread (several in No Display mode); the window is
// reached only through queued calls. Displayed battles are handed to the arena window, which
// steps them from its event loop. At the end come the results windows, the results file and
// the log with its progress window.

#include <QObject>
#include <QElapsedTimer>
#include <QSize>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/arena_model.h"
#include "tournament/log_file.h"
#include "tournament/run_plan.h"
#include "ui/run_battle_host.h"

class QWidget;

namespace brakmor::ui {

class StandingsPanel;
class LogWindow;

class RunController : public QObject {
 public:
  struct WindowHooks {
    std::function<void(const RunBattle&)> showBattle;  // start a displayed battle
    std::function<void(const QString&)> setCaption;
    std::function<void()> refresh;                     // the run began or ended
  };
  RunController(app::ArenaModel& model, QWidget* window, StandingsPanel& standings, WindowHooks hooks);
  ~RunController() override;

  bool running() const { return thread_.joinable(); }
  bool logBeingWritten() const { return logThread_.joinable(); }
  // The seed of the run in progress or last run: `bkr --seed` repeats it.
  std::optional<std::uint64_t> lastSeed() const { return seed_; }

  // Run! has passed its checks.
  void startTournament(const tournament::TournamentSetup& setup);
  void startTest(const tournament::TestSetup& setup);
  // "Stop Tournament": asks first; Yes ends the run, halting the battle in progress.
  void stopPressed();
  // "Stop Tournament" is asking: the run waits, the battle shown too.
  bool held() const { return control_.held(); }
  // What the run has played so far, for tests.
  std::int64_t battlesDone() const { return control_.battlesDone; }
  // The arena window's side of a displayed battle.
  void battleEnded() { host_.ended(); }
  // The arena window could not show the battle handed over: the run plays it unseen.
  void battleNotShown() { host_.notShown(); }
  // The robot files of a displayed battle's entries, for the slots to show.
  std::vector<std::filesystem::path> filesOf(std::span<const vm::RobotEntry> robots) const;
  void speedModeChanged();
  // The window closes: the run stops and its thread is waited for; so is the log.
  void shutdown();

  // What the last log window was, for tests.
  LogWindow* logWindow() const { return logWindow_; }

 private:
  bool mayStart();
  tournament::RunOptions optionsForRun();
  void start(tournament::RunPlan plan);
  void finished(tournament::RunEnd end);
  void showResults(const tournament::RunReport& report);
  void writeLog(std::unique_ptr<tournament::LogStream> log);
  void updateStandings();
  // After the run's last results window: the standings go and the window shrinks back.
  void hideStandings();

  app::ArenaModel& model_;
  QWidget* window_;
  StandingsPanel& standings_;
  WindowHooks hooks_;
  RunBattleHost host_;
  tournament::RunControl control_;
  tournament::Standings points_;
  std::thread thread_;
  std::optional<std::uint64_t> seed_;
  // The run in progress or last run: read by the run's thread and the window alike.
  std::shared_ptr<const tournament::RunPlan> plan_;
  std::int64_t battles_ = 0;
  QElapsedTimer clock_;
  QSize sizeBeforeRun_;
  QTimer standingsTimer_;
  std::unique_ptr<tournament::LogStream> logStream_;  // the log, written while the run plays
  std::thread logThread_;
  std::atomic<bool> logCancelled_{false};
  LogWindow* logWindow_ = nullptr;
};

}  // namespace brakmor::ui
