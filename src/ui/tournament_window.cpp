/*
 * Gathers the set-up of a tournament on two pages, first the rule class and options, then the
 * robots and results file, and starts the run. setup_ holds the choices: handlers change it,
 * largely through the tournament library, and refresh() makes the widgets match. showRobotPage()
 * switches pages by setting onRobotPage_, which refresh() turns into visible, enabled and
 * read-only states. run() first collects the two counts, then has the set-up checked, and only an
 * accepted one reaches onRun.
 */
#include "ui/tournament_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "tournament/admission.h"
#include "tournament/robot_folder.h"
#include "tournament/run_checks.h"
#include "ui/robot_folder_box.h"
#include "ui/robot_list_box.h"

namespace brakmor::ui {

using namespace tournament;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Sets a box's text only when it differs, so the cursor stays where the player typed.
void setText(QLineEdit* box, const std::string& text) {
  // refresh() follows each keystroke in a points box. When the set-up holds the text just typed,
  // nothing is written; an unconditional setText() would send the cursor to the end after a
  // correction in the middle.
  if (box->text() != q(text)) box->setText(q(text));
}

}  // namespace

// The set-up gets its starting values first, then the widgets are built, and only then is a page
// shown. The build methods fill the pointers and the arrays classes_ and custom_ that refresh()
// uses without checking.
TournamentWindow::TournamentWindow(app::ArenaModel& model, std::function<bool()> logBeingWritten, QWidget* parent)
    : QDialog(parent), model_(model), logBeingWritten_(std::move(logBeingWritten)) {
  setObjectName("TournamentD");
  setWindowTitle("Tournament");
  setModal(false);
  // Until the player picks another file, results go to this one in the program's folder.
  setup_.resultsPath = model_.folder().file("Tournament Results.txt");
  setup_.askBeforeOverwriting = model_.preferences().askOverwriteTournamentResults();
  // Where the player's robots are: those of the arena, or else the program's own folder.
  const app::RobotSlot& first = model_.slots().slot(1);
  // Slot 1 alone decides; if it is empty the program's folder is taken, whatever the other slots
  // hold.
  setup_.folder = std::filesystem::absolute(first.occupied ? first.path.parent_path() : model_.folder().root());

  // The class page on the left, the robot page on the right; Prev and Next below the left.
  classGroup_ = buildClassBox();
  // Registers the laser and drone boxes in custom_; buildOptions() adds the other custom choices,
  // so both must have run before the first refresh().
  customHeading_ = buildCustomBox();
  QVBoxLayout* options = buildOptions();
  robotPage_ = buildRobotPage();
  next_ = new QPushButton("Next");
  next_->setObjectName("NextButton");
  prev_ = new QPushButton("Prev");
  prev_->setObjectName("PrevButton");
  connect(next_, &QPushButton::clicked, this, [this] { showRobotPage(true); });
  connect(prev_, &QPushButton::clicked, this, [this] { showRobotPage(false); });
  auto* left = new QVBoxLayout;
  left->addWidget(classGroup_);
  left->addWidget(customHeading_);
  left->addLayout(options, 1);
  auto* pageButtons = new QHBoxLayout;
  pageButtons->addWidget(prev_);
  pageButtons->addWidget(next_);
  left->addLayout(pageButtons);
  auto* row = new QHBoxLayout(this);
  row->addLayout(left);
  row->addWidget(robotPage_, 1);

  // Opens on the class page. This comes last because it sets the default button, which needs both
  // next_ and the run_ made by buildRobotPage(), and then refreshes everything.
  showRobotPage(false);
}

