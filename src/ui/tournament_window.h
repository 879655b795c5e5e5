#pragma once
// "Tournament": the set-up of a tournament. Its rules and admission live in the tournament
// library; this window shows the set-up and forwards the player's choices. Not modal: it
// stays open beside the arena and keeps its choices while the program runs.

#include <QDialog>
#include <array>
#include <functional>

#include "app/arena_model.h"
#include "tournament/setup.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace brakmor::ui {

class RobotFolderBox;
class RobotListBox;

class TournamentWindow : public QDialog {
 public:
  // `logBeingWritten` says whether the log of an earlier run is still being written.
  TournamentWindow(app::ArenaModel& model, std::function<bool()> logBeingWritten, QWidget* parent = nullptr);

  // Run! passed its checks: the window has hidden itself.
  std::function<void(const tournament::TournamentSetup&)> onRun;

  tournament::TournamentSetup& setup() { return setup_; }
  // Shows the set-up as it is now.
  void refresh();

  // The robot page (Next) or the class page (Prev).
  void showRobotPage(bool robots);
  void run();

  QRadioButton& classOption(tournament::RuleClass c) { return *classes_[static_cast<std::size_t>(c)]; }
  RobotFolderBox& folderBox() { return *folder_; }
  QListWidget& robotList();
  QLineEdit& duelsBox() { return *duels_; }
  QLineEdit& groupsBox() { return *groups_; }
  QLineEdit& pointsBox() { return *points_; }
  QLineEdit& servantPointsBox() { return *servantPoints_; }
  QPushButton& runButton() { return *run_; }
  QPushButton& nextButton() { return *next_; }

 private:
  // The constructor's parts, by group box and page.
  QGroupBox* buildClassBox();
  QGroupBox* buildCustomBox();
  QVBoxLayout* buildOptions();
  QGridLayout* buildPointLimits();
  QVBoxLayout* buildCounts();
  QWidget* buildRobotPage();
  QCheckBox* customCheck(const char* name, const QString& caption, int option);
  void countBoxLeft(QLineEdit* box, int which);

  app::ArenaModel& model_;
  std::function<bool()> logBeingWritten_;
  tournament::TournamentSetup setup_;
  std::array<QRadioButton*, 6> classes_{};
  std::array<QCheckBox*, 6> custom_{};  // by CustomOption
  QWidget* classGroup_;
  QWidget* customHeading_;
  QLabel* pointsLabel_;
  QLineEdit* points_;
  QLabel* servantLabel_;
  QLineEdit* servantPoints_;
  QCheckBox* winnersCircle_;
  QWidget* groupRow_;
  QLineEdit* duels_;
  QLineEdit* groups_;
  QCheckBox* log_;
  QWidget* robotPage_;
  RobotFolderBox* folder_;
  RobotListBox* robots_;
  QPushButton* addRobot_;
  QLabel* resultsPath_;
  QCheckBox* ask_;
  QPushButton* next_;
  QPushButton* run_;
  QPushButton* prev_;
  bool onRobotPage_ = false;
};

}  // namespace brakmor::ui
