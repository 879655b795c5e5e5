/*
 * Opens one robot file into a source box, compiles and stores it, and puts its questions to the
 * player through the Prompter. The constructor reads the file once and sets opened_ as its last
 * step. compile() stores program and source together, while cancel() only records a choice in
 * discard_ that the following close() acts on. Both ways of storing take the caret from
 * cursorToStore(), and a RobotFileError is caught beside each write and turned into a message. The
 * geometry functions keep no state and work from the screen facts they are given.
 */
#include "editor/drafting_board.h"

#include <algorithm>
#include <utility>

#include "editor/syntax_colouring.h"
#include "lang/compiler.h"
#include "robotfile/robot_file.h"

namespace brakmor::editor {

namespace fs = std::filesystem;

namespace {

constexpr char kCr = '\r';

// The window's heights were laid out in twips at 15 twips per pixel.
constexpr int kTwipsPerPixel = 15;
// In twips, unlike the box margins below, which are subtracted as pixels: 450 / 15 keeps 30 pixels
// of the screen free.
constexpr int kNormalHeightMarginTwips = 450;
constexpr int kMaximisedBoxMargin = 130;
constexpr int kNormalBoxMargin = 55;
constexpr int kSwitchedModeSourceHeight = 350;

// Only Exclamation has a counterpart here; every other compiler icon is shown as no icon.
host::Icon iconOf(lang::MessageIcon icon) {
  return icon == lang::MessageIcon::Exclamation ? host::Icon::Warning : host::Icon::None;
}

// The unit brings its own leading space: 12 with " Bytes" gives "12 Bytes".
std::string countLabel(std::size_t count, const char* unit) { return std::to_string(count) + unit; }

}  // namespace

// --- Window size ------------------------------------------------------------------------

BoardGeometry resizedGeometry(WindowState state, const ScreenFacts& screen) {
  BoardGeometry g;
  g.state = state;
  // apply is still false here, so the caller leaves the window alone although state is filled in.
  if (screen.resolutionChanged || state == WindowState::Minimised) return g;  // nothing changes
  g.apply = true;
  if (state == WindowState::Maximised) {
    // A screen 768 pixels high gives boxes of 638; the floor of 0 keeps a very low screen from
    // giving a negative height.
    g.sourceHeight = g.machineCodeHeight = std::max(0, screen.screenHeight - kMaximisedBoxMargin);
    return g;
  }
  // With a 768-pixel screen and a 30-pixel frame the window gets 738, its inside is 708 and the
  // boxes 653.
  g.windowHeight = std::max(0, screen.screenHeight - kNormalHeightMarginTwips / kTwipsPerPixel);
  const int inner = g.windowHeight - screen.frameHeight;
  g.sourceHeight = g.machineCodeHeight = std::max(0, inner - kNormalBoxMargin);
  return g;
}

BoardGeometry openingGeometry(bool maximisedPreference, const ScreenFacts& screen) {
  // In a switched display mode the preference is ignored and a fixed layout applied, whereas
  // resizedGeometry would answer with apply false and leave the window unsized.
  if (screen.resolutionChanged) {
    BoardGeometry g;
    g.apply = true;
    g.sourceHeight = kSwitchedModeSourceHeight;
    g.machineCodeVisible = false;
    return g;
  }
  return resizedGeometry(maximisedPreference ? WindowState::Maximised : WindowState::Normal, screen);
}

std::optional<bool> maximisedPreferenceAfterResize(WindowState state, const ScreenFacts& screen) {
  // The same two exclusions as in resizedGeometry, so the preference changes only on a resize that
  // also applies a geometry.
  if (screen.resolutionChanged || state == WindowState::Minimised) return std::nullopt;
  return state == WindowState::Maximised;
}

// --- The board --------------------------------------------------------------------------

DraftingBoard::DraftingBoard(host::Prompter& prompter, host::Preferences& preferences, fs::path robotFile,
                             int gotoInstNr)
    : prompter_(prompter), preferences_(preferences), file_(std::move(robotFile)) {
  robotfile::RobotFile robot;
  try {
    robot = robotfile::readRobotFile(file_);
  } catch (const robotfile::RobotFileError& e) {
    show("The Drafting Board can't open this robot." + std::string(1, kCr) + e.what(), "Can't open robot",
         host::Icon::Error);
    return;
  }
  recompileLock_ = robot.recompileLock;
  sourceStart_ = robot.sourceStart;
  machineCodeStart_ = robot.machineCodeStart;

  box_.text = robot.editorText();
  // Must come before the byte count, the instruction search and the caret, which all refer to the
  // text the box really holds.
  if (preferences_.syntaxColoring()) box_.text = normaliseForColouring(box_.text);
  displays_.bytes = countLabel(box_.text.size(), " Bytes");
  // The floor of 0 comes before the cast, since a negative count would turn into a huge unsigned
  // number.
  displays_.instructions = countLabel(static_cast<std::size_t>(std::max(0, robot.wordPlaces())), " Instructions");

  // The parameter is one higher than the instruction number, so 1 selects instruction 0 and 0 is
  // free to mean "restore the caret".
  if (gotoInstNr >= 1) {
    const lang::SourceRange r = lang::LocateInstruction(box_.text, gotoInstNr - 1);
    box_.select(r.start, r.length);
  } else {
    box_.placeCaret(static_cast<std::size_t>(std::max<std::int32_t>(0, robot.cursorPosition)));
  }
  opened_ = true;
}

void DraftingBoard::show(const std::string& text, const std::string& title, host::Icon icon) {
  host::MessageBox box;
  box.text = text;
  box.title = title;
  box.icon = icon;
  prompter_.message(box);
}

void DraftingBoard::reportWriteFailure(const std::string& problem) {
  show("The robot file \"" + file_.string() + "\" " + problem + "." + kCr +
           "The file is as it was before.",
       "Can't save robot", host::Icon::Error);
}

std::int32_t DraftingBoard::cursorToStore() const {
  if (preferences_.resetCursorPosition()) return 0;
  // The selection is set from outside and may lie past the end of the text, so it is limited to
  // the text's length.
  return static_cast<std::int32_t>(std::min(box_.selectionStart, box_.text.size()));
}

CompileOutcome DraftingBoard::compile() {
  if (recompileLock_) {
    show("This robot is recompile locked", "Can't compile");
    return CompileOutcome::Locked;
  }
  const lang::CompileResult result = lang::CompileRobot(box_.text, lang::CompileMode::Interactive);
  // Messages are shown whether or not the compile succeeded.
  for (const lang::Message& m : result.messages) show(m.text, m.title, iconOf(m.icon));
  if (!result.ok) {
    if (result.selection) box_.select(result.selection->start, result.selection->length);
    return CompileOutcome::Refused;
  }

  // The displays are set before the file is written, so after StoreFailed they already show the
  // new result.
  displays_.bytes = countLabel(result.sourceToStore.size() + 1, " Bytes");
  displays_.instructions = countLabel(result.instructionCount, " Instructions");
  displays_.machineCode = lang::machineCodeListing(result.tokens, preferences_.printLineNumbers());
  displays_.noErrors = true;

  robotfile::CompiledProgram program;
  program.words = result.words;
  program.wordPlaces = static_cast<std::int32_t>(result.instructionCount);
  program.namesDrone = result.namesDrone;
  try {
    robotfile::storeCompiledProgram(file_, program, result.sourceToStore, cursorToStore());
  } catch (const robotfile::RobotFileError& e) {
    reportWriteFailure(e.problem());
    return CompileOutcome::StoreFailed;
  }
  return CompileOutcome::Stored;
}

CloseAction DraftingBoard::cancel() {
  host::MessageBox box;
  box.text = "Are you sure you don't want to save your changes?";
  box.title = "Don't save changes?";
  box.buttons = host::Buttons::YesNoCancel;
  box.defaultButton = host::Answer::Yes;
  switch (prompter_.message(box)) {
    case host::Answer::Yes:
      // Nothing is closed or written here; the flag makes the next close() skip storing.
      discard_ = true;
      return CloseAction::Close;
    case host::Answer::No:
      return CloseAction::Close;  // close() then stores as any close does
    default:
      return CloseAction::StayOpen;
  }
}

CloseAction DraftingBoard::close() {
  // A second close request must not store the robot again.
  if (closed_) return CloseAction::Close;
  // discard_ is tested first, so after a discard storeOnClose() is not called at all.
  if (discard_ || storeOnClose()) {
    discard_ = false;
    closed_ = true;
    return CloseAction::Close;
  }
  host::MessageBox box;
  box.text = "Close the Drafting Board anyway and lose your changes?";
  box.title = "Can't save robot";
  box.buttons = host::Buttons::YesNo;
  box.defaultButton = host::Answer::No;
  box.icon = host::Icon::Warning;
  if (prompter_.message(box) == host::Answer::Yes) {
    closed_ = true;
    return CloseAction::Close;
  }
  // closed_ stays false, so the next close request tries to store again.
  return CloseAction::StayOpen;
}

// False when the file could not be written (the player has been told).
bool DraftingBoard::storeOnClose() {
  try {
    // A locked robot takes the other branch even with Auto Compile on: its source is stored
    // without compiling.
    if (preferences_.autoCompile() && !recompileLock_) {
      const lang::CompileResult result = lang::CompileRobot(box_.text, lang::CompileMode::Silent);
      for (const lang::Message& m : result.messages) show(m.text, m.title, iconOf(m.icon));
      if (!result.ok) return false;  // a source too long to keep: the player has been told
      robotfile::CompiledProgram program;
      program.words = result.words;
      program.wordPlaces = static_cast<std::int32_t>(result.instructionCount);
      program.namesDrone = result.namesDrone;
      robotfile::storeCompiledProgram(file_, program, result.sourceToStore, cursorToStore());
    } else {
      std::string_view source = box_.text;
      // Takes off one line break at most: "abc" followed by two is stored with one.
      if (!source.empty() && source.back() == kCr) source.remove_suffix(1);
      robotfile::storeSourceOnly(file_, source, cursorToStore());
    }
  } catch (const robotfile::RobotFileError& e) {
    reportWriteFailure(e.problem());
    return false;
  }
  return true;
}

bool DraftingBoard::findInstruction() {
  for (;;) {
    host::InputBox ask;
    ask.prompt = "Please enter the instruction number to search for (0 to 4999):";
    ask.title = "Find Instruction";
    const std::optional<std::string> answer = prompter_.input(ask);
    // An empty answer counts as cancelling, without the retry question.
    if (!answer || answer->empty()) return false;

    const std::size_t first = answer->find_first_not_of(" \t");
    const std::size_t last = answer->find_last_not_of(" \t");
    std::optional<std::int64_t> number;
    // An answer of blanks alone leaves number empty and so leads to the retry question.
    if (first != std::string::npos) number = lang::numericTokenValue(answer->substr(first, last - first + 1));
    // The range check also makes the cast to int below lossless; the number is used as typed,
    // without the constructor's offset of one.
    if (number && *number >= 0 && *number <= 32767) {
      const lang::SourceRange r = lang::LocateInstruction(box_.text, static_cast<int>(*number));
      box_.select(r.start, r.length);
      return true;
    }

    host::MessageBox retry;
    retry.text = "The instruction number you specified (" + *answer + ") doesn't seem to exist." + kCr +
                 "Instruction numbers ranges from 0 to 4999 at most." + kCr + kCr + "Retry?";
    retry.title = "Can't find instruction";
    retry.buttons = host::Buttons::RetryCancel;
    retry.defaultButton = host::Answer::Retry;
    if (prompter_.message(retry) != host::Answer::Retry) return false;
  }
}

bool DraftingBoard::toggleRecompileLock() {
  const bool locking = !recompileLock_;
  try {
    robotfile::writeRecompileLock(file_, locking);
  } catch (const robotfile::RobotFileError& e) {
    reportWriteFailure(e.problem());
    return recompileLock_;
  }
  // Changed only after the write succeeded, so the check mark and the file agree when it fails.
  recompileLock_ = locking;
  return recompileLock_;
}

bool DraftingBoard::toggleAutoCompile() {
  preferences_.setAutoCompile(!preferences_.autoCompile());
  // Read back from the preferences, so the check mark shows what they now hold.
  return preferences_.autoCompile();
}

bool DraftingBoard::togglePrintLineNumbers() {
  preferences_.setPrintLineNumbers(!preferences_.printLineNumbers());
  return preferences_.printLineNumbers();
}

bool DraftingBoard::toggleResetCursorPosition() {
  preferences_.setResetCursorPosition(!preferences_.resetCursorPosition());
  return preferences_.resetCursorPosition();
}

BoardGeometry DraftingBoard::windowResized(WindowState state, const ScreenFacts& screen) {
  if (const auto maximised = maximisedPreferenceAfterResize(state, screen)) preferences_.setEditorMaximised(*maximised);
  return resizedGeometry(state, screen);
}

}  // namespace brakmor::editor
