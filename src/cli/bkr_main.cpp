// bkr: the command-line tool of Brakmor 5.

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "cli/battle_command.h"
#include "cli/demo_battle.h"
#include "cli/merge_command.h"
#include "cli/robot_commands.h"
#include "cli/rule_class_names.h"
#include "cli/shard_command.h"
#include "cli/tournament_command.h"
#include "host/file_digest.h"
#include "host/robot_entry.h"
#include "lsp/server.h"
#include "record/battle_record.h"
#include "record/battle_render.h"
#include "record/battle_verifier.h"

using namespace brakmor;

namespace {

// A seed is a decimal whole number from 0 to 2^64 - 1; anything else is refused rather than
// folded into that range.
const CLI::Validator kSeed(
    [](std::string& text) -> std::string {
      // The parsed number serves only as a test and is thrown away; the option converts the text
      // itself once the check has passed. from_chars takes no leading space or plus sign, and no
      // minus sign for an unsigned type, so -1 fails instead of wrapping to 2^64 - 1.
      std::uint64_t value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      // Three ways to fail: no text, a number that does not fit (18446744073709551616 sets error),
      // and text left over. For 12x the parse gives 12 without an error but end points at the x,
      // so only the last test catches it.
      if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return "a seed is a whole number from 0 to 18446744073709551615: " + text;
      return {};
    },
    "SEED");

// A points limit is a number from 0 up, as the set-up window's box takes it.
const CLI::Validator kPoints(
    [](std::string& text) -> std::string {
      double value = 0;
      // from_chars for double also reads inf and nan, hence the finite test below: nan < 0 is
      // false, so the sign test alone would let nan through. 1e3 is accepted as 1000, and 1e999
      // fails as out of range.
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
          value < 0)
        return "a points limit is a number from 0 up: " + text;
      return {};
    },
    "POINTS");

// A subcommand as registered: its node in the parser, and what running it does once the
// command line has been read. Each registration keeps its options in state the run shares.
struct Subcommand {
  // Owned by the parent CLI::App, which must outlive this pointer. It converts to true once the
  // parser has met the subcommand.
  CLI::App* command;
  // Returns the process exit code, or throws; main turns an exception into a message and code 1.
  std::function<int()> run;
};

// CLI11 keeps a reference to the variable an option fills, and the parse happens after this
// function has returned. The shared pointer captured by the lambda keeps that variable alive until
// then; a plain local would dangle. The other registrations with options follow the same pattern.
Subcommand registerDemo(CLI::App& app) {
  auto seed = std::make_shared<std::uint64_t>(1);
  CLI::App* demo = app.add_subcommand("demo", "Play a demonstration battle of built-in robots");
  demo->add_option("--seed", *seed, "Seed of the battle's random numbers")->check(kSeed)->capture_default_str();
  return {demo, [seed] { return cli::runDemoBattle(*seed, std::cout); }};
}

