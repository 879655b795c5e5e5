// brakmor: the game. The title picture, then the arena window with the robot named on the
// command line (if any) in slot 1, and the battle record given with --replay FILE playing.

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <iostream>
#include <optional>

#include "app/arena_model.h"
#include "app/startup.h"
#include "host/version.h"
#include "ui/arena_window.h"
#include "ui/qt_prompter.h"
#include "ui/qt_sound_port.h"
#include "ui/startup_window.h"

// The order of the locals matters: they are destroyed in reverse, so the windows go before the
// sound, the model and the prompter they were built on, and the application object goes last.
int main(int argc, char* argv[]) {
  using namespace brakmor;
  QApplication application(argc, argv);
  QApplication::setApplicationName("Brakmor 5");
  QApplication::setApplicationVersion(host::kVersion);

  QCommandLineParser parser;
  parser.setApplicationDescription("Brakmor 5: write robots, then watch them fight in the arena.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption replayOption("replay", "Play the battle record FILE (bkr battle --trace FILE) at once.",
                                        "FILE");
  parser.addOption(replayOption);
  parser.addPositionalArgument("robots", "Robot files (.BKR) for the slots 1, 2, ... of the arena.", "[ROBOT...]");
  parser.process(application);  // --help, --version and mistakes end the program here

  std::vector<std::string> arguments;
  for (const QString& robot : parser.positionalArguments()) arguments.push_back(robot.toStdString());
  std::optional<std::string> replay;
  if (parser.isSet(replayOption)) replay = parser.value(replayOption).toStdString();

  ui::QtPrompter prompter;
  const host::ProgramFolder folder = host::ProgramFolder::ofRunningProgram();
  // The folders are prepared before the model is built on them. A failure does not end the
  // program: it is printed here and shown to the player once the arena is open.
  const std::optional<std::string> folderProblem = host::prepareUserFolders(folder);
  if (folderProblem) std::cerr << "brakmor: " << *folderProblem << "\n";
  app::ArenaModel model(prompter, folder);
  // A preferences error is printed only when the folders were fine, since a folder problem has
  // already been reported.
  if (!folderProblem && !model.preferences().error().empty())
    std::cerr << "brakmor: preferences kept for this run only: " << model.preferences().error() << "\n";
  const app::StandardSounds standard = app::loadStandardSounds(model.folder(), std::cerr);
  ui::QtSoundPort sound;

  ui::ArenaWindow arena(model, sound, standard);
  // The model needs the prompter before a window exists, so the parent is set only now.
  prompter.setParent(&arena);

  const QImage title(QString::fromStdString(model.folder().miscdata("Title.bmp").string()));
  // A missing title picture is only reported; the startup window is still made, with a null image.
  if (title.isNull()) std::cerr << "brakmor: missing or broken picture " << model.folder().miscdata("Title.bmp").string() << "\n";
  ui::StartupWindow startup(title, model.resolutionChanged());
  // Runs inside exec, while the locals captured by reference are still alive. The arena is shown
  // before the model starts, so that it is already on screen for the notices that follow.
  startup.onClosed = [&] {
    if (model.preferences().arenaMaximised())
      arena.showMaximized();
    else
      arena.show();
    // The refresh must follow the start, or the arena would not show what the start changed.
    model.start(arguments);
    arena.refresh();
    if (!sound.deviceAvailable())
      arena.showNotice(
          "No sound output was found on this machine: battles and the Recording Studio play "
          "without sound.");
    if (folderProblem)
      prompter.message({*folderProblem, "Brakmor 5", host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
    // The record opens last, on an arena that has been started and refreshed.
    if (replay) arena.openBattleRecord(std::filesystem::path(*replay));
  };
  startup.show();
  return QApplication::exec();
}
