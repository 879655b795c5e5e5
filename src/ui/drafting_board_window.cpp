/*
 * Edits a robot's source in two copies: the widget's Unicode text and the board's SourceBox in
 * Windows-1252. pull() copies text and selection into the box, a service such as compile, find or
 * a macro works there, and push() writes the result back as one undoable step. The live check
 * reads the widget directly and leaves the box alone. Closing pulls once more so that the board
 * stores what is on screen, unless the text is being discarded.
 */
#include "ui/drafting_board_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>
#include <map>

#include "editor/editor_font.h"
#include "editor/live_check.h"
#include "editor/syntax_colouring.h"
#include "lang/windows1252.h"
#include "ui/open_page.h"
#include "ui/qt_prompter.h"
#include "ui/source_highlighter.h"

namespace brakmor::ui {

namespace {

// Each change restarts the single-shot timer, so the check runs only after a pause: with changes
// at 0 and 300 ms it runs at 800 ms.
constexpr int kLiveCheckPauseMs = 500;

// The board keeps one CR per line break; the widget shows one "\n": offsets stay the same.
QString toWidget(const std::string& windows1252) {
  // Offsets can be shared because each Windows-1252 byte becomes one UTF-16 unit and the line
  // break is swapped one for one. Selections therefore pass between box and widget without
  // conversion.
  QString text = QString::fromStdString(lang::utf8FromWindows1252(windows1252));
  text.replace('\r', '\n');
  return text;
}

// The widget's text as the board keeps it, or the widget position of the first character
// that has no Windows-1252 byte.
struct WidgetText {
  // Empty when refusedAt is set, so test refusedAt before using these.
  std::string bytes;
  std::optional<int> refusedAt;
};
WidgetText fromWidget(QString text) {
  text.replace('\n', '\r');
  const std::string utf8 = text.toStdString();
  lang::Encoded encoded = lang::windows1252FromUtf8(utf8);
  if (!encoded.refused) return {std::move(encoded.bytes), std::nullopt};
  // The encoder's offset counts UTF-8 bytes, while the widget counts UTF-16 units, so the accepted
  // part is decoded again and measured. If an "é" stands before the refused character, the offset
  // is 2 and the widget position is 1.
  return {{}, static_cast<int>(QString::fromStdString(utf8.substr(0, encoded.refused->offset)).size())};
}

}  // namespace

DraftingBoardWindow::DraftingBoardWindow(app::ArenaModel& model, int gotoInstNr, QWidget* parent)
    : WorkshopDialog(app::EditingWindow::DraftingBoard, parent), model_(model), random_(vm::Random::fromClock()) {
  setWindowTitle("Brakmor 5 - Drafting Board");
  setObjectName("DraftingBoard");
  app::RobotSlots& slots = model_.slots();
  const app::RobotSlot& slot = slots.slot(slots.selectedRobot());
  board_ = std::make_unique<editor::DraftingBoard>(model_.prompter(), model_.preferences(), slot.path, gotoInstNr);
  macros_ = std::make_unique<editor::MacroRunner>(model_.prompter(), random_);
  // Copied once at opening; the macros work with this value for as long as the window is open.
  processorSpeed_ = slot.hardware.proSpeed;

  // The layout has to be installed before buildMenus(), which hangs the menu bar on layout().
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buildTexts(), 1);
  layout->addLayout(buildButtons());
  buildMenus();

  resize(900, 640);
  // A board that did not open keeps its widgets and menus but gets no text, live check or opening
  // geometry.
  if (!board_->opened()) return;
  // Decided once, at opening: the Syntax Coloring menu item changes the preference and leaves this
  // highlighter as it is.
  if (model_.preferences().syntaxColoring()) highlighter_ = new SourceHighlighter(source_->document());
  applyFont();
  // Needed before push(): toWidget() turns each CR into a line break of its own, so a CR LF pair
  // would show as two.
  board_->source().normaliseLineBreaks();
  push();
  showDisplays();
  source_->document()->setModified(false);
  // push() entered the text as an undoable edit. Without this the player's first Undo could empty
  // the editor.
  source_->document()->clearUndoRedoStacks();

