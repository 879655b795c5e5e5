// bkr: the command-line tool of Brakmor 5.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>

#include "cli/demo_battle.h"

int main(int argc, char** argv) {
  CLI::App app{"bkr - create, inspect and fight Brakmor 5 robots from the terminal"};
  app.require_subcommand(1);

  std::uint64_t seed = 1;
  CLI::App* demo = app.add_subcommand("demo", "Play a demonstration battle headless and report it");
  demo->add_option("--seed", seed, "Seed of the battle's random numbers")->capture_default_str();

  CLI11_PARSE(app, argc, argv);

  if (*demo) return brakmor::cli::runDemoBattle(seed, std::cout);
  return 0;
}
