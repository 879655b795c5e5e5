#pragma once
// "Brakmor 5 - Drafting Board": the code editor, modal over the arena for one robot file.
// It shows the board's source and displays and forwards every command to the board and the
// editor services; nothing here decides what a command does.

#include <QDialog>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "app/arena_model.h"
#include "editor/drafting_board.h"
#include "editor/beginners.h"
#include "editor/macros.h"
#include "editor/text_services.h"
#include "ui/workshop_dialog.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brakmor::ui {

class SourceHighlighter;

class DraftingBoardWindow : public QDialog {
 public:
  // Opens the selected slot's robot; `gotoInstNr` (instruction + 1, or 0) selects that
  // instruction. When the robot cannot be read the player was told, and opened() is false.
  DraftingBoardWindow(app::ArenaModel& model, int gotoInstNr, QWidget* parent = nullptr);
  ~DraftingBoardWindow() override;

  bool opened() const { return board_ && board_->opened(); }
  NextWindow next() const { return next_; }

  // For tests: the widgets a player works with.
  QPlainTextEdit& sourceBox() { return *source_; }
  QPlainTextEdit& machineCode() { return *machineCode_; }
  QLabel& statusLine() { return *status_; }
  QLabel& noErrors() { return *noErrors_; }
  QAction* action(const QString& caption) const;
  void compile();
  void cancel();
  void compileAndClose() { finish(std::nullopt); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void reject() override { close(); }

 private:
  void buildMenus();
  QAction* addAction(QMenu* menu, const QString& caption, const QString& shortcut, std::function<void()> run);
  // The widget's text and selection into the board's source box; false (after saying why)
  // when the text holds a character a robot file cannot store.
  bool pull(bool quiet = false);
  void push();
  void showDisplays();
  void runOnSource(const std::function<void(editor::SourceBox&)>& service);
  void finish(NextWindow next);
  void liveCheck();
  void applyFont();
  editor::ScreenFacts screenFacts() const;
  void applyGeometry(const editor::BoardGeometry& geometry);
  void chooseFont();

  app::ArenaModel& model_;
  vm::Random random_;  // the animated aim loop's icon choices
  int processorSpeed_ = 0;
  std::unique_ptr<editor::DraftingBoard> board_;
  std::unique_ptr<editor::MacroRunner> macros_;
  editor::Finder finder_;
  QPlainTextEdit* source_;
  QPlainTextEdit* machineCode_;
  QLabel* bytes_;
  QLabel* instructions_;
  QLabel* noErrors_;
  QLabel* status_;
  SourceHighlighter* highlighter_ = nullptr;
  QTimer liveCheckTimer_;
  std::map<QString, QAction*> actions_;
  NextWindow next_;
  bool closing_ = false;
};

}  // namespace brakmor::ui