// The class page's "Type" box: one option per rule class.
QGroupBox* TournamentWindow::buildClassBox() {
  auto* classBox = new QGroupBox("Type");
  auto* classLayout = new QVBoxLayout(classBox);
  // The order must match RuleClass, because the position is cast to the class: entry 3, "Team",
  // stands for the value 3. refresh() uses the same number to find the button to check.
  const std::array<std::pair<const char*, const char*>, 6> classNames{{{"OptionMortal", "Motral"},
                                                                       {"OptionTitan", "Titan"},
                                                                       {"OptionLittleLeague", "Little League"},
                                                                       {"OptionTeam", "Team"},
                                                                       {"OptionAustralian", "\"Australian Rules\""},
                                                                       {"OptionCustom", "Custom"}}};
  // The group is owned by the window and makes the options exclusive, so checking one in refresh()
  // clears the one before.
  auto* group = new QButtonGroup(this);
  for (std::size_t i = 0; i < classNames.size(); ++i) {
    auto* option = new QRadioButton(classNames[i].second);
    option->setObjectName(classNames[i].first);
    classes_[i] = option;
    group->addButton(option);
    classLayout->addWidget(option);
    const auto chosen = static_cast<RuleClass>(i);
    // The class is captured by value, as the handler runs long after the loop has ended. The
    // refresh afterwards shows whatever else the choice changed in the set-up.
    connect(option, &QRadioButton::clicked, this, [this, chosen] {
      chooseRuleClass(setup_, chosen);
      refresh();
    });
  }
  return classBox;
}

// The class page's "Custom Options" box.
QGroupBox* TournamentWindow::buildCustomBox() {
  auto* customBox = new QGroupBox("Custom Options");
  auto* customLayout = new QVBoxLayout(customBox);
  // customCheck() also enters the box in custom_ under its option, so adding a box here is enough
  // for refresh() to find it.
  customLayout->addWidget(customCheck("AllowLasers", "Allow Lasers", static_cast<int>(CustomOption::Lasers)));
  customLayout->addWidget(customCheck("AllowDrones", "Allow Drones", static_cast<int>(CustomOption::Drones)));
  return customBox;
}

// The class page's options below the boxes: the custom choices, the hardware point limits,
// the Winners' Circle, the counts and the log.
QVBoxLayout* TournamentWindow::buildOptions() {
  auto* options = new QVBoxLayout;
  // These choices sit outside the "Custom Options" box, so they stay in view on the robot page,
  // where refresh() hides that box.
  options->addWidget(customCheck("CheckScoring", "Legacy Scoring (4.5.2)", static_cast<int>(CustomOption::LegacyScoring)));
  options->addWidget(customCheck("CheckMoveAndShoot", "Allow Move and Shoot", static_cast<int>(CustomOption::MoveAndShoot)));
  options->addWidget(customCheck("CheckEnergy", "Allow -200 > Energy", static_cast<int>(CustomOption::Overloading)));
  options->addWidget(customCheck("CheckNoHPLimit", "No Hardware Points Limit", static_cast<int>(CustomOption::NoHardwareLimit)));

  options->addLayout(buildPointLimits());
  winnersCircle_ = new QCheckBox("Winners' Circle");
  winnersCircle_->setObjectName("CheckWinnerCircle");
  // Kept directly in the set-up and not as a custom option, so refresh() handles this box by
  // itself.
  connect(winnersCircle_, &QCheckBox::clicked, this, [this](bool on) { setup_.winnersCircle = on; });
  options->addWidget(winnersCircle_);

  options->addLayout(buildCounts());
  log_ = new QCheckBox("Print Log (slows down!)");
  log_->setObjectName("PrintLog");
  connect(log_, &QCheckBox::clicked, this, [this](bool on) { setup_.log = on; });
  options->addWidget(log_);
  options->addStretch();

  return options;
}