// The parser fills State, and the run then converts what the parser leaves as text: positions and
// teams into lists, and each file into a robot entry, its icons and, for a trace, its digest.
Subcommand registerBattle(CLI::App& app) {
  struct State {
    cli::BattleOptions battle;
    std::vector<std::string> robotFiles;
    std::uint64_t seed = 0;
    std::string positions, teams;
  };
  auto s = std::make_shared<State>();
  CLI::App* battleCommand = app.add_subcommand("battle", "Play headless battles of one to six robot files");
  battleCommand->add_option("robots", s->robotFiles, "Robot files (.BKR), one to six")
      ->required()
      ->check(CLI::ExistingFile);
  // The handle is kept because the value alone cannot show whether the option was given: --seed 0
  // and no --seed both leave seed at 0.
  auto* seedOption =
      battleCommand->add_option("--seed", s->seed, "Seed of the random numbers (default: the clock)")->check(kSeed);
  battleCommand->add_option("--positions", s->positions, "Fixed start positions X,Y,X,Y,... one pair per robot");
  battleCommand->add_flag("--no-limit", s->battle.noLimit, "No 1500-chronon limit");
  battleCommand->add_flag("--legacy-scoring", s->battle.legacyScoring, "Score by the legacy rules");
  battleCommand->add_flag("--disallow-move-and-shoot", s->battle.disallowMoveAndShoot,
                          "A robot may not move and shoot in one chronon");
  battleCommand->add_flag("--allow-overload", s->battle.allowOverload, "Energy may fall below -200");
  battleCommand->add_option("--teams", s->teams, "Teams 0..3 (0 none), one per robot: 1,1,2,2");
  battleCommand->add_option("--repeat", s->battle.repeat, "Battles in a row, keeping totals and histories")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  battleCommand->add_flag("--json", s->battle.json, "Print the results as one JSON document");
  battleCommand->add_option("--trace", s->battle.traceFile, "Write every chronon as JSON Lines to this file");
  return {battleCommand, [s, seedOption] {
            if (s->robotFiles.size() > 6) throw std::invalid_argument("a battle takes one to six robots");
            if (*seedOption) s->battle.seed = s->seed;
            if (!s->positions.empty()) s->battle.positions = cli::parsePositions(s->positions);
            if (!s->teams.empty()) s->battle.teams = cli::parseTeams(s->teams);
            std::vector<vm::RobotEntry> robots;
            for (const std::string& file : s->robotFiles) {
              // All the files are read before the battle starts, so one that throws here stops the
              // run with nothing played. robots, icons and, with a trace, files grow by one entry
              // per pass and so share their index.
              const robotfile::RobotFile robot = robotfile::readRobotFile(file);
              robots.push_back(host::robotEntry(robot, robotfile::robotNameOf(file)));
              // A battle record carries the pictures the robots show.
              auto& icons = s->battle.icons.emplace_back();
              // A picture the file lacks leaves its entry as it was created, which stands for the
              // slot's default.
              for (std::size_t i = 0; i < icons.size(); ++i)
                if (robot.icons[i]) icons[i] = *robot.icons[i];
              // Names and digests are needed only for a trace, so no file is hashed without one.
              // The name is stored without its folder, since bkr verify looks beside the record
              // unless it is given paths.
              if (!s->battle.traceFile.empty())
                s->battle.files.push_back({std::filesystem::path(file).filename().string(), host::fileSha256(file)});
            }
            // Results and messages go to different streams, so that --json output can be piped
            // without runtime errors or PRINT values in it.
            return cli::runBattles(std::move(robots), s->battle, std::cout, std::cerr);
          }};
}

// Ends with 0 when the replay matches and with 1 both for an unusable record and for a mismatch.
// The stream tells the two apart: standard error for the first, standard output for the second.
Subcommand registerVerify(CLI::App& app) {
  struct State {
    std::string record;
    std::vector<std::string> robotFiles;
  };
  auto s = std::make_shared<State>();
  CLI::App* verifyCommand = app.add_subcommand(
      "verify", "Play a battle record's battles again without display and compare every line with the record");
  verifyCommand->add_option("record", s->record, "The battle record (JSON Lines, from bkr battle --trace)")
      ->required()
      ->check(CLI::ExistingFile);
  verifyCommand
      ->add_option("robots", s->robotFiles,
                   "Robot files (.BKR) that fought (default: the files the record names, beside it)")
      ->check(CLI::ExistingFile);
  return {verifyCommand, [s] {
            std::vector<std::filesystem::path> robots(s->robotFiles.begin(), s->robotFiles.end());
            try {
              // The callback ignores its first argument. Each line is flushed at once, so progress
              // shows even through a pipe, and lines already printed stay when a later failure is
              // thrown.
              record::verifyBattleRecordFile(s->record, robots, [](int, int chronons) {
                std::cout << "verified: " << chronons << " chronons, identical\n" << std::flush;
              });
            } catch (const record::BattleRecordError& e) {
              std::cerr << "bkr: " << s->record << ": " << e.what() << "\n";
              return 1;
            } catch (const record::RecordNotVerified& e) {
              // The verdict, like "verified": on the standard output.
              std::cout << e.what() << "\n";
              return 1;
            }
            return 0;
          }};
}

