/*
 * Runs one robot, or one team, against chosen opponents and turns the points into result lines. A
 * robot's run queues a unit of duels per opponent and a unit of six bouts per drawn group, then
 * plays them all in one call. The units write their points into tables sized beforehand, which are
 * read only after the runner returns. A team's run reads its points from the runner's outcomes
 * instead. Both return early, not completed, when the run was stopped.
 */
#include "tournament/test_run.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tournament/group_draw.h"
#include "tournament/joined_text.h"
#include "tournament/team_battles.h"
#include "vm/robot_numbers.h"

namespace brakmor::tournament {
namespace {

std::string duelTitle(const std::string& robot, std::size_t opponent, std::size_t opponents, std::int32_t duel,
                      std::int32_t duels) {
  return joinedText("Brakmor 5 - Testing ", robot, ": Against Robot ", opponent, " of ", opponents, " - Duel ", duel,
                    " of ", duels);
}

std::string groupTitle(const std::string& robot, std::size_t group, std::int32_t groups, int bout) {
  return joinedText("Brakmor 5 - Testing ", robot, ": Group Round ", group, " of ", groups, " - Bout ", bout, " of 6");
}

}  // namespace

// The tested robot goes behind opponents with an equal score: with 20 points among 30, 20 and 10
// it comes third. The opponents must be sorted first, since the search takes the first lower score
// it meets.
std::vector<GroupLine> groupRanking(GroupLine tested, std::vector<GroupLine> opponents) {
  std::stable_sort(opponents.begin(), opponents.end(),
                   [](const GroupLine& x, const GroupLine& y) { return x.score > y.score; });
  const auto lower = std::find_if(opponents.begin(), opponents.end(),
                                  [&](const GroupLine& o) { return o.score < tested.score; });
  opponents.insert(lower, std::move(tested));
  return opponents;
}

// The 6 is the number of bouts each group unit plays in runTest, and the two must agree. For 10
// opponents, 4 duels and 3 groups this gives 40 + 18 = 58.
std::int64_t testBattleCount(std::int64_t opponents, std::int64_t duels, std::int64_t groups) {
  return duels * opponents + 6 * groups;
}

// A duel counts for at most two points. Against 4 opponents with 10 duels each, 60 points out of
// 80 give 60 / 8 / 10 * 100 = 75. The steps stay in single precision, as a wider type could put a
// value on the other side of a half and change the rounding.
std::int32_t winRecord(std::int32_t duelTotal, std::int64_t opponents, std::int32_t duels) {
  const float record = static_cast<float>(duelTotal) / static_cast<float>(2 * opponents) /
                       static_cast<float>(duels) * 100.0f;
  return vm::roundHalfEven(record);
}

TestRunResult runTest(const TestSetup& setup, const vm::RobotEntry& robot, std::span<const vm::RobotEntry> opponents,
                      const vm::BattleSettings& settings, const RunOptions& options, RunControl& control) {
  const std::size_t n = opponents.size();
  const std::int32_t D = setup.duels;
  const std::int32_t G = setup.groups;
  vm::Random random(options.seed);
  // The runner takes the first number from `random` when constructed, so it must be built before
  // the groups are drawn or both would change for the same seed.
  UnitRunner runner(settings, options, control, random);

  std::vector<Unit> units;
  // Sized now so that each unit fills only its own element and threads need no lock. Without duels
  // it stays empty and no duel units are queued.
  std::vector<TestDuelLine> duels(D > 0 ? n : 0);
  for (std::size_t i = 0; i < duels.size(); ++i) {
    units.push_back({D, [&, i](TournamentArena& arena) {
                       arena.setRobotCount(2);
                       arena.load(1, robot);
                       // Cleared once before the duels and not between them, so points and
                       // histories build up over all D.
                       arena.clearPoints(1);
                       arena.clearPoints(2);
                       arena.load(2, opponents[i]);
                       for (std::int32_t j = 1; j <= D; ++j)
                         if (!arena.play([&] { return duelTitle(robot.name, i + 1, n, j, D); })) break;
                       duels[i] = {opponents[i].name, arena.points(2), arena.points(1)};
                     }});
  }

  const std::vector<Group> groups = G > 0 ? drawGroups(random, n, static_cast<std::size_t>(G), 5) : std::vector<Group>{};
  // Seven wide so that slots 1 to 6 index it directly; element 0 is unused.
  std::vector<std::array<std::int32_t, 7>> groupPoints(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    units.push_back({6, [&, g](TournamentArena& arena) {
                       arena.setRobotCount(6);
                       arena.load(1, robot);
                       // Group members 0 to 4 take slots 2 to 6, hence k - 2; the scoring below
                       // relies on the same mapping.
                       for (int k = 2; k <= 6; ++k) arena.load(k, opponents[groups[g][static_cast<std::size_t>(k - 2)]]);
                       for (int k = 1; k <= 6; ++k) arena.clearPoints(k);
                       for (int j = 1; j <= 6; ++j)
                         if (!arena.play([&] { return groupTitle(robot.name, g + 1, G, j); })) break;
                       for (int k = 1; k <= 6; ++k) groupPoints[g][k] = arena.points(k);
                     }});
  }
  const std::vector<UnitOutcome> outcomes = runner.run(units);

  TestRunResult result;
  // A unit that was cut short has still written partial points, so nothing from the tables may be
  // used after a stop.
  if (control.stop) return result;
  result.completed = true;
  result.duels = std::move(duels);
  if (D > 0) {
    std::int32_t total = 0;
    for (const TestDuelLine& d : result.duels) total += d.robotPoints;
    result.winRecord = winRecord(total, static_cast<std::int64_t>(n), D);
  }
  if (G > 0) {
    std::int32_t testedTotal = 0;
    std::vector<std::int64_t> raw(n), appearances(n);
    for (std::size_t g = 0; g < groups.size(); ++g) {
      testedTotal += groupPoints[g][1];
      for (int k = 2; k <= 6; ++k) {
        const std::size_t o = groups[g][static_cast<std::size_t>(k - 2)];
        raw[o] += groupPoints[g][k];
        ++appearances[o];
      }
    }
    std::vector<GroupLine> scores;
    for (std::size_t o = 0; o < n; ++o) {
      // Opponents may be drawn into different numbers of groups, so their points are scaled to G
      // groups to compare with the tested robot, which is in every one. With G = 5, 5 points from
      // 2 appearances give 12.5, rounded to the even 12. An opponent never drawn scores 0, which
      // also avoids dividing by zero.
      const std::int32_t score =
          appearances[o] == 0 ? 0
                              : vm::roundHalfEven(static_cast<double>(G) * static_cast<double>(raw[o]) /
                                                  static_cast<double>(appearances[o]));
      scores.push_back({opponents[o].name, score});
    }
    result.groupRanking = groupRanking({robot.name, testedTotal}, std::move(scores));
  }
  finishLog(result.log, options, {&outcomes},
            static_cast<std::size_t>(testBattleCount(static_cast<std::int64_t>(n), D, G)) + 1);
  return result;
}

// The tested team is passed first to each pairing, so its points come back as `home` and the
// opponents' as `visitors`. Only the duel lines and the log are filled: groups in the setup are
// not read and no win record is set.
TestRunResult runTeamTest(const TestSetup& setup, std::span<const vm::RobotEntry> team,
                          std::span<const vm::RobotEntry> opponents, const vm::BattleSettings& settings,
                          const RunOptions& options, RunControl& control) {
  const std::size_t teams = opponents.size() / 3;
  const std::int32_t D = setup.duels;
  vm::Random random(options.seed);
  UnitRunner runner(settings, options, control, random);

  std::vector<Unit> units;
  for (std::size_t j = 0; j < teams; ++j) {
    units.push_back({D, [&, j](TournamentArena& arena) {
                       // The tested team is always team 1 in the captions, and so is the first opponent.
                       playTeamPairing(arena, team, opponents.subspan(3 * j, 3), D,
                                       [&](std::int32_t k) { return teamTitle(1, j + 1, k, D); });
                     }});
  }
  const std::vector<UnitOutcome> outcomes = runner.run(units);

  TestRunResult result;
  if (control.stop) return result;
  result.completed = true;
  for (std::size_t j = 0; j < teams; ++j) {
    const TeamPoints points = teamPoints(outcomes[j]);
    // A team goes by the name of its first entry, the master. The opponents' points come before
    // the tested team's, in the same order as runTest's duel lines.
    result.duels.push_back({opponents[3 * j].name, points.visitors, points.home});
  }
  // Sized by the opponents' entries, not their teams, as the run has always done.
  finishLog(result.log, options, {&outcomes}, static_cast<std::size_t>(D) * opponents.size() + 1);
  return result;
}

}  // namespace brakmor::tournament
