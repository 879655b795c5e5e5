// The code editor window on the offscreen platform: typing and compiling into the robot
// file, an unknown token selected, colouring as typed, Cancel leaving the file alone.

#include "ui/drafting_board_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <map>

#include "host/temp_program_folder.h"
#include "robotfile/robot_file.h"
#include "support/scripted_prompter.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;

// Drives the code editor window with key events and direct calls on a copy of a sample robot, and
// checks the results in the robot file's bytes, the prompter's messages and the widgets. Each test
// builds an Editor first and opens the window from it, so the window is destroyed before the model
// it was built on. The fixture's members keep the same order: the model is built on the prompter
// and the program folder, is declared after them and so goes before them.
struct Editor {
  TempProgramFolder program;
  ScriptedPrompter prompter;
  std::unique_ptr<app::ArenaModel> model;
  fs::path robot;

  Editor() {
    fs::create_directories(program.folder().miscdata());
    model = std::make_unique<app::ArenaModel>(prompter, program.folder(), 1);
    robot = program.folder().root() / "Mine.BKR";
    // The tests compile into this file, so they work on a copy and the sample robot stays as it
    // was.
    fs::copy_file(fs::path(BRAKMOR_ROBOTS_DIR) / "Spinner.BKR", robot);
    EXPECT_TRUE(model->slots().putRobot(1, robot));
    // The window gets no slot number, only the model, so the robot to edit has to be selected here
    // before open().
    model->slots().nameLabelClicked(1);
  }
  std::unique_ptr<ui::DraftingBoardWindow> open(int gotoInstNr = 0) {
    auto window = std::make_unique<ui::DraftingBoardWindow>(*model, gotoInstNr);
    window->show();
    return window;
  }
};

// Types the text over the whole source, line by line, as a player would.
void typeSource(ui::DraftingBoardWindow& w, const QString& text) {
  // Select all and Delete empty the box first; otherwise the typed text would be added to
  // Spinner's own source.
  w.sourceBox().selectAll();
  QTest::keyClick(&w.sourceBox(), Qt::Key_Delete);
  const QStringList lines = text.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    // Return goes between lines only, so text without a newline gets none, and an empty line still
    // yields its Return although no characters are typed for it.
    if (i > 0) QTest::keyClick(&w.sourceBox(), Qt::Key_Return);
    QTest::keyClicks(&w.sourceBox(), lines[i]);
  }
}

TEST(DraftingBoardWindow, ATypedSourceIsCompiledIntoTheRobotFile) {
  Editor e;
  auto w = e.open();
  ASSERT_TRUE(w->opened());
  EXPECT_EQ(w->windowTitle(), "Brakmor 5 - Drafting Board");
  typeSource(*w, "loop: 5 aim' store sync loop jump");
  w->compile();
  EXPECT_TRUE(e.prompter.messages.empty());
  const robotfile::RobotFile stored = robotfile::readRobotFile(e.robot);
  // The label definition "loop:" yields no word of its own. It stands before the first
  // instruction, so the later "loop" becomes the address 0, and End follows the last typed word.
  const std::vector<lang::InstructionWord> expected = {5,  lang::textToCode("AIM'"), lang::textToCode("STORE"),
                                                       lang::textToCode("SYNC"), 0, lang::textToCode("JUMP"),
                                                       lang::op::End};
  EXPECT_EQ(stored.machineCode, expected);
  // The stored source ends in a line break that was not typed.
  EXPECT_EQ(stored.sourceBytes, "loop: 5 aim' store sync loop jump\r\n");
  EXPECT_TRUE(w->noErrors().isVisibleTo(w.get()));
  EXPECT_TRUE(w->machineCode().toPlainText().startsWith("5\nAIM'\nSTORE"));

  // Closing reloads the slot's program in the arena.
  w->compileAndClose();
  // The fixture has no arena window, so the test itself tells the slots that the editor has
  // closed.
  e.model->slots().codeEditorClosed();
  EXPECT_EQ(e.model->slots().slot(1).machineCode[0], 5);
}

TEST(DraftingBoardWindow, AnUnknownTokenIsReportedAndSelected) {
  Editor e;
  auto w = e.open();
  const std::string before = fileBytes(e.robot);
  typeSource(*w, "1 2 FRIE' store");
  w->compile();
  // An ASSERT, because the next lines read messages[0], which does not exist if the list is empty.
  ASSERT_EQ(e.prompter.messages.size(), 1u);
  EXPECT_EQ(e.prompter.messages[0].text, "Unknown token. FRIE'");
  EXPECT_EQ(e.prompter.messages[0].title, "Bug Alert!");
  // Trimmed, so white space selected along with the token does not matter.
  EXPECT_EQ(w->sourceBox().textCursor().selectedText().trimmed(), "FRIE'");
  EXPECT_EQ(fileBytes(e.robot), before);  // nothing written
  // The same problem is marked while typing, without a message.
  QTRY_VERIFY_WITH_TIMEOUT(w->statusLine().text().contains("FRIE'"), 3000);
  // Still the one message from compile(); the marking while typing added none.
  EXPECT_EQ(e.prompter.messages.size(), 1u);
}