// The hardware point limits: robots (masters in the Team class) and servants.
QGridLayout* TournamentWindow::buildPointLimits() {
  auto* limits = new QGridLayout;
  // Only the starting caption: refresh() changes it to name the masters when the team layout is
  // on, and shows the servants' row then.
  pointsLabel_ = new QLabel("Allowed Hardware Points");
  pointsLabel_->setObjectName("LabelHP");
  points_ = new QLineEdit;
  points_->setObjectName("TextHP");
  points_->setMaximumWidth(50);
  servantLabel_ = new QLabel("Allowed Hardware Points");
  servantLabel_->setObjectName("HPMaster");
  servantPoints_ = new QLineEdit;
  servantPoints_->setObjectName("SlaveTextHP");
  servantPoints_->setMaximumWidth(50);
  limits->addWidget(pointsLabel_, 0, 0);
  limits->addWidget(points_, 0, 1);
  limits->addWidget(servantLabel_, 1, 0);
  limits->addWidget(servantPoints_, 1, 1);
  // textEdited comes from typing only and not from setText(), so refresh() can write a corrected
  // limit into the box without setting this off again. The text goes over as typed, and
  // setPointsLimit() decides what is stored.
  connect(points_, &QLineEdit::textEdited, this, [this](const QString& text) {
    setPointsLimit(setup_, PointsLimit::Robots, text.toStdString());
    refresh();
  });
  connect(servantPoints_, &QLineEdit::textEdited, this, [this](const QString& text) {
    setPointsLimit(setup_, PointsLimit::Servants, text.toStdString());
    refresh();
  });
  return limits;
}

// The duel and group round counts.
QVBoxLayout* TournamentWindow::buildCounts() {
  auto* counts = new QVBoxLayout;
  // Both count boxes start empty and get their numbers from the set-up at the first refresh().
  duels_ = new QLineEdit;
  duels_->setObjectName("DuelsNumber");
  groups_ = new QLineEdit;
  groups_->setObjectName("GRN");
  for (QLineEdit* box : {duels_, groups_}) box->setMaximumWidth(60);
  auto* duelRow = new QHBoxLayout;
  duelRow->addWidget(new QLabel("Duels - Robot meets each other"));
  duelRow->addWidget(duels_);
  duelRow->addWidget(new QLabel("Times"));
  counts->addLayout(duelRow);
  // Wrapped in a widget so that the label, box and "Times" disappear together in the team layout.
  groupRow_ = new QWidget;
  auto* groupRow = new QHBoxLayout(groupRow_);
  groupRow->setContentsMargins(0, 0, 0, 0);
  groupRow->addWidget(new QLabel("Group Rounds - Robot meets each other"));
  groupRow->addWidget(groups_);
  groupRow->addWidget(new QLabel("Times"));
  counts->addWidget(groupRow_);
  // Runs on Enter or when the focus leaves; 0 stands for duels and 1 for group rounds.
  connect(duels_, &QLineEdit::editingFinished, this, [this] { countBoxLeft(duels_, 0); });
  connect(groups_, &QLineEdit::editingFinished, this, [this] { countBoxLeft(groups_, 1); });
  return counts;
}