  liveCheckTimer_.setSingleShot(true);
  connect(&liveCheckTimer_, &QTimer::timeout, this, [this] { liveCheck(); });
  // Connected only after the first push(), so loading the text does not count as an edit. Later
  // calls of push() that change the text do arrive here, just as typing does.
  connect(source_, &QPlainTextEdit::textChanged, this, [this] {
    board_->textChanged();
    noErrors_->setVisible(false);
    liveCheckTimer_.start(kLiveCheckPauseMs);
  });

  applyGeometry(editor::openingGeometry(model_.preferences().editorMaximised(), screenFacts()));
  source_->setFocus();
}

// Creates the widgets that push(), showDisplays() and applyGeometry() write to, so it has to run
// before them.
QLayout* DraftingBoardWindow::buildTexts() {
  source_ = new QPlainTextEdit;
  source_->setObjectName("RobotCode");
  source_->setAccessibleName("Robot source");
  source_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The Tab key types a tab into the source instead of moving to the next control.
  source_->setTabChangesFocus(false);
  machineCode_ = new QPlainTextEdit;
  machineCode_->setObjectName("MachineCodeText");
  machineCode_->setAccessibleName("Machine code");
  machineCode_->setReadOnly(true);
  machineCode_->setMaximumWidth(220);
  bytes_ = new QLabel;
  bytes_->setObjectName("Label3");
  instructions_ = new QLabel;
  instructions_->setObjectName("Label4");
  noErrors_ = new QLabel("No syntax errors where detected.");
  noErrors_->setObjectName("NoErrors");
  noErrors_->setStyleSheet("color: #008000;");

  auto* side = new QVBoxLayout;
  side->addWidget(machineCode_, 1);
  side->addWidget(new QLabel("Code Leight"));
  side->addWidget(bytes_);
  side->addWidget(instructions_);
  side->addWidget(noErrors_);
  side->addStretch();  // the labels stay together under the machine code, or at the top without it
  auto* texts = new QHBoxLayout;
  texts->addWidget(source_, 1);
  texts->addLayout(side);
  return texts;
}

