#pragma once
// "Test Robot": one robot (or one team) against chosen opponents. The choices and checks
// live in the tournament library; this window shows them and forwards the player's clicks.
// Not modal; it keeps its choices between runs.

#include <QDialog>
#include <functional>

#include "app/arena_model.h"
#include "tournament/setup.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace brakmor::ui {

class RobotFolderBox;
class RobotListBox;

class TestRunWindow : public QDialog {
 public:
  TestRunWindow(app::ArenaModel& model, std::function<bool()> logBeingWritten, QWidget* parent = nullptr);

  // Run passed its checks: the window has hidden itself.
  std::function<void(const tournament::TestSetup&)> onRun;

  tournament::TestSetup& setup() { return setup_; }
  void refresh();
  void chooseForTesting();
  void run();

  RobotFolderBox& folderBox() { return *folder_; }
  QListWidget& opponentList();
  QLabel& whoIsTested() { return *who_; }
  QLabel& picture() { return *picture_; }
  QLineEdit& duelsBox() { return *duels_; }
  QLineEdit& groupsBox() { return *groups_; }
  QRadioButton& teamsOption() { return *teams_; }

 private:
  // The constructor's parts, row by row.
  QHBoxLayout* buildKind();
  QHBoxLayout* buildLists();
  QHBoxLayout* buildTested();
  QVBoxLayout* buildCounts();
  QVBoxLayout* buildOptions();
  QWidget* buildResultsRow();
  void countBoxLeft(QLineEdit* box, int which);

  app::ArenaModel& model_;
  std::function<bool()> logBeingWritten_;
  tournament::TestSetup setup_;
  QRadioButton* normal_;
  QRadioButton* teams_;
  RobotFolderBox* folder_;
  RobotListBox* opponents_;
  QPushButton* addOpponent_;
  QLabel* who_;
  QLabel* picture_;
  QWidget* groupRow_;
  QLineEdit* duels_;
  QLineEdit* groups_;
  QCheckBox* log_;
  QCheckBox* moveAndShoot_;
  QCheckBox* scoring_;
  QWidget* resultsRow_;
  QLabel* resultsPath_;
  QCheckBox* ask_;
};

}  // namespace brakmor::ui
