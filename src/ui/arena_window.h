#pragma once
// "Brakmor 5 - Arena": the game's main window. It draws the arena model and forwards the
// player's clicks, keys and menu commands to it; a displayed battle is stepped one chronon
// at a time from a timer, so the window stays alive between chronons.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <filesystem>
#include <map>
#include <optional>

#include "app/arena_menus.h"
#include "app/chronon_pacer.h"
#include "ui/arena_view.h"
#include "ui/paced_stepper.h"
#include "ui/run_battle_host.h"
#include "ui/slot_panel.h"
#include "ui/workshop_dialog.h"

class QAction;
class QLayout;
class QLabel;
class QPushButton;

namespace brakmor::ui {

class DebugWindow;
class RecordLoader;
class ReplayWindow;
class RunController;
class StandingsPanel;
class TestRunWindow;
class TournamentWindow;

class ArenaWindow : public QMainWindow {
 public:
  ArenaWindow(app::ArenaModel& model, app::SoundPort& sound, const app::StandardSounds& standard,
              app::ChrononPacer::Clock clock = app::ChrononPacer::steadyClock());

  // Shows everything as the model holds it now: slots, menus, captions, colours.
  void refresh();
  // Something the player should know once, said in the window rather than in a message box.
  void showNotice(const QString& text);

  // The Battle button; also what Enter and Space on it do.
  void battleButton();
  void command(app::Command command);
  bool battleRunning() const { return model_.battleRunning(); }
  // A chronon is due or waited for: the battle's loop has not stopped.
  bool stepping() const { return stepper_.active(); }

  ArenaView& view() { return *view_; }
  SlotPanel& panel(int k) { return *panels_[static_cast<std::size_t>(k)]; }
  QPushButton& button() { return *battle_; }
  QAction* action(app::Command command) const { return actions_.at(command); }
  QLabel& chrononDisplay() { return *chronons_; }
  QLabel& rateDisplay() { return *rate_; }
  bool showsPaused() const { return rate_->text() == "Paused - P resumes"; }

  // File -> "Open Battle Record" (asks for the file unless one is given): the replay window,
  // once the record has been read on a thread of its own.
  void openBattleRecord(std::optional<std::filesystem::path> file = std::nullopt);
  ReplayWindow* replayWindow() const;
  // The reading of a record now, if any.
  RecordLoader* recordLoader() const;

  // The slot's picture as the panels and the history window show it.
  QImage slotPicture(int k) const;

  // Tournaments and test runs: their set-up windows (made when first opened), the run
  // and its standings.
  TournamentWindow& tournamentWindow();
  TestRunWindow& testWindow();
  RunController& run() { return *run_; }
  StandingsPanel& standings() { return *standings_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QLayout* buildArenaColumn(app::SoundPort& sound, const app::StandardSounds& standard);
  void buildPanels(QWidget* central);
  void buildMenus();
  // The arena view's reports: the slots' figures, the chronon counter, the debugger.
  void followView();
  bool buttonKey(int key, Qt::KeyboardModifiers modifiers);
  // What a command opens once the model has done its part.
  void open(app::Opens window);
  // One chronon (or, without a display, a slice of them): the pause after it, or nothing
  // when the battle stops stepping.
  std::optional<double> step();
  void endBattle();
  // Pause or Resume was chosen: the step timer stops or starts again.
  void pauseChanged();
  void showPaused(bool paused);
  // What every shown battle starts with: whole robots, a clear counter, the step timer.
  void beginShownBattle();
  // A battle of a run, handed over by its thread.
  void playRunBattle(const RunBattle& battle);
  void showHistory();
  // One of the selected robot's windows, then each window its keys lead to, until the
  // player is back in the arena. `gotoInstNr` selects an instruction in the code editor.
  void openRobotWindows(app::EditingWindow first, int gotoInstNr = 0);
  // Runs one of them; where it sends the player next.
  NextWindow runRobotWindow(app::EditingWindow window, int gotoInstNr);
  void applyBackground();
  DebugWindow& debugWindow();

  app::ArenaModel& model_;
  app::SoundPort& sound_;
  ArenaView* view_;
  ArenaScroller* arena_;
  QPushButton* battle_;
  QLabel* chronons_;
  QLabel* rate_;
  QLabel* perSecond_;
  std::array<SlotPanel*, 7> panels_{};
  std::map<app::Command, QAction*> actions_;
  std::vector<std::pair<std::string_view, QMenu*>> menus_;  // the menu bar's, by their table name
  DebugWindow* debugWindow_ = nullptr;  // made at the first stop
  const app::StandardSounds& standard_;
  PacedStepper stepper_;
  QPointer<ReplayWindow> replay_;  // the record open now, if any
  QPointer<RecordLoader> loader_;  // the record being read, if any
  // Each slot's picture with the bytes it was decoded from: a refresh decodes only what changed.
  mutable std::array<std::pair<robotfile::Bytes, QImage>, 7> slotPictures_;
  StandingsPanel* standings_;
  RunController* run_;
  TournamentWindow* tournamentWindow_ = nullptr;
  TestRunWindow* testWindow_ = nullptr;
  bool runBattle_ = false;  // the battle shown is a run's
  QTimer rateTimer_;
  QElapsedTimer battleClock_;
  std::int32_t chrononsAtTick_ = 0;
  std::int32_t chrononsRun_ = 0;
  bool noDisplay_ = false;
};

}  // namespace brakmor::ui
