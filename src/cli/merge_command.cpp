#include "cli/merge_command.h"

#include <memory>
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
  const std::vector<fs::path> files(c.parts.begin(), c.parts.end());
  // The first part names the run: which units to replay, and whether it keeps a log.
  const ShardedRun run = readShardFile(files.front(), key ? &*key : nullptr).run;
  // Battles are deterministic, so a part's work can be checked by playing some of it again;
  // which units is not known in advance to whoever wrote the part.
  const std::vector<std::uint64_t> replay = unitsToReplay(run, c.verify, std::random_device{}());
  const fs::path results = resultsPath(c.results, "Tournament Results.txt");
  // The parts' logs go to the log's file as they are read.
  const auto log = run.setup.log ? std::make_unique<LogStream>(logPath(results)) : nullptr;
  const MergedParts merged = mergeParts(files, key ? &*key : nullptr, log.get(), &replay);
  TournamentSetup setup = merged.run.setup;
  setup.folder = c.folder.empty() ? merged.folder : fs::path(c.folder);
  for (const ShardRobot& robot : merged.run.robots) setup.robots.push_back(robot.name);
  setup.resultsPath = results;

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
  options.mergedLogsStreamed = log != nullptr;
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
  return playTournament(setup, RunPlan::tournament(setup, std::move(robots), headlessArena()), options,
                        {{}, merged.minutes, nullptr, log.get()}, out, messages);
}

}  // namespace brakmor::cli
