/*
 * Lets the player put together a test run and starts it. The choices live in setup_: handlers
 * change it, mostly through the tournament library's functions, and then refresh() draws the
 * widgets from it again. The two count boxes are the exception, as refresh() leaves their text
 * alone and countBoxLeft() passes it on when the player leaves them. run() has the set-up checked,
 * hides the window and hands the set-up to onRun.
 */
#include "ui/test_run_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "record/icon_picture.h"
#include "tournament/admission.h"
#include "tournament/robot_folder.h"
#include "tournament/run_checks.h"
#include "ui/robot_folder_box.h"
#include "ui/robot_list_box.h"

namespace brakmor::ui {

using namespace tournament;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The box has no parent yet; the layout it is added to gives it one.
QCheckBox* checkBox(const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  return box;
}

}  // namespace

// The build methods create the widgets and store the pointers that refresh() follows, so refresh()
// can only come at the end. Widgets in the partial layouts get this window as parent when those
// layouts are added to the main one.
TestRunWindow::TestRunWindow(app::ArenaModel& model, std::function<bool()> logBeingWritten, QWidget* parent)
    : QDialog(parent), model_(model), logBeingWritten_(std::move(logBeingWritten)) {
  setObjectName("TestTourney");
  setWindowTitle("Test Robot");
  setModal(false);
  // The preference is only the starting value; the check box in the results row changes both.
  setup_.askBeforeOverwriting = model_.preferences().askOverwriteTestResults();
  // Where the player's robots are: those of the arena, or else the program's own folder.
  const app::RobotSlot& first = model_.slots().slot(1);
  // Only slot 1 is looked at: when it is empty the program's folder is used, even if another slot
  // holds a robot.
  setup_.folder = std::filesystem::absolute(first.occupied ? first.path.parent_path() : model_.folder().root());

  QHBoxLayout* kind = buildKind();
  QHBoxLayout* lists = buildLists();
  QHBoxLayout* tested = buildTested();
  QVBoxLayout* counts = buildCounts();
  QVBoxLayout* options = buildOptions();
  resultsRow_ = buildResultsRow();
  auto* runButton = new QPushButton("Run");
  runButton->setObjectName("Run");
  runButton->setDefault(true);
  connect(runButton, &QPushButton::clicked, this, [this] { run(); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(kind);
  layout->addLayout(tested);
  layout->addLayout(lists, 1);
  layout->addLayout(counts);
  layout->addLayout(options);
  layout->addWidget(resultsRow_);
  layout->addWidget(runButton, 0, Qt::AlignRight);

  // Rows that come and go keep their room, so the file list never moves under the pointer
  // when a robot is chosen or the kind changes.
  for (QWidget* w : std::initializer_list<QWidget*>{picture_, resultsRow_, groupRow_}) {
    // The policy is read, changed and set back so that the widget's other size settings survive.
    QSizePolicy keep = w->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    w->setSizePolicy(keep);
  }
  // The picture is 32 pixels high, so the row stays at least that high whether or not the picture
  // is there.
  who_->setMinimumHeight(picture_->height());

  refresh();
}

// Normal or Teams.
QHBoxLayout* TestRunWindow::buildKind() {
  normal_ = new QRadioButton("Normal");
  normal_->setObjectName("NormalTest");
  teams_ = new QRadioButton("Teams");
  teams_->setObjectName("TeamTest");
  normal_->setChecked(true);
  // clicked comes from the player and not from setChecked(), so refresh() can set the buttons
  // without starting this handler again. The same holds for the check boxes below.
  connect(normal_, &QRadioButton::clicked, this, [this] {
    setup_.teams = false;
    refresh();
  });
  // Only the kind changes here; the robot and opponents already chosen stay in the set-up.
  connect(teams_, &QRadioButton::clicked, this, [this] {
    setup_.teams = true;
    refresh();
  });
  auto* kind = new QHBoxLayout;
  kind->addWidget(normal_);
  kind->addWidget(teams_);
  kind->addStretch();
  return kind;
}

// The folder's files, the buttons that choose from them, and the opponents chosen.
QHBoxLayout* TestRunWindow::buildLists() {
  folder_ = new RobotFolderBox(model_.prompter(), model_.folder().root(), "To Brakmor Directory");
  folder_->homeButton().setObjectName("RWDir");
  // The new folder goes through the set-up, and refresh() then hands setup_.folder back to the box
  // to be listed.
  folder_->onFolderChosen = [this](const std::filesystem::path& folder) {
    chooseFolder(setup_, folder);
    refresh();
  };
  folder_->onFileDoubleClicked = [this] {
    // A team test takes no single opponents. refresh() disables the button for this, but a double
    // click has to be turned away here.
    if (setup_.teams) return;
    addOpponent(setup_, folder_->selectedFile());
    refresh();
  };
  folder_->onFileRightClicked = [this] { chooseForTesting(); };

  auto* testing = new QPushButton("Choose for testing");
  testing->setObjectName("Testing");
  connect(testing, &QPushButton::clicked, this, [this] { chooseForTesting(); });
  addOpponent_ = new QPushButton("Choose for opponent");
  addOpponent_->setObjectName("Add");
  // Needs no test for a team run, because refresh() keeps the button disabled then.
  connect(addOpponent_, &QPushButton::clicked, this, [this] {
    addOpponent(setup_, folder_->selectedFile());
    refresh();
  });
  auto* addAll = new QPushButton("Choose all as opponents");
  addAll->setObjectName("AddAll");
  connect(addAll, &QPushButton::clicked, this, [this] {
    chooseAllAsOpponents(setup_, model_.prompter());
    refresh();
  });

  opponents_ = new RobotListBox("Test against:");
  // The row counts in setup_.opponents, which refresh() gives the list in the same order;
  // refreshing after each removal keeps later row numbers right.
  opponents_->onRemove = [this](int row) {
    removeOpponent(setup_, row);
    refresh();
  };
  opponents_->onRemoveAll = [this] {
    removeAllOpponents(setup_);
    refresh();
  };

  auto* chooseButtons = new QVBoxLayout;
  chooseButtons->addWidget(testing);
  chooseButtons->addWidget(addOpponent_);
  chooseButtons->addWidget(addAll);
  chooseButtons->addStretch();
  auto* lists = new QHBoxLayout;
  lists->addWidget(folder_, 1);
  lists->addLayout(chooseButtons);
  lists->addWidget(opponents_, 1);
  return lists;
}

// Who is tested, with the robot's picture.
QHBoxLayout* TestRunWindow::buildTested() {
  who_ = new QLabel;
  who_->setObjectName("WhoIsTested");
  picture_ = new QLabel;
  picture_->setFixedSize(32, 32);
  auto* tested = new QHBoxLayout;
  tested->addWidget(picture_);
  tested->addWidget(who_, 1);
  return tested;
}

// The duel and group round counts.
QVBoxLayout* TestRunWindow::buildCounts() {
  // refresh() does not fill these boxes, so their first text is given here.
  duels_ = new QLineEdit("20");
  duels_->setObjectName("DuelsNR");
  groups_ = new QLineEdit("20");
  groups_->setObjectName("GroupNR");
  for (QLineEdit* box : {duels_, groups_}) box->setMaximumWidth(60);
  // editingFinished comes when Enter is pressed or the focus leaves, so a half-typed number is not
  // judged. The second argument picks the count: 0 for duels, 1 for group rounds.
  connect(duels_, &QLineEdit::editingFinished, this, [this] { countBoxLeft(duels_, 0); });
  connect(groups_, &QLineEdit::editingFinished, this, [this] { countBoxLeft(groups_, 1); });
  auto* duelRow = new QHBoxLayout;
  duelRow->addWidget(new QLabel("Duels - Robots meet each other"));
  duelRow->addWidget(duels_);
  duelRow->addWidget(new QLabel("Times"));
  // A widget rather than a bare layout, so that refresh() can hide the whole row at once in a team
  // test.
  groupRow_ = new QWidget;
  auto* groupRow = new QHBoxLayout(groupRow_);
  groupRow->setContentsMargins(0, 0, 0, 0);
  groupRow->addWidget(new QLabel("Grouprounds - Robots meet each others"));
  groupRow->addWidget(groups_);
  groupRow->addWidget(new QLabel("Times"));
  auto* counts = new QVBoxLayout;
  counts->addLayout(duelRow);
  counts->addWidget(groupRow_);
  return counts;
}

// The log and the run's rules.
QVBoxLayout* TestRunWindow::buildOptions() {
  log_ = checkBox("PrintLog", "Print Log (slows down!)");
  moveAndShoot_ = checkBox("MandS", "Allow Move and Shoot");
  scoring_ = checkBox("CheckScoring", "Legacy Scoring");
  // The clicked box already shows its new state, so storing the flag is enough and no refresh
  // follows.
  connect(log_, &QCheckBox::clicked, this, [this](bool on) { setup_.log = on; });
  connect(moveAndShoot_, &QCheckBox::clicked, this, [this](bool on) { setup_.allowMoveAndShoot = on; });
  connect(scoring_, &QCheckBox::clicked, this, [this](bool on) { setup_.legacyScoring = on; });
  auto* options = new QVBoxLayout;
  options->addWidget(log_);
  options->addWidget(moveAndShoot_);
  options->addWidget(scoring_);
  return options;
}

// Where the results go, shown once a robot is chosen.
QWidget* TestRunWindow::buildResultsRow() {
  auto* row = new QWidget;
  resultsPath_ = new QLabel;
  resultsPath_->setObjectName("SavedInFolder");
  resultsPath_->setWordWrap(true);
  auto* change = new QPushButton("Change");
  connect(change, &QPushButton::clicked, this, [this] {
    // The choice starts from the present folder and file name; when no file comes back, the
    // present path stays.
    if (auto file = chooseResultsFile(model_.prompter(), setup_.resultsPath.parent_path(),
                                      setup_.resultsPath.filename().string()))
      setup_.resultsPath = *file;
    refresh();
  });
  ask_ = checkBox("AskBeforeOverwriting", "Ask before overwriting results file");
  // Stored twice: in the set-up for this run, and in the preferences, where the constructor finds
  // it for the next window.
  connect(ask_, &QCheckBox::clicked, this, [this](bool on) {
    setup_.askBeforeOverwriting = on;
    model_.preferences().setAskOverwriteTestResults(on);
  });
  auto* results = new QVBoxLayout(row);
  results->setContentsMargins(0, 0, 0, 0);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(new QLabel("Results will be saved in"));
  pathRow->addWidget(resultsPath_, 1);
  pathRow->addWidget(change);
  results->addLayout(pathRow);
  results->addWidget(ask_);
  return row;
}

void TestRunWindow::chooseForTesting() {
  // Without a result the old picture stays, but refresh() runs either way. The robot's own icon is
  // preferred, and the default icon file is loaded only when there is none.
  if (const auto picture = chooseRobotUnderTest(setup_, folder_->selectedFile(), model_.folder(), model_.prompter())) {
    QImage image = picture->icon ? record::iconPicture(*picture->icon)
                                 : QImage(QString::fromStdString(picture->defaultIconFile.string()));
    picture_->setPixmap(QPixmap::fromImage(image));
  }
  refresh();
}

void TestRunWindow::countBoxLeft(QLineEdit* box, int which) {
  // A returned text replaces what was typed, and the box takes the focus back with everything
  // selected, so the next key typed starts a new number. Without one the box is left as it is.
  if (auto text = leaveCountBox(setup_, which == 0 ? CountBox::Duels : CountBox::GroupRounds, box->text().toStdString(),
                                model_.prompter())) {
    box->setText(q(*text));
    box->setFocus();
    box->selectAll();
  }
}

// Safe to call at any time after construction: it reads the set-up and does not write to it.
// Handlers call it after a change that other widgets depend on.
void TestRunWindow::refresh() {
  // An empty robotUnderTest means nothing is chosen yet; the picture and the results row stay
  // hidden until then.
  const bool chosen = !setup_.robotUnderTest.empty();
  normal_->setChecked(!setup_.teams);
  teams_->setChecked(setup_.teams);
  addOpponent_->setEnabled(!setup_.teams);
  opponents_->setSingleRemoval(!setup_.teams);
  groupRow_->setVisible(!setup_.teams);
  folder_->showFolder(setup_.folder);
  opponents_->showNames(setup_.opponents);
  who_->setText(q(tournament::whoIsTested(setup_)));
  picture_->setVisible(chosen);
  resultsRow_->setVisible(chosen);
  resultsPath_->setText(q(setup_.resultsPath.string()));
  ask_->setChecked(setup_.askBeforeOverwriting);
  log_->setChecked(setup_.log);
  moveAndShoot_->setChecked(setup_.allowMoveAndShoot);
  scoring_->setChecked(setup_.legacyScoring);
}

void TestRunWindow::run() {
  // Whether a log is being written is asked at this moment, since it can change while the window
  // is open. A refused run leaves the window open with its choices.
  if (!checkTestRun(setup_, logBeingWritten_(), model_.prompter())) return;
  // Hidden before onRun, so the window is out of the way when the run begins. It is not destroyed,
  // and setup_ stays for the next run.
  hide();
  if (onRun) onRun(setup_);
}

// Defined here because the header only forward-declares RobotListBox.
QListWidget& TestRunWindow::opponentList() { return opponents_->list(); }

}  // namespace brakmor::ui