// The robot page: the folder's files, the list, and where the results go.
QWidget* TournamentWindow::buildRobotPage() {
  auto* robotPage = new QWidget;
  folder_ = new RobotFolderBox(model_.prompter(), model_.folder().root(), "To Brakmor Folder");
  // The box reports the folder, the set-up takes it, and refresh() has the box list setup_.folder.
  folder_->onFolderChosen = [this](const std::filesystem::path& folder) {
    chooseFolder(setup_, folder);
    refresh();
  };
  folder_->onFileDoubleClicked = [this] {
    addRobot(setup_, folder_->selectedFile(), model_.prompter());
    refresh();
  };
  addRobot_ = new QPushButton("Add Robot");
  addRobot_->setObjectName("AddBot");
  auto* addDirectory = new QPushButton("Add Directory");
  addDirectory->setObjectName("AddDir");
  connect(addRobot_, &QPushButton::clicked, this, [this] {
    addRobot(setup_, folder_->selectedFile(), model_.prompter());
    refresh();
  });
  connect(addDirectory, &QPushButton::clicked, this, [this] {
    // The namespace is needed: the button declared above is also called addDirectory and hides the
    // library function in this scope.
    tournament::addDirectory(setup_, model_.prompter());
    refresh();
  });
  robots_ = new RobotListBox("");
  // The row is a position in setup_.robots, which showNames() receives in that order, so the list
  // must be refreshed before another row is removed.
  robots_->onRemove = [this](int row) {
    removeListedRobot(setup_, row);
    refresh();
  };
  robots_->onRemoveAll = [this] {
    removeAllRobots(setup_);
    refresh();
  };
  resultsPath_ = new QLabel;
  resultsPath_->setObjectName("SavedInFolder");
  resultsPath_->setWordWrap(true);
  auto* change = new QPushButton("Change");
  change->setObjectName("ChangeLocation");
  connect(change, &QPushButton::clicked, this, [this] {
    // The choice starts in the program's folder under the usual name, not at the path set now. If
    // no file comes back, that path stays.
    if (auto file = chooseResultsFile(model_.prompter(), model_.folder().root(), "Tournament Results"))
      setup_.resultsPath = *file;
    refresh();
  });
  ask_ = new QCheckBox("Ask before overwriting results file");
  ask_->setObjectName("AskBeforeOverwriting");
  // The set-up gets the answer for this run and the preferences keep it for the next window, whose
  // constructor reads it back.
  connect(ask_, &QCheckBox::clicked, this, [this](bool on) {
    setup_.askBeforeOverwriting = on;
    model_.preferences().setAskOverwriteTournamentResults(on);
  });
  run_ = new QPushButton("Run!");
  run_->setObjectName("Run");
  connect(run_, &QPushButton::clicked, this, [this] { run(); });

  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(addRobot_);
  listButtons->addWidget(addDirectory);
  listButtons->addStretch();
  auto* lists = new QHBoxLayout;
  lists->addWidget(folder_, 1);
  lists->addWidget(robots_, 1);
  auto* results = new QHBoxLayout;
  results->addWidget(new QLabel("Results will be saved in"));
  results->addWidget(resultsPath_, 1);
  results->addWidget(change);
  auto* robotLayout = new QVBoxLayout(robotPage);
  robotLayout->setContentsMargins(0, 0, 0, 0);
  robotLayout->addLayout(lists, 1);
  robotLayout->addLayout(listButtons);
  robotLayout->addLayout(results);
  robotLayout->addWidget(ask_);
  robotLayout->addWidget(run_, 0, Qt::AlignRight);

  return robotPage;
}

// Makes the box for one CustomOption and stores it at that option's index in custom_. An option
// without such a call would leave refresh() with no box to update.
QCheckBox* TournamentWindow::customCheck(const char* name, const QString& caption, int option) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  custom_[static_cast<std::size_t>(option)] = box;
  // The option goes through setCustomOption() and the whole window is refreshed, so any other
  // setting that changes with it is shown too.
  connect(box, &QCheckBox::clicked, this, [this, option](bool on) {
    setCustomOption(setup_, static_cast<CustomOption>(option), on);
    refresh();
  });
  return box;
}

// Passes a box's text to the set-up through leaveCountBox(). A returned text replaces what was
// typed; otherwise the box stays as it is. The focus is not moved, so run() can call this for both
// boxes in turn.
void TournamentWindow::countBoxLeft(QLineEdit* box, int which) {
  if (auto text = leaveCountBox(setup_, which == 0 ? CountBox::Duels : CountBox::GroupRounds, box->text().toStdString(),
                                model_.prompter()))
    box->setText(q(*text));
}

void TournamentWindow::showRobotPage(bool robots) {
  onRobotPage_ = robots;
  // Enter presses the page's own way on: Next on the class page, Run! on the robot page.
  (robots ? run_ : next_)->setDefault(true);
  (robots ? next_ : run_)->setDefault(false);
  // refresh() shows and hides the page's widgets, and adjustSize() measures what is visible, so
  // the two cannot change places.
  refresh();
  adjustSize();
}