// from, to and chronon are plain numbers for the parser to fill; the run copies each into the
// optional in options only when it was given, so that an explicit 0 differs from a missing option.
Subcommand registerRender(CLI::App& app) {
  struct State {
    std::string record, out, size;
    record::RenderOptions options;
    int from = 0, to = 0, chronon = 0;
  };
  auto s = std::make_shared<State>();
  CLI::App* renderCommand = app.add_subcommand(
      "render", "Turn a battle record into a video (.mp4, .webm), an animated picture (.gif) or one picture (.png)");
  renderCommand->add_option("record", s->record, "The battle record (JSON Lines)")->required()->check(CLI::ExistingFile);
  renderCommand->add_option("out", s->out, "The file to write; its extension chooses the format")->required();
  renderCommand->add_option("--scale", s->options.scale, "Pixels per arena unit, 1 to 4")
      ->check(CLI::Range(1, 4))
      ->capture_default_str();
  // excludes() by name looks --scale up at once and throws if it is not registered yet, so --scale
  // must come first. The rule counts options given on the command line, so the default scale does
  // not clash with --size.
  renderCommand
      ->add_option("--size", s->size, "The frame's size as WxH, the arena fitted and centred (instead of --scale)")
      ->excludes("--scale");
  renderCommand->add_flag("--caption", s->options.caption, "A line under the arena: the chronon and the robots' names");
  renderCommand->add_option("--fps", s->options.fps, "Frames a second (70: the Normal speed)")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  auto* from = renderCommand->add_option("--from", s->from, "The first chronon shown")->check(CLI::NonNegativeNumber);
  auto* to = renderCommand->add_option("--to", s->to, "The last chronon shown")->check(CLI::NonNegativeNumber);
  renderCommand->add_option("--speed", s->options.speed, "Every Kth chronon is a frame")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  auto* chronon =
      renderCommand->add_option("--chronon", s->chronon, "The chronon a .png shows (default: the last)")->check(CLI::NonNegativeNumber);
  return {renderCommand, [s, from, to, chronon] {
            if (*from) s->options.from = s->from;
            if (*to) s->options.to = s->to;
            if (*chronon) s->options.chronon = s->chronon;
            // Refused before the record is read.
            if (!record::renderFormatOf(s->out)) {
              std::cerr << "bkr: " << s->out << ": unknown format (.mp4, .webm, .gif or .png)\n";
              return 1;
            }
            if (!s->size.empty()) {
              // Parsed straight into the optional: a text that is not a size leaves it empty, and
              // that is the failure test. Without --size it also stays empty, and the scale
              // applies.
              s->options.size = record::frameSizeOf(s->size);
              if (!s->options.size) {
                std::cerr << "bkr: --size " << s->size << ": give the width and height in pixels, like 640x360\n";
                return 1;
              }
            }

            const record::BattleRecord battle = record::readBattleRecordFile(s->record);
            bool shown = false;
            const int frames = record::renderBattleRecord(
                battle, host::ProgramFolder::ofRunningProgram(), s->out, s->options, [&](int done, int total) {
                  // Long renders say how far they are.
                  if (total >= 200 && (done % 50 == 0 || done == total)) {
                    // The carriage return redraws one line instead of adding new ones. With 240
                    // frames and a call per frame it shows 50, 100, 150, 200 and 240; a render of
                    // 199 frames shows nothing. Standard error keeps it out of the summary on
                    // standard output.
                    std::cerr << "\rrender: " << done << " of " << total << " frames" << std::flush;
                    shown = true;
                  }
                  return true;
                });
            // Ends the open progress line, which has no newline of its own, so that the next
            // output starts on a fresh line.
            if (shown) std::cerr << "\n";
            std::cout << s->out << ": " << frames << (frames == 1 ? " frame" : " frames") << "\n";
            return 0;
          }};
}

Subcommand registerNew(CLI::App& app) {
  struct State {
    cli::NewRobotOptions options;
    std::string file, source;
  };
  auto s = std::make_shared<State>();
  CLI::App* newCommand = app.add_subcommand("new", "Create a robot file from the template and compile its source");
  // No ExistingFile check here, unlike compile, since this file is the one to be created. Whether
  // an existing one may be replaced is left to newRobot through options.force.
  newCommand->add_option("file", s->file, "The robot file to create (.BKR)")->required();
  newCommand->add_option("--source", s->source, "Source text file (default: the template's text)")
      ->check(CLI::ExistingFile);
  newCommand->add_option("--hardware", s->options.hardware,
                         "Hardware as key=value,...: energy, damage, shield, speed, bullets, turret, "
                         "missiles, tacnukes, hellbores, mines, stunners, drones, lasers, probes");
  newCommand->add_flag("--blank", s->options.blank, "Start from an empty robot instead of the template");
  newCommand->add_flag("--force", s->options.force, "Replace an existing file");
  return {newCommand, [s] {
            if (!s->source.empty()) s->options.source = s->source;
            return cli::newRobot(s->file, s->options, std::cout, std::cerr);
          }};
}