QLayout* DraftingBoardWindow::buildButtons() {
  status_ = new QLabel;
  status_->setObjectName("StatusLine");
  status_->setAccessibleName("Problems");
  status_->setStyleSheet("color: #A00000;");
  auto* compileButton = new QPushButton("Compile");
  compileButton->setObjectName("compilebutton");
  auto* cancelButton = new QPushButton("Cancel");
  auto* closeButton = new QPushButton("Compile and Close");
  closeButton->setObjectName("compileandclose");
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
  // one of them.
  for (QPushButton* b : {compileButton, cancelButton, closeButton}) b->setAutoDefault(false);
  connect(compileButton, &QPushButton::clicked, this, [this] { compile(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
  connect(closeButton, &QPushButton::clicked, this, [this] { compileAndClose(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(status_, 1);
  buttons->addWidget(compileButton);
  buttons->addWidget(cancelButton);
  buttons->addWidget(closeButton);
  return buttons;
}

editor::ScreenFacts DraftingBoardWindow::screenFacts() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen a height of 768 is assumed. The second figure is the height of the
  // window's frame: an outer height of 670 around an inner 640 gives 30.
  return {screen ? screen->size().height() : 768, frameGeometry().height() - geometry().height(),
          model_.resolutionChanged()};
}

// When apply is false nothing changes, not even whether the machine code is shown.
void DraftingBoardWindow::applyGeometry(const editor::BoardGeometry& g) {
  if (!g.apply) return;
  machineCode_->setVisible(g.machineCodeVisible);
  // In the program's own display mode the source box keeps the height it was made for
  // there, and the window fits around it.
  if (!g.machineCodeVisible && g.sourceHeight > 0) {
    source_->setFixedHeight(g.sourceHeight);
    resize(width(), minimumSizeHint().height());
    return;
  }
  if (g.state == editor::WindowState::Maximised) {
    // Adds the maximised flag to the present state, so other state flags survive.
    setWindowState(windowState() | Qt::WindowMaximized);
  } else if (g.state == editor::WindowState::Normal && g.windowHeight > 0) {
    // The width only grows: a window 700 wide becomes 900, while one 1100 wide keeps its width.
    resize(std::max(width(), 900), g.windowHeight);
  }
}

void DraftingBoardWindow::changeEvent(QEvent* event) {
  WorkshopDialog::changeEvent(event);
  // Without an opened board there is no text whose layout could follow the window.
  if (event->type() != QEvent::WindowStateChange || !opened()) return;
  const Qt::WindowStates s = windowState();
  // Minimised is tested first because a window can carry both flags at once, when it was maximised
  // before being minimised.
  const editor::WindowState state = s & Qt::WindowMinimized   ? editor::WindowState::Minimised
                                    : s & Qt::WindowMaximized ? editor::WindowState::Maximised
                                                              : editor::WindowState::Normal;
  // The board hears of all three states, although its answer is used here only for the normal one.
  const editor::BoardGeometry g = board_->windowResized(state, screenFacts());
  // Maximising is the window system's work; only a return to normal sets a height here.
  if (state == editor::WindowState::Normal) applyGeometry(g);
}

DraftingBoardWindow::~DraftingBoardWindow() = default;

QAction* DraftingBoardWindow::addAction(QMenu* menu, const QString& caption, const QString& shortcut,
                                        std::function<void()> run) {
  QAction* a = menu->addAction(caption);
  if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
  // An empty `run` leaves the action unconnected, so that buildMenus() can attach its own handler
  // to a check mark.
  if (run) connect(a, &QAction::triggered, this, std::move(run));
  return a;
}

// Finds the first item with this exact caption. Entries that merely open a submenu are passed
// over, and an unknown caption gives nullptr.
QAction* DraftingBoardWindow::action(const QString& caption) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->text() == caption && !a->menu()) return a;
  return nullptr;
}

void DraftingBoardWindow::print() {
  // The box is needed only for its selection, which decides the default range below; the printing
  // itself uses the widget. If the text can't be taken over, the selection is cleared so that one
  // left from an earlier pull() does not count.
  if (!pull(true)) board_->source().select(0, 0);  // the text as shown prints all the same
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (editor::defaultPrintRange(board_->source()) == editor::PrintRange::Selection) {
    // Both settings have to be made before the dialog runs, so that it offers the selection and
    // starts with it chosen.
    dialog.setOption(QAbstractPrintDialog::PrintSelection);
    printer.setPrintRange(QPrinter::Selection);
  }
  // Printing problems are the printer's business: nothing is reported.
  if (dialog.exec() == QDialog::Accepted) source_->print(&printer);
}

void DraftingBoardWindow::buildMenus() {
  auto* bar = new QMenuBar(this);
  layout()->setMenuBar(bar);
  std::map<std::string_view, QMenu*> menus;
  for (const char* name : {"File", "Edit", "View", "Macros", "Preference", "Beginners"})
    menus[name] = bar->addMenu(name);

  // The board's own items, in menu order. A row with `flip` is a check mark: `checked` is
  // what it shows at first, and each click shows what the flip returns.
  struct Row {
    std::string_view menu;
    // Empty when the item stands directly in `menu`.
    std::string_view submenu;
    std::string_view caption;
    std::string_view shortcut;
    std::function<void()> run;
    std::function<bool()> checked = {};
    std::function<bool()> flip = {};
  };
  // Turns a service on the source box into a menu handler that goes through runOnSource(). The
  // service is captured by value because the handler outlives this function.
  const auto onSource = [this](std::function<void(editor::SourceBox&)> service) {
    return [this, service] { runOnSource(service); };
  };
  const host::Preferences& prefs = model_.preferences();
  std::vector<Row> rows{
      {"File", "", "Print", "Ctrl+P", [this] { print(); }},
      {"File", "", "Close and Compile", "Ctrl+W", [this] { compileAndClose(); }},
      {"Edit", "", "Undo", "", [this] { source_->undo(); }},
      {"Edit", "", "Cut", "", [this] { source_->cut(); }},
      {"Edit", "", "Copy", "", [this] { source_->copy(); }},
      {"Edit", "", "Paste", "", [this] { source_->paste(); }},
      {"Edit", "", "Select All", "", [this] { source_->selectAll(); }},
      {"Edit", "", "Find", "Ctrl+F", onSource([this](editor::SourceBox& box) { finder_.find(model_.prompter(), box); })},
      {"Edit", "", "Find Next", "Ctrl+G", onSource([this](editor::SourceBox& box) { finder_.findNext(box); })},
      {"Edit", "", "Find Instruction", "Ctrl+H",
       [this] {
         if (!pull()) return;
         // Not wrapped in onSource() because the box is written back only when findInstruction()
         // reports success.
         if (board_->findInstruction()) push();
         source_->setFocus();
       }},
      {"Edit", "", "Count Instructions", "Ctrl+I",
       onSource([this](editor::SourceBox& box) { editor::countSelectedInstructions(model_.prompter(), box); })},
      {"Edit", "", "Compile", "Ctrl+K", [this] { compile(); }},
  };
  for (const app::RobotWindowKey& key : app::kRobotWindowKeys) {
    // Clicking a check mark would clear it; the flip that returns true sets it again.
    if (key.window == app::EditingWindow::DraftingBoard) {  // this window: checked, and stays so
      rows.push_back({"View", "", key.caption, key.key, {}, [] { return true; }, [] { return true; }});
      continue;
    }
    const NextWindow next = key.window;
    rows.push_back({"View", "", key.caption, key.key, [this, next] { finish(next); }});
  }
  // The board is asked for its recompile lock only when it has opened; otherwise the item starts
  // unchecked.
  const bool opened = this->opened();
  rows.insert(rows.end(), {
      {"Preference", "Robot Settings", "Recompile Lock", "", {},
       [this, opened] { return opened && board_->recompileLock(); }, [this] { return board_->toggleRecompileLock(); }},
      {"Preference", "", "Text Font and Size", "", [this] { chooseFont(); }},
      {"Preference", "", "Reset font to default", "",
       [this] {
         if (editor::resetEditorFont(model_.prompter(), model_.folder())) applyFont();
       }},
      {"Preference", "", "Syntax Coloring", "", {}, [&prefs] { return prefs.syntaxColoring(); },
       [this] { return editor::toggleSyntaxColoring(model_.prompter(), model_.preferences()); }},
      {"Preference", "", "Auto Compile", "", {}, [&prefs] { return prefs.autoCompile(); },
       [this] { return board_->toggleAutoCompile(); }},
      {"Preference", "", "Print Line Numbers", "", {}, [&prefs] { return prefs.printLineNumbers(); },
       [this] { return board_->togglePrintLineNumbers(); }},
      {"Preference", "", "Reset Cursor Position", "", {}, [&prefs] { return prefs.resetCursorPosition(); },
       [this] { return board_->toggleResetCursorPosition(); }},
  });
  std::map<std::string_view, QMenu*> submenus;
  for (const Row& row : rows) {
    QMenu* menu = menus.at(row.menu);
    if (!row.submenu.empty()) {
      // A reference into the map, so the menu made for the first row is stored and later rows
      // naming the same submenu reuse it.
      QMenu*& sub = submenus[row.submenu];
      if (!sub) sub = menu->addMenu(toQString(row.submenu));
      menu = sub;
    }
    if (!row.flip) {
      addAction(menu, toQString(row.caption), toQString(row.shortcut), row.run);
      continue;
    }
    QAction* a = addAction(menu, toQString(row.caption), toQString(row.shortcut), {});
    a->setCheckable(true);
    a->setChecked(row.checked());
    // Qt has already switched the mark when triggered arrives, so it is set again to what the flip
    // returns. If a toggle leaves its setting alone, the mark goes back too. setChecked() does not
    // emit triggered, so this does not call itself.
    connect(a, &QAction::triggered, this, [a, flip = row.flip] { a->setChecked(flip()); });
  }

  QMenu* macros = menus.at("Macros");
  QMenu* history = nullptr;
  for (const editor::MacroItem& item : editor::macroMenu()) {
    QMenu* target = macros;
    if (item.inHistorySubmenu) {
      // Made at the first item that belongs in it, which gives the submenu that item's place in
      // the menu.
      if (!history) history = macros->addMenu(toQString(editor::kHistorySubmenuCaption));
      target = history;
    }
    // The handler keeps this pointer for as long as the action lives, so macroMenu() has to return
    // a table that outlives the window.
    const editor::MacroItem* it = &item;
    addAction(target, toQString(item.caption), toQString(item.shortcut),
              onSource([this, it](editor::SourceBox& box) { macros_->run(*it, box, processorSpeed_); }));
  }
  const auto userMacros = editor::listUserMacros(model_.folder());
  if (!userMacros.empty()) macros->addSeparator();
  // This list is local, so each handler below captures its own copy of the macro.
  for (const editor::UserMacro& macro : userMacros) {
    addAction(macros, QString::fromStdString(lang::utf8FromWindows1252(macro.name)), toQString(macro.shortcut),
              onSource([macro](editor::SourceBox& box) { editor::insertUserMacro(macro, box); }));
  }

  for (const editor::BeginnersItem& item : editor::beginnersMenu()) {
    const editor::BeginnersKind kind = item.kind;
    addAction(menus.at("Beginners"), toQString(item.caption), "", [this, kind] {
      // An item with a help page opens it and leaves the source alone; the others run on the
      // source like a macro.
      if (const auto page = editor::beginnersHelpPage(kind, model_.folder())) {
        openPage(*page, this);
        return;
      }
      runOnSource([this, kind](editor::SourceBox& box) { editor::runBeginnersItem(kind, box, model_.prompter()); });
    });
  }
}

// Returns false and leaves the box untouched when a character can't be stored, so callers must
// stop or deal with the older text there. With `quiet` neither the selection nor a message tells
// the player.
bool DraftingBoardWindow::pull(bool quiet) {
  WidgetText text = fromWidget(source_->toPlainText());
  if (text.refusedAt) {
    if (quiet) return false;
    QTextCursor at = source_->textCursor();
    at.setPosition(*text.refusedAt);
    // Moves by a whole character instead of one position, since a character outside the basic
    // plane takes two UTF-16 units.
    at.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    source_->setTextCursor(at);
    model_.prompter().message({"The selected character can't be stored in a robot file: robot source text is "
                               "limited to the Windows-1252 characters.\rPlease replace it.",
                               "Character not allowed", host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
    return false;
  }
  editor::SourceBox& box = board_->source();
  box.text = std::move(text.bytes);
  const QTextCursor cursor = source_->textCursor();
  // Only start and length are kept, not the direction: characters 4 to 8 give start 4 and length 5
  // whichever way they were selected. push() then puts the cursor at the end.
  box.select(static_cast<std::size_t>(cursor.selectionStart()),
             static_cast<std::size_t>(cursor.selectionEnd() - cursor.selectionStart()));
  return true;
}

void DraftingBoardWindow::push() {
  const editor::SourceBox& box = board_->source();
  const QString text = toWidget(box.text);
  // Equal texts are left alone, so a service that only moves the selection adds no undo step and
  // does not trigger textChanged.
  if (text != source_->toPlainText()) {
    // One undoable step, as typing the change would have been.
    QTextCursor all(source_->document());
    all.select(QTextCursor::Document);
    all.insertText(text);
  }
  QTextCursor cursor = source_->textCursor();
  // Both ends are limited to the text, because a service may leave a selection reaching past it.
  // With 10 characters, start 8 and length 5 select from 8 to 10.
  cursor.setPosition(static_cast<int>(std::min<std::size_t>(box.selectionStart, static_cast<std::size_t>(text.size()))));
  cursor.setPosition(static_cast<int>(std::min<std::size_t>(box.selectionStart + box.selectionLength,
                                                            static_cast<std::size_t>(text.size()))),
                     QTextCursor::KeepAnchor);
  source_->setTextCursor(cursor);
  source_->ensureCursorVisible();
}

// The service does not run if pull() fails, as it would work on an older text and push() would
// then overwrite what the player typed.
void DraftingBoardWindow::runOnSource(const std::function<void(editor::SourceBox&)>& service) {
  if (!pull()) return;
  service(board_->source());
  push();
  source_->setFocus();
}

void DraftingBoardWindow::showDisplays() {
  const editor::BoardDisplays& d = board_->displays();
  bytes_->setText(QString::fromStdString(d.bytes));
  instructions_->setText(QString::fromStdString(d.instructions));
  machineCode_->setPlainText(toWidget(d.machineCode));
  noErrors_->setVisible(d.noErrors);
}

void DraftingBoardWindow::compile() {
  if (!pull()) return;
  const editor::CompileOutcome outcome = board_->compile();
  push();
  // Has to follow push(): if compiling changed the text, textChanged has just hidden noErrors_,
  // and this sets it to the result of the compile.
  showDisplays();
  // Any other outcome leaves the status line as the last live check wrote it.
  if (outcome == editor::CompileOutcome::Stored) status_->clear();
  source_->setFocus();
}

// Returns whether the window may close. cancel() puts the question and decides whether the text is
// discarded, so discarding() is read only after it.
bool DraftingBoardWindow::cancelModel() {
  // No in the question stores the text as any close does, so it is taken first; a text
  // that cannot be stored only stops the close when it is to be kept.
  const bool storable = pull(true);
  if (board_->cancel() == editor::CloseAction::StayOpen) return false;
  // A discarded text closes even if it can't be stored. One that is to be kept makes pull() run
  // again, this time with its message, and its false keeps the window open.
  return board_->discarding() || storable || pull();  // pull says which character
}

bool DraftingBoardWindow::closeModel() {
  // There is no text to store, so nothing stands in the way of closing.
  if (!opened()) return true;
  // Every way of closing stores the text, unless Cancel said to throw it away.
  if (!board_->discarding() && !pull()) return false;
  // The board can still refuse after a successful pull(), and the window then stays open.
  return board_->close() != editor::CloseAction::StayOpen;
}

// Converts the text for itself instead of calling pull(), so a check during typing changes neither
// the box nor the cursor. A character that can't be stored is reported first, since there are then
// no bytes to check for syntax.
void DraftingBoardWindow::liveCheck() {
  QList<QTextEdit::ExtraSelection> marks;
  const WidgetText text = fromWidget(source_->toPlainText());
  std::optional<editor::SourceProblem> problem;
  if (text.refusedAt)
    problem = editor::SourceProblem{{static_cast<std::size_t>(*text.refusedAt), 1},
                                    "A character that a robot file can't store"};
  else
    problem = editor::firstProblem(text.bytes);
  if (problem) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(source_->document());
    // Byte offsets serve directly as widget positions: start 12 and length 3 underline positions
    // 12 to 14.
    mark.cursor.setPosition(static_cast<int>(problem->range.start));
    mark.cursor.setPosition(static_cast<int>(problem->range.start + problem->range.length), QTextCursor::KeepAnchor);
    mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mark.format.setUnderlineColor(Qt::red);
    marks.append(mark);
  }
  // Replaces the earlier marks, so an empty list removes the underline once the problem is gone.
  source_->setExtraSelections(marks);
  status_->setText(problem ? QString::fromStdString(lang::utf8FromWindows1252(problem->message)) : QString());
}

void DraftingBoardWindow::applyFont() {
  const auto stored = editor::readEditorFont(model_.folder());
  // Starts from the widget's present font, so properties that are not stored keep their values.
  QFont font = source_->font();
  if (stored) {
    font.setFamily(QString::fromStdString(stored->name));
    font.setPointSize(stored->size);
    font.setBold(stored->bold);
    font.setItalic(stored->italic);
    font.setStrikeOut(stored->strikethrough);
    font.setUnderline(stored->underline);
  }
  source_->setFont(font);
}

void DraftingBoardWindow::chooseFont() {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, source_->font(), this, "Text Font and Size");
  if (!ok) return;
  // Keeps the stored size between 3 and 24 points: 30 becomes 24. A font sized in pixels reports
  // -1 and becomes 3.
  const int size = std::clamp(chosen.pointSize(), 3, 24);
  editor::writeEditorFont(model_.folder(), {chosen.family().toStdString(), size, chosen.bold(), chosen.italic(),
                                            chosen.strikeOut(), chosen.underline()});
  // Reads back what was just written, so the editor shows the limited size and not the one picked
  // in the dialog.
  applyFont();
}

}  // namespace brakmor::ui
