#include "cli/merge_command.h"

#include <ostream>

#include "cli/run_output.h"
#include "cli/tournament_command.h"
#include "tournament/shard_run.h"
#include "tournament/solo_tournament.h"

namespace brakmor::cli {

using namespace tournament;
namespace fs = std::filesystem;

int runMergeCommand(const MergeCommand& c, std::ostream& out, std::ostream& messages) {
  const MergedParts merged = mergeParts(std::vector<fs::path>(c.parts.begin(), c.parts.end()));
  TournamentSetup setup = merged.run.setup;
  setup.folder = c.folder.empty() ? merged.folder : fs::path(c.folder);
  for (const ShardRobot& robot : merged.run.robots) setup.robots.push_back(robot.name);
  setup.resultsPath = resultsPath(c.results, "Tournament Results.txt");

  // Only the Winners' Circle is played after the merge: it needs the very robot files the
  // shards played. Without it the names are enough.
  std::vector<vm::RobotEntry> robots;
  if (!setup.teamLayout && playsWinnersCircle(setup, static_cast<std::int64_t>(setup.robots.size()))) {
    robots = shardedRobots(merged.run, setup.folder);
  } else {
    for (const std::string& name : setup.robots) robots.emplace_back().name = name;
  }

  RunOptions options;
  options.seed = merged.run.seed;
  options.jobs = c.jobs > 0 ? c.jobs : defaultJobs();
  options.logging = setup.log;
  options.mergedOutcomes = &merged.outcomes;
  messages << "Merging " << merged.run.shards << " parts: " << setup.robots.size() << " robots, seed "
           << merged.run.seed << "\n";
  return playTournament(setup, robots, options, {{}, merged.minutes}, out, messages);
}

}  // namespace brakmor::cli
