#pragma once
// "Brakmor 5 - Drafting Board": the code editor, modal over the arena for one robot file.
// It shows the board's source and displays and forwards every command to the board and the
// editor services; nothing here decides what a command does.

#include <QTimer>
#include <functional>
#include <memory>

#include "app/arena_model.h"
#include "editor/drafting_board.h"
#include "editor/beginners.h"
#include "editor/macros.h"
#include "editor/text_services.h"
#include "ui/workshop_dialog.h"

class QAction;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QPushButton;

namespace brakmor::ui {

class SourceHighlighter;

class DraftingBoardWindow : public WorkshopDialog {
 public:
  // Opens the selected slot's robot; `gotoInstNr` (instruction + 1, or 0) selects that
  // instruction. When the robot cannot be read the player was told, and opened() is false.
  DraftingBoardWindow(app::ArenaModel& model, int gotoInstNr, QWidget* parent = nullptr);
  ~DraftingBoardWindow() override;

  bool opened() const { return board_ && board_->opened(); }

  // For tests: the widgets a player works with.
  QPlainTextEdit& sourceBox() { return *source_; }
  QPlainTextEdit& machineCode() { return *machineCode_; }
  QLabel& statusLine() { return *status_; }
  QLabel& noErrors() { return *noErrors_; }
  QAction* action(const QString& caption) const;  // the menu item with that caption
  void compile();
  void cancel() { cancelClicked(); }
  void compileAndClose() { allright(); }

 protected:
  void changeEvent(QEvent* event) override;
  bool closeModel() override;
  bool cancelModel() override;

 private:
  QLayout* buildTexts();    // the source, and the machine code with its figures beside it
  QLayout* buildButtons();  // the problem line and the three buttons under them
  void buildMenus();
  void print();
  QAction* addAction(QMenu* menu, const QString& caption, const QString& shortcut, std::function<void()> run);
  // The widget's text and selection into the board's source box; false (after saying why)
  // when the text holds a character a robot file cannot store.
  bool pull(bool quiet = false);
  void push();
  void showDisplays();
  void runOnSource(const std::function<void(editor::SourceBox&)>& service);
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
};

}  // namespace brakmor::ui