Subcommand registerCompile(CLI::App& app) {
  struct State {
    std::string file, source;
  };
  auto s = std::make_shared<State>();
  CLI::App* compileCommand = app.add_subcommand("compile", "Compile a robot's stored (or a given) source");
  compileCommand->add_option("file", s->file, "The robot file (.BKR)")->required()->check(CLI::ExistingFile);
  compileCommand->add_option("--source", s->source, "Source text file to compile and store instead")
      ->check(CLI::ExistingFile);
  return {compileCommand, [s] {
            std::optional<std::filesystem::path> source;
            if (!s->source.empty()) source = s->source;
            return cli::compileRobot(s->file, source, std::cout, std::cerr);
          }};
}

Subcommand registerInfo(CLI::App& app) {
  auto file = std::make_shared<std::string>();
  CLI::App* infoCommand = app.add_subcommand("info", "Show a robot's hardware, points, class and sizes");
  infoCommand->add_option("file", *file, "The robot file (.BKR)")->required()->check(CLI::ExistingFile);
  return {infoCommand, [file] { return cli::robotInfo(*file, std::cout); }};
}

Subcommand registerDisasm(CLI::App& app) {
  auto file = std::make_shared<std::string>();
  CLI::App* disasmCommand = app.add_subcommand("disasm", "List a robot's machine code as numbered tokens");
  disasmCommand->add_option("file", *file, "The robot file (.BKR)")->required()->check(CLI::ExistingFile);
  return {disasmCommand, [file] { return cli::disassemble(*file, std::cout); }};
}

Subcommand registerTournament(CLI::App& app) {
  struct State {
    cli::TournamentCommand tourney;
    std::uint64_t seed = 0;
    // Two flags make three cases: yes, no, and neither, where the rule class decides. One bool
    // could not hold the third.
    bool winnersCircle = false, noWinnersCircle = false;
    std::string shard;
  };
  auto s = std::make_shared<State>();
  // Refers to the object on the heap, not to the local pointer, so the options bound through it
  // stay valid after this function returns.
  cli::TournamentCommand& tourney = s->tourney;
  CLI::App* tournamentCommand = app.add_subcommand(
      "tournament", "Run an unattended tournament of robot files: duels, groups and the Winners' Circle");
  auto* tournamentRobots =
      tournamentCommand->add_option("robots", tourney.robotFiles, "Robot files (.BKR) from one folder")
          ->check(CLI::ExistingFile);
  auto* tournamentFolder = tournamentCommand->add_option("--folder", tourney.folder, "Every robot file of this folder")
                               ->check(CLI::ExistingDirectory);
  tournamentRobots->excludes(tournamentFolder);
  tournamentCommand->add_option("--duels", tourney.duels, "Battles per pairing in the duel phase")
      ->check(CLI::Range(0, 32767))
      ->capture_default_str();
  tournamentCommand->add_option("--groups", tourney.groups, "Group rounds (each robot's share of six-robot groups)")
      ->check(CLI::Range(0, 32767))
      ->capture_default_str();
  auto* withCircle = tournamentCommand->add_flag(
      "--winners-circle", s->winnersCircle, "Play the Winners' Circle of the six best (default: as the class sets it)");
  tournamentCommand->add_flag("--no-winners-circle", s->noWinnersCircle, "Leave the Winners' Circle out")
      ->excludes(withCircle);
  tournamentCommand->add_option("--class", tourney.ruleClass, "Rule class")
      ->check(CLI::IsMember(cli::ruleClassNames()))
      ->capture_default_str();
  tournamentCommand->add_flag("--legacy-scoring", tourney.legacyScoring, "Score by the legacy rules");
  tournamentCommand->add_flag("--allow-move-and-shoot", tourney.allowMoveAndShoot,
                              "Robots may move and shoot in one chronon");
  tournamentCommand->add_flag("--allow-overload", tourney.allowOverload, "Energy may fall below -200");
  tournamentCommand->add_flag("--no-lasers", tourney.noLasers, "Robots with lasers are not admitted");
  tournamentCommand->add_flag("--allow-drones", tourney.allowDrones, "Robots with drones are admitted");
  tournamentCommand->add_flag("--no-hardware-limit", tourney.noHardwareLimit, "Skip the hardware checks");
  tournamentCommand->add_option("--points", tourney.points, "Allowed hardware points (masters in a team tournament)")
      ->check(kPoints);
  tournamentCommand->add_option("--servant-points", tourney.servantPoints, "Allowed hardware points of team servants")
      ->check(kPoints);
  tournamentCommand->add_flag("--admit-anyway", tourney.admitAnyway, "Robots that break the rules compete anyway");
  tournamentCommand->add_flag("--log", tourney.log, "Write TournamentLog.txt beside the results: every battle");
  tournamentCommand->add_option("--results", tourney.results,
                                "Results file (default: \"Tournament Results.txt\" in the program folder, or the current folder for an installed bkr)");
  auto* tournamentSeedOption =
      tournamentCommand->add_option("--seed", s->seed, "Seed of the random numbers (default: the clock)")->check(kSeed);
  tournamentCommand->add_option("--jobs", tourney.jobs, "Threads (default 0: every core)")
      ->check(CLI::NonNegativeNumber);
  auto* shardOption = tournamentCommand->add_option(
      "--shard", s->shard, "Play only shard I of N (I/N) of the duels and groups, for `bkr merge`; needs --seed");
  auto* partOption = tournamentCommand->add_option("--out", tourney.part, "The shard's shard file (JSON)");
  auto* keyOption = tournamentCommand->add_option(
      "--key", tourney.key, "Sign the shard file with HMAC-SHA256 under the secret in this file (mode 600)");
  // A shard needs a place to write and a fixed seed: shards are played in separate runs, and seeds
  // taken from the clock would differ between them, so their parts would not belong to one
  // tournament.
  shardOption->needs(partOption)->needs(tournamentSeedOption);
  // needs() works one way only, so the reverse is stated too: --out and --key are refused without
  // --shard. --key itself stays optional for a shard.
  partOption->needs(shardOption);
  keyOption->needs(shardOption);
  return {tournamentCommand, [s, tournamentSeedOption, shardOption] {
            cli::TournamentCommand& tourney = s->tourney;
            if (*tournamentSeedOption) tourney.seed = s->seed;
            // With --no-winners-circle, the other flag is false and that is what gets stored; with
            // --winners-circle it is true. With neither, nothing is assigned and the rule class's
            // setting holds. The parser has already refused both together.
            if (s->winnersCircle || s->noWinnersCircle) tourney.winnersCircle = s->winnersCircle;
            if (*shardOption) tourney.shard = cli::parseShard(s->shard);
            // Neither source is required() because either will do. The exclusion between them
            // rules out both; this rules out none.
            if (tourney.robotFiles.empty() && tourney.folder.empty())
              throw std::invalid_argument("name the robot files or a --folder");
            return cli::runTournamentCommand(tourney, std::cout, std::cerr);
          }};
}

