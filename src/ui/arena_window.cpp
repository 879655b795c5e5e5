#include "ui/arena_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

#include "app/startup.h"
#include "arena/battle.h"
#include "record/icon_picture.h"
#include "ui/debug_window.h"
#include "ui/drafting_board_window.h"
#include "ui/hardware_store_window.h"
#include "ui/history_window.h"
#include "ui/icon_factory_window.h"
#include "ui/open_page.h"
#include "ui/qt_prompter.h"
#include "ui/record_loader.h"
#include "ui/recording_studio_window.h"
#include "ui/replay_window.h"
#include "ui/run_controller.h"
#include "ui/standings_panel.h"
#include "ui/test_run_window.h"
#include "ui/tournament_window.h"

namespace brakmor::ui {

namespace {

constexpr double kNoDisplaySlice = 0.02;  // seconds of battle between looks at the player's input

QColor colourOf(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

ArenaWindow::ArenaWindow(app::ArenaModel& model, app::SoundPort& sound, const app::StandardSounds& standard,
                         app::ChrononPacer::Clock clock)
    : model_(model), sound_(sound), standard_(standard), stepper_(std::move(clock), [this] { return step(); }) {
  setWindowTitle("Brakmor 5 - Arena");
  setObjectName("MainWindow");
  auto* central = new QWidget;
  setCentralWidget(central);
  auto* row = new QHBoxLayout(central);
  row->addLayout(buildArenaColumn(sound, standard));
  buildPanels(central);
  auto* right = new QVBoxLayout;
  for (int k = 1; k <= 6; ++k) right->addWidget(panels_[static_cast<std::size_t>(k)]);
  right->addStretch();
  row->addLayout(right, 1);
  // The standings take a column of their own during a run: nothing may cover the arena.
  standings_ = new StandingsPanel;
  standings_->setFixedWidth(240);
  row->addWidget(standings_);

  buildMenus();
  connect(battle_, &QPushButton::clicked, this, [this] { battleButton(); });
  run_ = new RunController(model_, this, *standings_,
                           {[this](const RunBattle& battle) { playRunBattle(battle); },
                            [this](const QString& caption) { setWindowTitle(caption); }, [this] { refresh(); }});
  rateTimer_.setInterval(1000);
  connect(&rateTimer_, &QTimer::timeout, this, [this] {
    rate_->setText(QString::number(chrononsRun_ - chrononsAtTick_));
    chrononsAtTick_ = chrononsRun_;
  });
  followView();

  applyBackground();
  refresh();
  battle_->setFocus();
}

QLayout* ArenaWindow::buildArenaColumn(app::SoundPort& sound, const app::StandardSounds& standard) {
  view_ = new ArenaView(model_, sound, standard);
  battle_ = new QPushButton("Battle");
  battle_->setObjectName("Battle");
  battle_->setDefault(true);
  battle_->setMinimumHeight(36);
  battle_->installEventFilter(this);
  chronons_ = new QLabel("0");
  chronons_->setObjectName("NumerOfCrononsDisplay");
  chronons_->setAccessibleName("Chronons");
  chronons_->setMinimumWidth(48);
  rate_ = new QLabel;
  rate_->setObjectName("CPRLabel");
  rate_->setAccessibleName("Chronons per second");
  rate_->setMinimumWidth(40);
  rate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto* left = new QVBoxLayout;
  arena_ = new ArenaScroller(view_);
  left->addWidget(arena_);
  auto* counter = new QHBoxLayout;
  counter->addWidget(new QLabel("Chronons:"));
  counter->addWidget(chronons_);
  counter->addStretch();
  counter->addWidget(rate_);
  perSecond_ = new QLabel("/second");
  counter->addWidget(perSecond_);
  left->addLayout(counter);
  left->addWidget(battle_);
  left->addStretch();
  return left;
}

void ArenaWindow::followView() {
  view_->onEnergy = [this](int k, std::int32_t e) {
    if (k >= 1 && k <= 6) panel(k).showBattleEnergy(e);
  };
  view_->onDamage = [this](int k, std::int32_t d) {
    if (k >= 1 && k <= 6) panel(k).showDamage(d);
  };
  view_->onChronon = [this](std::int32_t c) { chronons_->setText(QString::number(c)); };
  view_->onDebuggerStarted = [this](int) { refresh(); };
  view_->onDebugStop = [this](const vm::DebugStop& stop) {
    const vm::DebugChoice choice = debugWindow().wait(stop);
    if (choice == vm::DebugChoice::StopDebugging) debugWindow().hide();
    refresh();  // the marker follows
    return choice;
  };
  view_->onDragWhileDebugging = [this] {
    DebugWindow& debug = debugWindow();
    if (!debug.isVisible()) debug.show();
    debug.raise();
  };
  view_->onDroppedWhileDebugging = [this](int k, std::int32_t x, std::int32_t y) { debugWindow().robotMoved(k, x, y); };
  view_->onTakenOut = [this](int k, const std::string& label) {
    if (k < 1 || k > 6) return;
    panel(k).showRemoval(QString::fromStdString(label));
    panel(k).energyValue()->clear();  // a robot out of the arena has no energy display
  };
}

void ArenaWindow::buildPanels(QWidget* central) {
  for (int k = 1; k <= 6; ++k) {
    auto* p = new SlotPanel(k, central);
    panels_[static_cast<std::size_t>(k)] = p;
    p->nameLabel()->onClick = [this, k] {
      model_.slots().nameLabelClicked(k);
      refresh();
    };
    p->picture()->onClick = [this, k] {
      model_.slots().pictureClicked(k);
      refresh();
      battle_->setFocus();
    };
    p->picture()->onFocus = [this, k] {
      model_.slots().pictureFocused(k);
      refresh();
      battle_->setFocus();
    };
    p->loadLabel()->onClick = [this, k] {
      model_.slots().loadLabelClicked(k);
      refresh();
    };
  }
}

void ArenaWindow::buildMenus() {
  std::map<std::string_view, QMenu*> menus;
  std::map<std::string_view, QMenu*> submenus;
  for (const app::MenuItem& item : app::kArenaMenus) {
    QMenu*& menu = menus[item.menu];
    if (!menu) {
      menu = menuBar()->addMenu(toQString(item.menu));
      menus_.emplace_back(item.menu, menu);
    }
    QMenu* target = menu;
    if (!item.submenu.empty()) {
      QMenu*& sub = submenus[item.submenu];
      if (!sub) sub = menu->addMenu(toQString(item.submenu));
      target = sub;
    }
    if (item.startsGroup) target->addSeparator();
    QAction* action = target->addAction(toQString(item.caption));
    action->setCheckable(item.checkable);
    if (!item.shortcut.empty()) action->setShortcuts(QKeySequence::listFromString(toQString(item.shortcut)));
    const app::Command c = item.command;
    connect(action, &QAction::triggered, this, [this, c] { command(c); });
    actions_[c] = action;
  }
}

void ArenaWindow::applyBackground() {
  QPalette p = palette();
  p.setColor(QPalette::Window, colourOf(model_.backgroundColour()));
  centralWidget()->setAutoFillBackground(true);
  // The labels on it read whatever colour the player chose.
  const app::Rgb background = app::rgbOfStoredColour(model_.backgroundColour());
  const app::Rgb text = app::textColourOn(background);
  p.setColor(QPalette::WindowText, QColor(text.r, text.g, text.b));
  centralWidget()->setPalette(p);
  for (int k = 1; k <= 6; ++k)
    if (panels_[static_cast<std::size_t>(k)]) panel(k).setBackground(background);
}

void ArenaWindow::showNotice(const QString& text) {
  // A line at the foot of the window, there until the program ends: nothing to answer.
  auto* notice = new QLabel(text);
  notice->setObjectName("Notice");
  statusBar()->addWidget(notice, 1);
}

QImage ArenaWindow::slotPicture(int k) const {
  auto& [bytes, picture] = slotPictures_[static_cast<std::size_t>(k)];
  const robotfile::Bytes& now = model_.slots().slot(k).picture;
  if (bytes != now) {
    bytes = now;
    picture = record::iconPicture(now);
    // A broken or oversized icon shows the slot's own picture, as in the arena.
    if (picture.isNull() && !now.empty()) picture = record::iconPicture(model_.slots().defaultPicture(k));
  }
  return picture;
}

void ArenaWindow::refresh() {
  for (int k = 1; k <= 6; ++k) {
    panel(k).show(model_.slots(), slotPicture(k), model_.battleRunning());
    panel(k).showDebugMarker(model_.debugRobot() == k);
  }
  for (const app::MenuItem& item : app::kArenaMenus) {
    QAction* a = actions_.at(item.command);
    a->setText(QString::fromStdString(app::menuCaption(model_, item)));
    a->setEnabled(app::menuEnabled(model_, item));
    if (item.checkable) a->setChecked(app::menuChecked(model_, item.command));
  }
  for (const auto& [name, menu] : menus_) menu->setEnabled(app::menuOpen(model_, name));
  if (const int zoom = app::storedZoom(model_.preferences(), app::kArenaWindowZoom); zoom != view_->zoom())
    arena_->setZoom(zoom);
  battle_->setText(QString::fromStdString(model_.battleButtonCaption()));
  battle_->setAccessibleName(battle_->text());
  applyBackground();
  run_->speedModeChanged();  // keys 1-7 and the Speed menu work during a run too
  if (debugWindow_) debugWindow_->follow();
}

TournamentWindow& ArenaWindow::tournamentWindow() {
  if (!tournamentWindow_) {
    tournamentWindow_ = new TournamentWindow(model_, [this] { return run_->logBeingWritten(); }, this);
    tournamentWindow_->onRun = [this](const tournament::TournamentSetup& setup) { run_->startTournament(setup); };
  }
  return *tournamentWindow_;
}

TestRunWindow& ArenaWindow::testWindow() {
  if (!testWindow_) {
    testWindow_ = new TestRunWindow(model_, [this] { return run_->logBeingWritten(); }, this);
    testWindow_->onRun = [this](const tournament::TestSetup& setup) { run_->startTest(setup); };
  }
  return *testWindow_;
}

void ArenaWindow::command(app::Command c) {
  if (app::perform(model_, c)) {
    const app::Opens opens = app::menuItem(c).opens;
    if (opens == app::Opens::Quit) {
      close();
      return;
    }
    open(opens);
  }
  if (c == app::Command::Pause) pauseChanged();
  refresh();
}

void ArenaWindow::open(app::Opens window) {
  switch (window) {
    case app::Opens::Nothing:
    case app::Opens::Quit: break;
    case app::Opens::History: showHistory(); break;
    case app::Opens::BattleRecord: openBattleRecord(); break;
    case app::Opens::DraftingBoard: openRobotWindows(app::EditingWindow::DraftingBoard); break;
    case app::Opens::HardwareStore: openRobotWindows(app::EditingWindow::HardwareStore); break;
    case app::Opens::IconFactory: openRobotWindows(app::EditingWindow::IconFactory); break;
    case app::Opens::RecordingStudio: openRobotWindows(app::EditingWindow::RecordingStudio); break;
    case app::Opens::Tournament:
    case app::Opens::TestRun: {
      QDialog& setup = window == app::Opens::Tournament ? static_cast<QDialog&>(tournamentWindow())
                                                        : static_cast<QDialog&>(testWindow());
      setup.show();
      setup.raise();
      setup.activateWindow();
      break;
    }
    case app::Opens::HelpPage: openPage(model_.helpPage(), this); break;
    case app::Opens::TutorialPage: openPage(model_.tutorialPage(), this); break;
  }
}

void ArenaWindow::showPaused(bool paused) {
  if (paused == showsPaused()) return;
  // Said under the arena, where the rate was: nothing covers the battle the player stopped
  // to look at.
  perSecond_->setVisible(!paused);
  QFont font = rate_->font();
  font.setBold(paused);
  rate_->setFont(font);
  rate_->setText(paused ? "Paused - P resumes" : QString());
}

void ArenaWindow::pauseChanged() {
  if (model_.paused()) {
    rateTimer_.stop();
    showPaused(true);
    return;
  }
  showPaused(false);
  if (!model_.battleRunning()) return;
  // Resumed: the next chronon comes at once, and the rate counts from here.
  chrononsAtTick_ = chrononsRun_;
  if (!noDisplay_) rateTimer_.start();
  stepper_.restart();
}

void ArenaWindow::openBattleRecord(std::optional<std::filesystem::path> file) {
  if (!file) file = record::chooseBattleRecord(model_.prompter());
  if (!file) return;
  delete loader_.data();  // the record chosen last wins
  loader_ = new RecordLoader(*file, model_.folder(), this, [this, file = *file](record::LoadedRecord loaded) {
    if (!loaded.replay) {
      if (!loaded.cancelled) record::tellRecordRefused(model_.prompter(), file, loaded.problem);
      return;
    }
    const QString name = QString::fromStdString(file.filename().string());
    delete replay_;  // one record at a time
    replay_ = new ReplayWindow(std::move(loaded.replay), name, model_, sound_, standard_, this);
    replay_->setAttribute(Qt::WA_DeleteOnClose);
    replay_->show();
  });
}

ReplayWindow* ArenaWindow::replayWindow() const { return replay_.data(); }

RecordLoader* ArenaWindow::recordLoader() const { return loader_.data(); }

DebugWindow& ArenaWindow::debugWindow() {
  if (!debugWindow_) debugWindow_ = new DebugWindow(model_, this);
  return *debugWindow_;
}

void ArenaWindow::showHistory() {
  const auto view = model_.showHistory();
  if (!view) return;
  std::array<QImage, 7> pictures;
  for (int k = 1; k <= 6; ++k) pictures[static_cast<std::size_t>(k)] = slotPicture(k);
  HistoryWindow window(*view, pictures, this);
  window.exec();
}

// --- Battles -------------------------------------------------------------------------

void ArenaWindow::battleButton() {
  if (model_.runInProgress()) {
    // "Stop Tournament": a Yes halts the battle in progress, which then ends at once.
    run_->stopPressed();
    if (model_.battleRunning()) {
      // The battle stood still while the question was open; a Yes has halted it.
      if (model_.haltPressed()) {
        if (debugWindow_) debugWindow_->controls().halted();
        showPaused(false);
        stepper_.restart();
      } else {
        stepper_.wake();
      }
    }
    return;
  }
  if (model_.battleRunning()) {
    // Halt ends any pacing wait at once, and a pause; the chronon in progress finishes.
    model_.halt();
    if (debugWindow_) debugWindow_->controls().halted();
    showPaused(false);
    stepper_.restart();
    return;
  }
  noDisplay_ = model_.settings().speedMode() == app::SpeedMode::NoDisplay;
  if (!model_.startBattle(*view_)) {
    refresh();
    return;
  }
  beginShownBattle();
}

void ArenaWindow::playRunBattle(const RunBattle& battle) {
  noDisplay_ = model_.settings().speedMode() == app::SpeedMode::NoDisplay;
  if (!model_.startRunBattle(battle.robots, run_->filesOf(battle.robots), *battle.rules, *battle.kept, *battle.random,
                             *view_)) {
    // A file that could not be read again (the player was told): the run's robots still
    // fight, unseen, on the run's thread.
    run_->battleNotShown();
    refresh();
    return;
  }
  runBattle_ = true;
  beginShownBattle();
}

void ArenaWindow::beginShownBattle() {
  for (int k = 1; k <= 6; ++k) {
    // A run may have put other robots into the slots just now: each panel shows the robot
    // that fights (picture, team, displays) before the battle's figures take over. Each
    // robot starts whole; the labels follow it from here.
    const app::RobotSlot& s = model_.slots().slot(k);
    panel(k).show(model_.slots(), slotPicture(k));
    panel(k).clearRemoval();
    panel(k).showBattleEnergy(s.hardware.energy);
    panel(k).showDamage(s.hardware.damage);
  }
  chronons_->setText("0");
  rate_->clear();
  chrononsRun_ = chrononsAtTick_ = 0;
  battleClock_.start();
  if (!noDisplay_) rateTimer_.start();
  refresh();
  battle_->setFocus();
  stepper_.restart();
}

std::optional<double> ArenaWindow::step() {
  // The debugger may wait inside a chronon, with the stepper's events delivered.
  // Nor does a run's battle go on while "Stop Tournament" asks; the answer restarts it.
  if (!model_.battleRunning() || model_.insideChronon() || model_.paused() || run_->held()) return std::nullopt;
  bool going = true;
  double wait = 0;
  if (noDisplay_) {
    // Without a display the battle runs flat out and looks at the player's input between
    // slices of it.
    QElapsedTimer slice;
    slice.start();
    do {
      going = model_.stepBattle();
      ++chrononsRun_;
    } while (going && slice.nsecsElapsed() < static_cast<qint64>(kNoDisplaySlice * 1e9));
  } else {
    going = model_.stepBattle();
    ++chrononsRun_;
    wait = view_->takePendingWait();
  }
  if (!model_.battleRunning()) return std::nullopt;  // finished from inside a question
  if (!going) {
    endBattle();
    return std::nullopt;
  }
  return wait;
}

void ArenaWindow::endBattle() {
  stepper_.stop();
  rateTimer_.stop();
  const arena::BattleResult result = model_.finishBattle();
  view_->hideFragments();
  showPaused(false);
  const double seconds = battleClock_.nsecsElapsed() / 1e9;
  if (noDisplay_ && seconds >= 1.0) {
    const long average = std::lround(chrononsRun_ / seconds);
    rate_->setText(average > 0 ? QString::number(average) : QString());
  }
  refresh();
  battle_->setFocus();
  if (runBattle_) {
    // The run goes on with its next battle; it has no editor to open.
    runBattle_ = false;
    run_->battleEnded();
    return;
  }
  // "Show in editor": the faulty robot is selected and its instruction waits for the editor.
  if (result.end == arena::BattleEnd::Abandoned) openRobotWindows(app::EditingWindow::DraftingBoard, model_.gotoInstNr());
}

void ArenaWindow::openRobotWindows(app::EditingWindow first, int gotoInstNr) {
  NextWindow next = first;
  while (next && model_.slots().hasSelectedRobot()) {
    next = runRobotWindow(*next, gotoInstNr);
    gotoInstNr = 0;
    refresh();
  }
}

namespace {

// A window that could not read its robot has told the player why and is not shown.
template <class Window>
NextWindow runModal(Window& window) {
  if (!window.opened()) return std::nullopt;
  window.exec();
  return window.next();
}

}  // namespace

NextWindow ArenaWindow::runRobotWindow(app::EditingWindow window, int gotoInstNr) {
  switch (window) {
    case app::EditingWindow::DraftingBoard: {
      DraftingBoardWindow editor(model_, gotoInstNr, this);
      const NextWindow next = runModal(editor);
      // Every slot with the same file runs the new code.
      if (editor.opened()) model_.slots().codeEditorClosed();
      return next;
    }
    case app::EditingWindow::HardwareStore: {
      HardwareStoreWindow store(model_, this);
      return runModal(store);
    }
    case app::EditingWindow::IconFactory: {
      IconFactoryWindow factory(model_, this);
      // A new standard icon shows in the slot at once.
      factory.slotPictureChanged = [this] { refresh(); };
      return runModal(factory);
    }
    case app::EditingWindow::RecordingStudio: {
      RecordingStudioWindow studio(model_, sound_, this);
      return runModal(studio);
    }
  }
  return std::nullopt;
}

// --- Keys ------------------------------------------------------------------------------

bool ArenaWindow::buttonKey(int key, Qt::KeyboardModifiers modifiers) {
  app::RobotSlots& slots = model_.slots();
  if (modifiers & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
      // The team keys are the Arena menu's team items.
      const app::MenuItem* item = app::keypadItem(static_cast<char>(key));
      if (item) command(item->command);
      return item != nullptr;
    }
    switch (key) {
      case Qt::Key_Plus: slots.assignTeams(); return true;
      case Qt::Key_Minus: slots.clearTeams(); return true;
      case Qt::Key_Enter: battleButton(); return true;
      default: return false;
    }
  }
  switch (key) {
    case Qt::Key_PageUp: slots.pageUp(); return true;
    case Qt::Key_PageDown: slots.pageDown(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: battleButton(); return true;
    default: break;
  }
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return false;
  if (const auto mode = speedModeKey(key)) {
    model_.settings().chooseSpeedMode(*mode);
    return true;
  }
  return false;
}

bool ArenaWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == battle_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (buttonKey(key->key(), key->modifiers())) {
      refresh();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void ArenaWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const Qt::WindowStates state = windowState();
  app::arenaWindowResized(model_.preferences(), state & Qt::WindowMinimized   ? app::WindowState::Minimised
                                                 : state & Qt::WindowMaximized ? app::WindowState::Maximised
                                                                               : app::WindowState::Normal);
}

void ArenaWindow::closeEvent(QCloseEvent* event) {
  if (model_.insideChronon()) {
    // Closed while the debugger waits inside a chronon: Halt ends that wait and the battle,
    // then the window closes.
    model_.halt();
    if (debugWindow_) debugWindow_->controls().halted();
    event->ignore();
    QTimer::singleShot(0, this, [this] { close(); });
    return;
  }
  // A battle still running is halted and ended with the window.
  stepper_.stop();
  rateTimer_.stop();
  if (model_.battleRunning()) {
    model_.halt();
    while (model_.stepBattle()) {
    }
    model_.finishBattle();
    if (runBattle_) run_->battleEnded();
    runBattle_ = false;
  }
  run_->shutdown();
  event->accept();
}

}  // namespace brakmor::ui
