/*
 * Turns command-line battle options into a series of battles and writes each result as text or
 * JSON. The two parsers turn list arguments into positions and teams, which runBattles checks
 * against the robot count before anything is opened or run. It then builds one settings object,
 * one observer, one random generator and one set of kept values, and every battle of the series
 * shares them. Each round constructs a battle, overrides the start positions if given, runs and
 * finishes it, and prints the result before the next begins. Bad arguments and failed writes are
 * reported by exceptions.
 */
#include "cli/battle_command.h"

#include <chrono>
#include <fstream>
#include <iomanip>
#include <optional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "arena/battle.h"
#include "arena/the_fallen.h"
#include "cli/battle_report.h"
#include "record/battle_recorder.h"
#include "vm/battle_setup.h"

namespace brakmor::cli {
namespace {

// Empty text gives an empty list. An empty item between commas, as in "1,,2", is refused because
// stoi throws on it, while a single comma at the very end adds no item.
std::vector<int> parseNumbers(const std::string& text, const char* what) {
  std::vector<int> numbers;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    std::size_t used = 0;
    int value = 0;
    try {
      value = std::stoi(item, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // stoi stops at the first character it cannot use: "12x" gives 12 with used = 2 of 3
    // characters, so comparing the lengths rejects it.
    if (used == 0 || used != item.size())
      throw std::invalid_argument(std::string(what) + ": \"" + item + "\" is not a whole number");
    numbers.push_back(value);
  }
  return numbers;
}

std::string outcome(const arena::RobotResult& r) {
  return r.running ? "Survived" : arena::removalLabel(r.removal, r.deathTime);
}

nlohmann::ordered_json toJson(const arena::BattleResult& result,
                              const std::vector<vm::RobotEntry>& robots) {
  nlohmann::ordered_json battle;
  battle["chronons"] = result.chronons;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (int k = 1; k <= result.robotCount; ++k) {
    const arena::RobotResult& r = result.robots[k];
    // Robots are numbered from 1 in the result but from 0 in the entries, hence k - 1. A
    // survivor's deathTime is written as null, so the running value never appears as a chronon.
    list.push_back({{"robot", k},
                    {"name", robots[k - 1].name},
                    {"result", outcome(r)},
                    {"survived", r.running},
                    {"deathTime", r.running ? nlohmann::ordered_json() : nlohmann::ordered_json(r.deathTime)},
                    {"kills", r.kills},
                    {"survivalPoints", r.survivalPoints},
                    {"pointsTotal", result.pointsTotal[k]},
                    {"damage", r.damage},
                    {"energy", r.energy}});
  }
  battle["robots"] = list;
  return battle;
}

void printText(std::ostream& out, int number, const arena::BattleResult& result,
               const std::vector<vm::RobotEntry>& robots) {
  out << "Battle " << number << ": " << result.chronons << " chronons\n";
  // The name column is as wide as the longest name, at least 4, plus 2 for the gap.
  std::size_t width = 4;
  for (const auto& r : robots) width = std::max(width, r.name.size());
  for (int k = 1; k <= result.robotCount; ++k) {
    const arena::RobotResult& r = result.robots[k];
    out << "  " << k << " " << std::left << std::setw(static_cast<int>(width) + 2)
        << robots[k - 1].name << std::setw(22) << outcome(r) << "kills " << r.kills
        << "  survival points " << r.survivalPoints << "  points total "
        << result.pointsTotal[k] << "\n";
  }
}

// Battle n as element n of the "battles" array, laid out as dump(2) lays out the whole
// document.
void printJsonElement(std::ostream& out, int n, const nlohmann::ordered_json& battle) {
  // The comma goes before each element but the first, so the last needs no special case.
  if (n > 1) out << ",\n";
  const std::string text = battle.dump(2);
  out << "    ";
  for (const char c : text) {
    out << c;
    // dump escapes line breaks inside strings, so each one met here belongs to the layout and the
    // indent cannot alter a name.
    if (c == '\n') out << "    ";
  }
}

}  // namespace

std::vector<std::pair<int, int>> parsePositions(const std::string& text) {
  const std::vector<int> n = parseNumbers(text, "--positions");
  if (n.size() % 2 != 0) throw std::invalid_argument("--positions needs an X and a Y for each robot");
  std::vector<std::pair<int, int>> positions;
  for (std::size_t i = 0; i < n.size(); i += 2) {
    // Both ends are allowed: 0 and 300 pass, -1 and 301 throw.
    if (n[i] < 0 || n[i] > 300 || n[i + 1] < 0 || n[i + 1] > 300)
      throw std::invalid_argument("--positions: every X and Y must lie in 0..300");
    positions.emplace_back(n[i], n[i + 1]);
  }
  return positions;
}

std::vector<int> parseTeams(const std::string& text) {
  std::vector<int> teams = parseNumbers(text, "--teams");
  for (const int t : teams)
    if (t < 0 || t > 3) throw std::invalid_argument("--teams: a team is 0 (none) or 1..3");
  return teams;
}

int runBattles(std::vector<vm::RobotEntry> robots, const BattleOptions& options, std::ostream& out,
               std::ostream& messages) {
  if (robots.empty() || robots.size() > 6) throw std::invalid_argument("a battle takes one to six robots");
  if (!options.positions.empty() && options.positions.size() != robots.size())
    throw std::invalid_argument("--positions must give one X,Y pair per robot");
  if (!options.teams.empty() && options.teams.size() != robots.size())
    throw std::invalid_argument("--teams must give one team per robot");
  // Without a team list the entries keep the teams they came with.
  for (std::size_t i = 0; i < options.teams.size(); ++i) robots[i].team = options.teams[i];

  vm::BattleSettings settings;
  settings.display = false;
  settings.chrononLimit = options.noLimit ? vm::kNoChrononLimit : 1500;
  settings.scoring = options.legacyScoring ? vm::ScoringRule::Legacy : vm::ScoringRule::Standard;
  settings.moveAndShootAllowed = !options.disallowMoveAndShoot;
  settings.overloadEnforced = !options.allowOverload;

  // Declared before the recorder that writes to it, so it is destroyed after it.
  std::ofstream traceFile;
  if (!options.traceFile.empty()) {
    traceFile.open(options.traceFile);
    if (!traceFile) throw std::runtime_error("cannot write the trace file " + options.traceFile);
  }
  BattleReport report(messages);
  std::optional<record::BattleRecorder> recorder;
  if (traceFile.is_open()) {
    recorder.emplace(traceFile, options.traceFile, options.icons, report);
    // The record shows what a display would have drawn; the battle stays the same.
    settings.drawingReported = true;
  }
  vm::BattleObserver& observer = recorder ? static_cast<vm::BattleObserver&>(*recorder) : report;

  // Kept values and generator live outside the loop: points carry over, and a later battle depends
  // on those before it as well as on the seed.
  vm::KeptAcrossBattles kept;
  // A seed from the clock is still a seed: the record names it.
  const std::uint64_t seed =
      options.seed ? *options.seed
                   : static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  vm::Random random(seed);
  record::RecordedRun run;
  run.seed = seed;
  run.settings = settings;
  run.fixedPositions = !options.positions.empty();
  run.files = options.files;
  // The JSON document is written battle by battle, so that a long run holds one at a time.
  if (options.json) out << "{\n  \"battles\": [\n";
  for (int n = 1; n <= options.repeat; ++n) {
    // Must come before the battle is constructed, since the constructor receives the same kept
    // values and generator and may change them.
    if (recorder && options.files.size() == robots.size()) recorder->battleComing(run, n, kept, random);
    arena::Battle battle(robots, settings, kept, random, observer);
    for (std::size_t i = 0; i < options.positions.size(); ++i) {
      vm::placeRobot(battle.state().robot(static_cast<int>(i) + 1), options.positions[i].first,
                     options.positions[i].second);
    }
    // The record's set-up as the positions left it.
    if (recorder && !options.positions.empty()) recorder->battleStarted(battle.state());
    const arena::BattleResult result = battle.finish(battle.run());
    if (options.json)
      printJsonElement(out, n, toJson(result, robots));
    else
      printText(out, n, result, robots);
    // Checked after every battle, so a long run stops at the first failed write.
    if (!out) throw std::runtime_error("cannot write the results");
  }
  if (options.json) out << "\n  ]\n}\n";
  // Buffered output may fail only when flushed, so success is reported only after this.
  if (!out.flush()) throw std::runtime_error("cannot write the results");
  if (traceFile.is_open() && !traceFile.flush()) throw std::runtime_error("cannot write the trace file " + options.traceFile);
  return 0;
}

}  // namespace brakmor::cli
