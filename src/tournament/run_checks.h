#pragma once
// What the set-up windows check before a tournament or a test run starts, and how the test
// window chooses the robot under test and its opponents. The checks only say whether the run
// may start; the caller starts the driver.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/program_folder.h"
#include "host/prompter.h"
#include "robotfile/robot_file.h"
#include "tournament/setup.h"

namespace brakmor::tournament {

// --- Tournament window -------------------------------------------------------------------

// "Run!": the checks in order, each refusing with its message and leaving the list and
// settings as they were. Too few robots for the Winners' Circle asks whether to run without
// it (Yes unchecks it). An existing results file is replaced only when the player agrees
// (when asking is on). While `logBeingWritten` no tournament starts. True when the
// tournament (team or solo, by the layout) may start.
bool checkTournamentRun(TournamentSetup& setup, bool logBeingWritten, host::Prompter& prompter);

// --- Test window -------------------------------------------------------------------------

// "Run": nothing at all without a robot under test or opponents; otherwise as above.
bool checkTestRun(const TestSetup& setup, bool logBeingWritten, host::Prompter& prompter);

// Where a test run of `robotName` writes its results: "Test Results -<name>.txt" in the
// program folder.
std::filesystem::path testResultsPath(const host::ProgramFolder& program, std::string_view robotName);

// The line that says who is tested.
std::string whoIsTested(const TestSetup& setup);

// The picture of the robot under test: its icon 0, or the default icon file without one.
struct RobotUnderTestPicture {
  std::optional<robotfile::Bytes> icon;
  std::filesystem::path defaultIconFile;
};

// "Choose for testing" on the selected file of the folder. In the Teams kind only a master
// can be chosen (the help says so otherwise). A file that cannot be read is refused and
// leaves no robot chosen. The picture to show when a robot was chosen; nothing otherwise
// (the window then shows what the setup says).
std::optional<RobotUnderTestPicture> chooseRobotUnderTest(TestSetup& setup, const std::optional<std::string>& selectedFile,
                                                          const host::ProgramFolder& program, host::Prompter& prompter);

// "Choose for opponent": the selected file's name, unchecked, duplicates allowed.
void addOpponent(TestSetup& setup, const std::optional<std::string>& selectedFile);

// "Remove Robot" (or a double-click in the list): the opponent listed at `row`. Nothing in
// the Teams kind, where teams leave whole, nor for a row that lists none.
void removeOpponent(TestSetup& setup, int row);
// "Remove All".
inline void removeAllOpponents(TestSetup& setup) { setup.opponents.clear(); }

// "Choose all as opponents": every robot file of the folder but the robot under test; in the
// Teams kind every master but the one under test with its servants, unchecked. False when a
// team's tag or servant failed and the list was emptied.
bool chooseAllAsOpponents(TestSetup& setup, host::Prompter& prompter);

}  // namespace brakmor::tournament