// Draws both pages from the set-up, the hidden one too, so switching pages needs no other update.
// Setting the check boxes and options here does not emit clicked, so no handler runs in turn.
void TournamentWindow::refresh() {
  const bool team = setup_.teamLayout;
  classes_[static_cast<std::size_t>(setup_.ruleClass)]->setChecked(true);
  // Finds the box by its option, the same index customCheck() stored it under, and touches it only
  // if its state differs.
  const auto check = [this](CustomOption option, bool on) {
    QCheckBox* box = custom_[static_cast<std::size_t>(option)];
    if (box->isChecked() != on) box->setChecked(on);
  };
  check(CustomOption::LegacyScoring, setup_.legacyScoring);
  check(CustomOption::MoveAndShoot, setup_.allowMoveAndShoot);
  check(CustomOption::Overloading, setup_.allowOverload);
  check(CustomOption::Lasers, setup_.allowLasers);
  check(CustomOption::Drones, setup_.allowDrones);
  check(CustomOption::NoHardwareLimit, setup_.noHardwareLimit);
  setText(points_, setup_.allowedPoints);
  setText(servantPoints_, setup_.servantPoints);
  // When the limits may not be edited the boxes turn read-only instead of disabled, so their
  // values can still be read and copied.
  points_->setReadOnly(!pointsLimitsEditable(setup_));
  servantPoints_->setReadOnly(!pointsLimitsEditable(setup_));
  pointsLabel_->setText(team ? "Allowed Hardware Points for Masters" : "Allowed Hardware Points");
  servantLabel_->setVisible(team);
  servantPoints_->setVisible(team);
  // The team layout has no use for these rows; they are hidden, while their values in the set-up
  // stay as they are.
  custom_[static_cast<std::size_t>(CustomOption::LegacyScoring)]->setVisible(!team);
  winnersCircle_->setVisible(!team);
  winnersCircle_->setChecked(setup_.winnersCircle);
  groupRow_->setVisible(!team);
  log_->setChecked(setup_.log);
  // A box with the focus may hold a number the set-up does not have yet: with 20 stored and 35
  // typed, writing here would put the 20 back. The number is taken over when the box is left, or
  // by run().
  if (!duels_->hasFocus()) setText(duels_, std::to_string(setup_.duels));
  if (!groups_->hasFocus()) setText(groups_, std::to_string(setup_.groups));

  // The robot page locks the counts and hides the class choice.
  duels_->setReadOnly(onRobotPage_);
  groups_->setReadOnly(onRobotPage_);
  classGroup_->setVisible(!onRobotPage_);
  customHeading_->setVisible(!onRobotPage_);
  robotPage_->setVisible(onRobotPage_);
  // Just one of the two page buttons is enabled at a time, the one leading to the other page.
  next_->setEnabled(!onRobotPage_);
  prev_->setEnabled(onRobotPage_);
  // In the team layout robots are neither added with this button nor removed singly from the list.
  addRobot_->setEnabled(!team);
  robots_->setSingleRemoval(!team);

  folder_->showFolder(setup_.folder);
  robots_->showNames(setup_.robots);
  resultsPath_->setText(q(setup_.resultsPath.string()));
  ask_->setChecked(setup_.askBeforeOverwriting);
}

void TournamentWindow::run() {
  // Count boxes not yet left still hold what the player typed.
  countBoxLeft(duels_, 0);
  // Both counts must be in the set-up before the checks below read it.
  countBoxLeft(groups_, 1);
  // The log state is asked for at the press of Run!, as an earlier run's log may have finished
  // since the window opened.
  const bool accepted = checkTournamentRun(setup_, logBeingWritten_(), model_.prompter());
  // The checks may have changed the set-up (Winners' Circle off): the boxes show it.
  refresh();
  // A refused run leaves the window open on its page, with the choices as the checks left them.
  if (!accepted) return;
  // The window goes before the run starts but is not destroyed, so the choices in setup_ are there
  // when it is shown again.
  hide();
  if (onRun) onRun(setup_);
}

// Kept out of the header, where RobotListBox is only declared.
QListWidget& TournamentWindow::robotList() { return robots_->list(); }

}  // namespace brakmor::ui
