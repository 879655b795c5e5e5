#include "cli/merge_command.h"

#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>

#include "cli/run_output.h"
#include "cli/tournament_command.h"
#include "tournament/shard_run.h"
#include "tournament/solo_tournament.h"

namespace brakmor::cli {

using namespace tournament;
namespace fs = std::filesystem;

int runMergeCommand(const MergeCommand& c, std::ostream& out, std::ostream& messages) {
  std::optional<ShardKey> key;
  if (!c.key.empty()) key = ShardKey::read(c.key);
  const MergedParts merged = mergeParts(std::vector<fs::path>(c.parts.begin(), c.parts.end()), key ? &*key : nullptr);
  TournamentSetup setup = merged.run.setup;
  setup.folder = c.folder.empty() ? merged.folder : fs::path(c.folder);
  for (const ShardRobot& robot : merged.run.robots) setup.robots.push_back(robot.name);
  setup.resultsPath = resultsPath(c.results, "Tournament Results.txt");

  // Battles are deterministic, so a part's work can be checked by playing some of it again;
  // which units is not known in advance to whoever wrote the part.
  const std::vector<std::uint64_t> replay = unitsToReplay(merged.run, c.verify, std::random_device{}());

  // The Winners' Circle and the replays need the very robot files the shards played.
  // Without them the names are enough.
  std::vector<vm::RobotEntry> robots;
  const bool playsCircle =
      !setup.teamLayout && playsWinnersCircle(setup, static_cast<std::int64_t>(setup.robots.size()));
  if (playsCircle || !replay.empty()) {
    robots = shardedRobots(merged.run, setup.folder);
  } else {
    for (const std::string& name : setup.robots) robots.emplace_back().name = name;
  }

  RunOptions options;
  options.seed = merged.run.seed;
  options.jobs = c.jobs > 0 ? c.jobs : defaultJobs();
  options.logging = setup.log;
  options.mergedOutcomes = &merged.outcomes;
  options.replayUnits = &replay;
  options.checkReplay = [&](std::uint64_t unit, const UnitOutcome& replayed, const UnitOutcome& part) {
    if (sameOutcome(replayed, part)) return;
    const auto listed = [](const std::vector<std::int32_t>& points) {
      std::string text;
      for (const std::int32_t p : points) {
        if (!text.empty()) text += ' ';
        text += std::to_string(p);
      }
      return text;
    };
    const std::string what = replayed.points != part.points ? "gives the points " + listed(replayed.points) +
                                                                  ", the part says " + listed(part.points)
                                                            : "gives another log than the part";
    throw std::runtime_error(merged.fileOf(unit).string() + " is refused: unit " + std::to_string(unit) +
                             " played again " + what);
  };
  messages << "Merging " << merged.run.shards << " parts: " << setup.robots.size() << " robots, seed "
           << merged.run.seed << "; replaying " << replay.size() << " of their " << merged.run.units
           << " units to check them\n";
  return playTournament(setup, robots, options, {{}, merged.minutes, nullptr}, out, messages);
}

}  // namespace brakmor::cli
