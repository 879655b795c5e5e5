// bkr: the command-line tool of Brakmor 5.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <exception>
#include <iostream>

#include "cli/battle_command.h"
#include "cli/demo_battle.h"
#include "cli/robot_commands.h"
#include "cli/robot_loading.h"

using namespace brakmor;

int main(int argc, char** argv) {
  CLI::App app{"bkr - create, inspect and fight Brakmor 5 robots from the terminal"};
  app.require_subcommand(1);

  std::uint64_t demoSeed = 1;
  CLI::App* demo = app.add_subcommand("demo", "Play a demonstration battle of built-in robots");
  demo->add_option("--seed", demoSeed, "Seed of the battle's random numbers")->capture_default_str();

  cli::BattleOptions battle;
  std::vector<std::string> robotFiles;
  std::uint64_t seed = 0;
  std::string positions, teams;
  CLI::App* battleCommand =
      app.add_subcommand("battle", "Play headless battles of one to six robot files");
  battleCommand->add_option("robots", robotFiles, "Robot files (.BKR), one to six")
      ->required()
      ->check(CLI::ExistingFile);
  auto* seedOption = battleCommand->add_option("--seed", seed, "Seed of the random numbers (default: the clock)");
  battleCommand->add_option("--positions", positions, "Fixed start positions X,Y,X,Y,... one pair per robot");
  battleCommand->add_flag("--no-limit", battle.noLimit, "No 1500-chronon limit");
  battleCommand->add_flag("--legacy-scoring", battle.legacyScoring, "Score by the legacy rules");
  battleCommand->add_flag("--disallow-move-and-shoot", battle.disallowMoveAndShoot,
                          "A robot may not move and shoot in one chronon");
  battleCommand->add_flag("--allow-overload", battle.allowOverload, "Energy may fall below -200");
  battleCommand->add_option("--teams", teams, "Teams 0..3 (0 none), one per robot: 1,1,2,2");
  battleCommand->add_option("--repeat", battle.repeat, "Battles in a row, keeping totals and histories")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  battleCommand->add_flag("--json", battle.json, "Print the results as one JSON document");
  battleCommand->add_option("--trace", battle.traceFile, "Write every chronon as JSON Lines to this file");

  cli::NewRobotOptions newOptions;
  std::string newFile, newSource;
  CLI::App* newCommand = app.add_subcommand("new", "Create a robot file from the template and compile its source");
  newCommand->add_option("file", newFile, "The robot file to create (.BKR)")->required();
  newCommand->add_option("--source", newSource, "Source text file (default: the template's text)")
      ->check(CLI::ExistingFile);
  newCommand->add_option("--hardware", newOptions.hardware,
                         "Hardware as key=value,...: energy, damage, shield, speed, bullets, turret, "
                         "missiles, tacnukes, hellbores, mines, stunners, drones, lasers, probes");
  newCommand->add_flag("--blank", newOptions.blank, "Start from an empty robot instead of the template");
  newCommand->add_flag("--force", newOptions.force, "Replace an existing file");

  std::string compileFile, compileSource;
  CLI::App* compileCommand = app.add_subcommand("compile", "Compile a robot's stored (or a given) source");
  compileCommand->add_option("file", compileFile, "The robot file (.BKR)")->required()->check(CLI::ExistingFile);
  compileCommand->add_option("--source", compileSource, "Source text file to compile and store instead")
      ->check(CLI::ExistingFile);

  std::string infoFile;
  CLI::App* infoCommand = app.add_subcommand("info", "Show a robot's hardware, points, class and sizes");
  infoCommand->add_option("file", infoFile, "The robot file (.BKR)")->required()->check(CLI::ExistingFile);

  std::string disasmFile;
  CLI::App* disasmCommand = app.add_subcommand("disasm", "List a robot's machine code as numbered tokens");
  disasmCommand->add_option("file", disasmFile, "The robot file (.BKR)")->required()->check(CLI::ExistingFile);

  CLI11_PARSE(app, argc, argv);

  try {
    if (*demo) return cli::runDemoBattle(demoSeed, std::cout);
    if (*newCommand) {
      if (!newSource.empty()) newOptions.source = newSource;
      return cli::newRobot(newFile, newOptions, std::cout, std::cerr);
    }
    if (*compileCommand) {
      std::optional<std::filesystem::path> source;
      if (!compileSource.empty()) source = compileSource;
      return cli::compileRobot(compileFile, source, std::cout, std::cerr);
    }
    if (*infoCommand) return cli::robotInfo(infoFile, std::cout);
    if (*disasmCommand) return cli::disassemble(disasmFile, std::cout);
    if (*battleCommand) {
      if (robotFiles.size() > 6) throw std::invalid_argument("a battle takes one to six robots");
      if (*seedOption) battle.seed = seed;
      if (!positions.empty()) battle.positions = cli::parsePositions(positions);
      if (!teams.empty()) battle.teams = cli::parseTeams(teams);
      std::vector<vm::RobotEntry> robots;
      for (const std::string& file : robotFiles) robots.push_back(cli::loadRobot(file));
      return cli::runBattles(std::move(robots), battle, std::cout, std::cerr);
    }
  } catch (const std::exception& e) {
    std::cerr << "bkr: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