TEST(DraftingBoardWindow, LabelsAndCommentsAreColouredAsTyped) {
  Editor e;
  ASSERT_TRUE(e.model->preferences().syntaxColoring());  // on from the first start
  auto w = e.open();
  typeSource(*w, "loop: 1 # note\n2 { a\nb } 3");
  // Looks up the colour in the formats laid over the block's layout, not in the document's own
  // character formats. A range covers start up to but not including start + length, the first one
  // holding the column wins, and alpha is masked off. A column in no range gives 0, the same as
  // black.
  const auto colourAt = [&](int blockNumber, int column) {
    const QTextBlock block = w->sourceBox().document()->findBlockByNumber(blockNumber);
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
      if (column >= r.start && column < r.start + r.length) return r.format.foreground().color().rgb() & 0xFFFFFF;
    return 0u;
  };
  EXPECT_EQ(colourAt(0, 2), 0x001996u);  // the label
  EXPECT_EQ(colourAt(0, 6), 0u);         // code
  EXPECT_EQ(colourAt(0, 10), 0x008C46u); // "# note"
  EXPECT_EQ(colourAt(1, 0), 0u);
  EXPECT_EQ(colourAt(1, 3), 0x008C46u);  // "{ a" runs on
  // This block has no opening brace of its own, so its colour shows that the comment opened in
  // block 1 is carried over the line break.
  EXPECT_EQ(colourAt(2, 0), 0x008C46u);  // "b }"
  EXPECT_EQ(colourAt(2, 4), 0u);         // 3
}

TEST(DraftingBoardWindow, CancelWithYesLeavesTheFileByteForByte) {
  Editor e;
  const std::string before = fileBytes(e.robot);
  // With automatic compiling on, a Cancel that compiled on the way out would show up as changed
  // bytes.
  e.model->preferences().setAutoCompile(true);
  auto w = e.open();
  typeSource(*w, "something else entirely");
  // Queued before cancel(), which asks its question during the call.
  e.prompter.answers = {host::Answer::Yes};
  w->cancel();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(e.prompter.messages.back().title, "Don't save changes?");
  EXPECT_EQ(fileBytes(e.robot), before);
}

TEST(DraftingBoardWindow, TheMenusHaveTheirShortcuts) {
  Editor e;
  auto w = e.open();
  const std::pair<const char*, const char*> items[] = {
      {"Print", "Ctrl+P"},          {"Close and Compile", "Ctrl+W"}, {"Find", "Ctrl+F"},
      {"Find Next", "Ctrl+G"},      {"Find Instruction", "Ctrl+H"},  {"Count Instructions", "Ctrl+I"},
      {"Compile", "Ctrl+K"},        {"Arena", "F1"},                 {"Hardware Store", "F3"},
      {"Recording Studio", "F5"},   {"Insert Aim Loop", "Ctrl+T"},   {"Debugging - Insert Dead Loop", "Ctrl+D"},
  };
  for (const auto& [caption, shortcut] : items) {
    SCOPED_TRACE(caption);
    const QAction* a = w->action(caption);
    ASSERT_NE(a, nullptr);
    // toString() gives the portable form by default, so the expected texts do not depend on the
    // platform's key names.
    EXPECT_EQ(a->shortcut().toString(), shortcut);
  }
  ASSERT_NE(w->action("Recompile Lock"), nullptr);
  ASSERT_NE(w->action("About This Menu"), nullptr);
  EXPECT_TRUE(w->action("Drafting Board")->isChecked());  // the window the player is in
  std::map<QString, QString> shortcuts;  // shortcut -> item
  for (const QAction* a : w->findChildren<QAction*>()) {
    // Items without a shortcut all share the empty string and would count as duplicates of each
    // other.
    if (a->shortcut().isEmpty()) continue;
    // emplace leaves an existing entry alone and returns it with added false, so the failure text
    // can name both items that claim the shortcut.
    const auto [at, added] = shortcuts.emplace(a->shortcut().toString(), a->text());
    EXPECT_TRUE(added) << a->text().toStdString() << " and " << at->second.toStdString();
  }
}

TEST(DraftingBoardWindow, ACharacterARobotFileCannotHoldIsRefusedNotChanged) {
  Editor e;
  auto w = e.open();
  const std::string before = fileBytes(e.robot);
  // Pasted: the test keyboard types ASCII only.
  w->sourceBox().selectAll();
  // Inserting replaces the selection, so this becomes the whole source.
  w->sourceBox().insertPlainText(QString::fromUtf8("1 \u2192 2"));
  w->compile();
  ASSERT_EQ(e.prompter.messages.size(), 1u);
  EXPECT_EQ(e.prompter.messages[0].title, "Character not allowed");
  // The selection is exactly the refused character, not the token or line around it.
  EXPECT_EQ(w->sourceBox().textCursor().selectedText(), QString::fromUtf8("\u2192"));
  EXPECT_EQ(fileBytes(e.robot), before);
  // Latin text of the code page is stored byte for byte.
  w->sourceBox().selectAll();
  w->sourceBox().insertPlainText(QString::fromUtf8("# caf\u00e9 \u20ac\n1 2 +"));
  w->compile();
  const robotfile::RobotFile stored = robotfile::readRobotFile(e.robot);
  // The accented letter and the euro sign take one byte each, E9 and 80, not their longer UTF-8
  // forms. The break between the two lines is a lone \r, while the end of the source gets \r\n.
  EXPECT_EQ(stored.sourceBytes, "# caf\xe9 \x80\r1 2 +\r\n");
}

TEST(DraftingBoardWindow, InTheProgramsOwnDisplayModeTheSourceBoxIs350PixelsHigh) {
  Editor e;
  // Has to come before open(), so that the window is built in the changed mode.
  e.model->changeResolution();  // as "Change Resolution" leaves it
  auto w = e.open();
  ASSERT_TRUE(w->opened());
  EXPECT_EQ(w->sourceBox().height(), 350);
  EXPECT_FALSE(w->machineCode().isVisible());
}

}  // namespace
}  // namespace brakmor::test
