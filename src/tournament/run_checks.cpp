/*
 * Decides whether a tournament or test run may start, and fills the test set-up as the user picks
 * robots. The two checks stop at the first refusal and leave the question about replacing a
 * results file to the end, so it is put only to a run that could otherwise start. The choosing
 * functions change the caller's set-up directly. chooseAllAsOpponents leaves out the robot under
 * test set at that moment, so that robot has to be chosen first.
 */
#include "tournament/run_checks.h"

#include <system_error>

#include "tournament/admission.h"
#include "tournament/robot_folder.h"
#include "tournament/team_tag.h"

namespace brakmor::tournament {

namespace fs = std::filesystem;
using host::Answer;
using host::Buttons;
using host::Icon;

namespace {

constexpr const char* kCantRun = "Can't run tournanent";

void tell(host::Prompter& prompter, std::string text, std::string title, Icon icon = Icon::None) {
  prompter.message({std::move(text), std::move(title), Buttons::Ok, Answer::Ok, icon});
}

// Just a Yes counts as consent; whatever else the prompter returns is a no.
bool ask(host::Prompter& prompter, std::string text, std::string title) {
  return prompter.message({std::move(text), std::move(title), Buttons::YesNo, Answer::Yes, Icon::None}) == Answer::Yes;
}

// An earlier run's log must be finished before another run starts.
bool refuseWhileLogging(bool logBeingWritten, host::Prompter& prompter) {
  if (logBeingWritten) {
    tell(prompter,
         "You can not run a tournament while a log is being printed. Please cancel the printing of the log before "
         "running a new tournament.",
         "Tournament Log");
  }
  return logBeingWritten;
}

// True unless an existing results file must not be replaced.
bool mayReplace(const fs::path& resultsPath, bool askBeforeOverwriting, host::Prompter& prompter) {
  std::error_code ec;
  // The disk is looked at only when asking is wanted and a path is set. An error while looking
  // counts as no file there, so no question is put.
  if (!askBeforeOverwriting || resultsPath.empty() || !fs::exists(resultsPath, ec)) return true;
  std::string text = "A file with the name ";
  text += resultsPath.string();
  text += " already exits.\rDo you want to replace it?";
  return ask(prompter, std::move(text), "Save Tournament Results");
}

}  // namespace

bool checkTournamentRun(TournamentSetup& setup, bool logBeingWritten, host::Prompter& prompter) {
  if (refuseWhileLogging(logBeingWritten, prompter)) return false;
  const std::size_t listed = setup.robots.size();
  if (setup.teamLayout) {
    // Six listed robots are taken as two teams, so three to a team. This layout returns before the
    // duel, group and Winners' Circle settings are looked at.
    if (listed < 6) {
      tell(prompter, "You need at least to choose at least 2 teams to run a tournament.", kCantRun);
      return false;
    }
    return mayReplace(setup.resultsPath, setup.askBeforeOverwriting, prompter);
  }
  if (setup.duels == 0 && setup.groups == 0) {
    tell(prompter, "You need at least 1 duel round per robot or 1 groupround per robot to run a tournament.", kCantRun);
    return false;
  }
  if (listed < 2) {
    tell(prompter, "You need at least to choose at least 2 robots to run a tournament.", kCantRun);
    return false;
  }
  if (setup.groups != 0 && listed < 6) {
    tell(prompter, "You need at least to choose at least 6 robots to run a tournament with grouprounds.", kCantRun);
    return false;
  }
  // Reached with too few robots for the circle but enough for the rest: six robots with group
  // rounds pass the test above and still get this question. A no stops the run.
  if (setup.winnersCircle && listed < 7) {
    if (!ask(prompter,
             "You must have at least 7 robots to run a tournament with a Winner Circle\rDo you want to run without "
             "Winners Circle?",
             "Can't run with Winner Cirle"))
      return false;
    // Changes the caller's set-up, and stays changed even if the user then declines to replace the
    // results file.
    setup.winnersCircle = false;
  }
  return mayReplace(setup.resultsPath, setup.askBeforeOverwriting, prompter);
}

bool checkTestRun(const TestSetup& setup, bool logBeingWritten, host::Prompter& prompter) {
  // Refuses without a message, unlike the other refusals here.
  if (setup.robotUnderTest.empty() || setup.opponents.empty()) return false;
  if (refuseWhileLogging(logBeingWritten, prompter)) return false;
  // A team test needs no minimum of opponents here and puts no question about a results file.
  if (setup.teams) return true;
  // Five opponents and the robot under test make the six robots that checkTournamentRun asks for
  // with group rounds.
  if (setup.groups != 0 && setup.opponents.size() < 5) {
    tell(prompter, "You need to choose at least 5 opponents if you want to test you robot in grouprounds.",
         "Can't run testing");
    return false;
  }
  return mayReplace(setup.resultsPath, setup.askBeforeOverwriting, prompter);
}

// The name follows the hyphen directly: "Rex" gives "Test Results -Rex.txt" in the program's
// folder.
fs::path testResultsPath(const host::ProgramFolder& program, std::string_view robotName) {
  std::string file = "Test Results -";
  file += robotName;
  file += ".txt";
  return program.file(file);
}

std::string whoIsTested(const TestSetup& setup) {
  if (setup.robotUnderTest.empty()) return "No Robot is choosed for testing";
  std::string text = "The Robot ";
  text += robotfile::robotNameOf(setup.robotUnderTest);
  text += " is choosed for testing";
  return text;
}

std::optional<RobotUnderTestPicture> chooseRobotUnderTest(TestSetup& setup, const std::optional<std::string>& selectedFile,
                                                          const host::ProgramFolder& program, host::Prompter& prompter) {
  if (!selectedFile) return std::nullopt;
  const fs::path file = setup.folder / *selectedFile;
  const std::string name = robotfile::robotNameOf(file);

  // The team checks run before any field of the set-up is written, so a file refused here leaves
  // the earlier choice as it was.
  if (setup.teams) {
    TeamTag tag;
    try {
      tag = readTeamTag(file);
    } catch (const robotfile::RobotFileError&) {
      tell(prompter, tagHelpText(name), kTeamTagTitle, Icon::Warning);
      return std::nullopt;
    }
    if (!tag.isMaster()) {
      tell(prompter, testTeamHelpText(), "Test Team", Icon::Information);
      return std::nullopt;
    }
  }

  // From here on the earlier choice is replaced, before the file itself has been read.
  setup.robotUnderTest = file;
  setup.resultsPath = testResultsPath(program, name);
  try {
    return RobotUnderTestPicture{robotfile::readRobotFile(file).icons[0], program.miscdata("1#0.ico")};
  } catch (const robotfile::RobotFileError&) {
    std::string text = "The robot '";
    text += name;
    text += "' seems to be broken, and cannot be tested.";
    tell(prompter, std::move(text), "Test Robot", Icon::Error);
    // The earlier choice is already gone, so the set-up ends with no robot under test, and
    // checkTestRun refuses until another is chosen.
    setup.robotUnderTest.clear();
    return std::nullopt;
  }
}

// Appends without looking for duplicates, so a robot added twice is listed twice. Without a
// selection nothing happens.
void addOpponent(TestSetup& setup, const std::optional<std::string>& selectedFile) {
  if (selectedFile) setup.opponents.push_back(robotfile::robotNameOf(*selectedFile));
}

void removeOpponent(TestSetup& setup, int row) {
  // The row is tested against both ends before it is used as an iterator offset; a row of -1 or
  // one past the end changes nothing, nor does any row in a team test.
  if (setup.teams || row < 0 || row >= static_cast<int>(setup.opponents.size())) return;
  setup.opponents.erase(setup.opponents.begin() + row);
}

bool chooseAllAsOpponents(TestSetup& setup, host::Prompter& prompter) {
  if (setup.teams) {
    // The callback keeps just the name it is handed and appends it to the list that is also passed
    // to addTeams, so the list grows while addTeams runs.
    return addTeams(
        setup.folder, setup.opponents, prompter,
        [&](const fs::path&, const std::string& name, PointsLimit) {
          setup.opponents.push_back(name);
          return true;
        },
        setup.robotUnderTest);
  }
  // A broken file is left out with a message, as the tournament's folder does it.
  for (const fs::path& file : robotFilesIn(setup.folder))
    if (!sameRobotFile(file, setup.robotUnderTest) && loadsOrIsReported(file, prompter))
      setup.opponents.push_back(robotfile::robotNameOf(file));
  // For single robots the answer is true even when files were left out or the folder held none.
  // Names are added behind those already listed, and the robot under test is skipped before any
  // attempt to load it.
  return true;
}

}  // namespace brakmor::tournament