Subcommand registerMerge(CLI::App& app) {
  auto merge = std::make_shared<cli::MergeCommand>();
  CLI::App* mergeCommand =
      app.add_subcommand("merge",
                         "Merge the shard files of a tournament played in shards into its results and log (plays the "
                         "Winners' Circle)");
  mergeCommand->add_option("parts", merge->parts, "Every shard's shard file, once")
      ->required()
      ->check(CLI::ExistingFile);
  mergeCommand
      ->add_option("--folder", merge->folder,
                   "Robot files for the Winners' Circle and the replays (default: where part 1 read them)")
      ->check(CLI::ExistingDirectory);
  mergeCommand->add_option("--results", merge->results,
                           "Results file (default: \"Tournament Results.txt\" in the program folder, or the current folder for an installed bkr)");
  mergeCommand->add_option("--jobs", merge->jobs, "Threads (default 0: every core)")->check(CLI::NonNegativeNumber);
  mergeCommand
      ->add_option("--verify", merge->verify,
                   "Replay this fraction of each part's units, at least one, and refuse a part they contradict "
                   "(1: all; 0: none)")
      ->check(CLI::Range(0.0, 1.0))
      ->capture_default_str();
  mergeCommand->add_option("--key", merge->key,
                           "Refuse parts not signed with HMAC-SHA256 under the secret in this file (mode 600)");
  return {mergeCommand, [merge] { return cli::runMergeCommand(*merge, std::cout, std::cerr); }};
}

// Follows the tournament's pattern: opponents come from a list or a folder, never both, and the
// seed is passed on only when given.
Subcommand registerTest(CLI::App& app) {
  struct State {
    cli::TestCommand testRun;
    std::uint64_t seed = 0;
  };
  auto s = std::make_shared<State>();
  cli::TestCommand& testRun = s->testRun;
  CLI::App* testCommand = app.add_subcommand("test", "Test one robot (or team) against chosen opponents");
  testCommand->add_option("robot", testRun.robot, "The robot (.BKR) under test; the master with --teams")
      ->required()
      ->check(CLI::ExistingFile);
  auto* against = testCommand->add_option("--against", testRun.against, "Opponent robot files from one folder")
                      ->check(CLI::ExistingFile);
  auto* testFolder = testCommand->add_option("--folder", testRun.folder, "Every robot file of this folder as opponents")
                         ->check(CLI::ExistingDirectory);
  against->excludes(testFolder);
  testCommand->add_flag("--teams", testRun.teams, "Test the master's team against the teams of --folder");
  testCommand->add_option("--duels", testRun.duels, "Battles against each opponent")
      ->check(CLI::Range(0, 32767))
      ->capture_default_str();
  testCommand->add_option("--groups", testRun.groups, "Six-robot groups")
      ->check(CLI::Range(0, 32767))
      ->capture_default_str();
  testCommand->add_flag("--legacy-scoring", testRun.legacyScoring, "Score by the legacy rules");
  testCommand->add_flag("--allow-move-and-shoot", testRun.allowMoveAndShoot,
                        "Robots may move and shoot in one chronon");
  testCommand->add_flag("--log", testRun.log, "Write TournamentLog.txt beside the results: every battle");
  testCommand->add_option("--results", testRun.results,
                          "Results file (default: \"Test Results -NAME.txt\" in the program folder, or the current folder for an installed bkr)");
  auto* testSeedOption =
      testCommand->add_option("--seed", s->seed, "Seed of the random numbers (default: the clock)")->check(kSeed);
  testCommand->add_option("--jobs", testRun.jobs, "Threads (default 0: every core)")->check(CLI::NonNegativeNumber);
  return {testCommand, [s, testSeedOption] {
            cli::TestCommand& testRun = s->testRun;
            if (*testSeedOption) testRun.seed = s->seed;
            if (testRun.against.empty() && testRun.folder.empty())
              throw std::invalid_argument("name the opponents with --against or --folder");
            return cli::runTestCommand(testRun, std::cout, std::cerr);
          }};
}

// Has no options, so nothing needs to be shared with the run. The protocol's messages travel on
// standard output, so stray text printed there while it serves would corrupt the stream for the
// editor.
Subcommand registerLsp(CLI::App& app) {
  CLI::App* lspCommand = app.add_subcommand(
      "lsp", "Serve the Language Server Protocol on standard input and output, for code editors");
  return {lspCommand, [] { return lsp::runLanguageServer(); }};
}

}  // namespace

// Registers every subcommand, parses the command line once and runs the one that was named.
// Registration must be complete before the parse, as the parser knows only what has been added.
// app is declared before the list of subcommands and so outlives the pointers and handles they
// hold.
int main(int argc, char** argv) {
  CLI::App app{"bkr - create, inspect and fight Brakmor 5 robots from the terminal"};
  // Exactly one subcommand: bkr alone is a parse error, so the run below always finds one.
  app.require_subcommand(1);
  // In the order `bkr --help` lists them.
  const std::vector<Subcommand> subcommands{registerDemo(app),       registerBattle(app),  registerVerify(app),
                                            registerRender(app),     registerNew(app),     registerCompile(app),
                                            registerInfo(app),       registerDisasm(app),  registerTournament(app),
                                            registerMerge(app),      registerTest(app),    registerLsp(app)};

  // Returns from main by itself when the parse fails and also for --help, which exits with 0;
  // validator messages appear here. No subcommand has run at that point, and the file reading that
  // can throw comes later, inside the try.
  CLI11_PARSE(app, argc, argv);

  const auto run = [&]() -> int {
    for (const Subcommand& subcommand : subcommands)
      if (*subcommand.command) return subcommand.run();
    // Not reached while exactly one subcommand is required; it gives the lambda a result on every
    // path.
    return 0;
  };
  try {
    // Held back until the output has been flushed, so that a failed write can replace a 0.
    const int status = run();
    // A full disk or a closed pipe must not pass for success.
    if (!std::cout.flush()) {
      // Standard output is buffered, so a write may fail only at this flush, after run() has
      // returned 0. An earlier failed write also counts, as the stream keeps its error state.
      std::cerr << "bkr: cannot write to the standard output\n";
      return 1;
    }
    return status;
  } catch (const std::exception& e) {
    // Last stop for what the runs throw, such as std::invalid_argument for a seventh robot or bad
    // --teams text. Text printed before the throw stays printed.
    std::cerr << "bkr: " << e.what() << "\n";
    return 1;
  }
}
