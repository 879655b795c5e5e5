#include "tournament/solo_tournament.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

#include "tournament/group_draw.h"
#include "tournament/joined_text.h"

namespace brakmor::tournament {
namespace {

constexpr int kWinnersCircle = 6;

// A score as the results show it; one they cannot show is refused, never wrapped around.
std::int32_t score(std::int64_t points) {
  if (points < std::numeric_limits<std::int32_t>::min() || points > std::numeric_limits<std::int32_t>::max())
    throw std::overflow_error("a score of " + std::to_string(points) + " points, more than the results can hold");
  return static_cast<std::int32_t>(points);
}

std::string duelTitle(std::int64_t pair, std::int64_t pairs, std::int32_t round, std::int32_t rounds) {
  return joinedText("Brakmor 5 - Tournament: Duel ", pair, " of ", pairs, " - Round ", round, " of ", rounds);
}

std::string groupTitle(std::int64_t battle, std::int64_t battles) {
  return joinedText("Brakmor 5 - Tournament: GroupRound ", battle, " of ", battles, " is running.");
}

std::string winnersCircleTitle(int k, int m, std::int32_t round, std::int32_t rounds) {
  return joinedText("Brakmor 5 - Tournament: Winner Circle - Robot ", k, " vs Robot ", m, " - Round ", round, " of ",
                    rounds);
}

std::string winnersCircleGroupTitle(std::int64_t battle, std::int64_t battles) {
  return joinedText("Brakmor 5 - Tournament: Winner Circle Group - Battle ", battle, " of ", battles);
}

// Plays `rounds` battles between a in slot 1 and b in slot 2 after clearing both slots.
template <class Title>
void playPairing(TournamentArena& arena, const vm::RobotEntry& a, const vm::RobotEntry& b, std::int32_t rounds,
                 Title title) {
  arena.setRobotCount(2);
  arena.clearPoints(1);
  arena.clearPoints(2);
  arena.load(1, a);
  arena.load(2, b);
  for (std::int32_t c = 1; c <= rounds; ++c)
    if (!arena.play([&] { return title(c); })) break;
}

using Pair = std::array<std::int64_t, 2>;

// The duel phase's pairs (a, b), a < b, in list order; none without duels.
std::vector<Pair> duelPairs(std::int64_t n, std::int32_t D) {
  std::vector<Pair> pairs;
  if (D > 0)
    for (std::int64_t a = 0; a < n - 1; ++a)
      for (std::int64_t b = a + 1; b < n; ++b) pairs.push_back({a, b});
  return pairs;
}

// The duel phase: each pair fights D rounds, one unit per pair. The units read `pairs`
// while they play.
std::vector<Unit> duelPhase(const std::vector<Pair>& pairs, std::span<const vm::RobotEntry> robots, std::int32_t D) {
  const std::int64_t n = static_cast<std::int64_t>(robots.size());
  const std::int64_t pairCount = n * (n - 1) / 2;
  std::vector<Unit> units;
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    units.push_back({D, [&pairs, robots, n, pairCount, D, p](TournamentArena& arena) {
                       const auto [a, b] = pairs[p];
                       const std::int64_t number = (2 * n - a - 1) * a / 2 + (b - a);
                       playPairing(arena, robots[a], robots[b], D,
                                   [&](std::int32_t c) { return duelTitle(number, pairCount, c, D); });
                     }});
  }
  return units;
}

// The group phase: each group of six fights six battles, one unit per group, after the
// duels' units. The units read `groups` while they play.
void groupPhase(std::vector<Unit>& units, const std::vector<Group>& groups, std::span<const vm::RobotEntry> robots) {
  const std::int64_t groupBattles = 6 * static_cast<std::int64_t>(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    units.push_back(
        {6, [&groups, robots, groupBattles, g](TournamentArena& arena) {
           arena.setRobotCount(6);
           for (int k = 1; k <= 6; ++k) arena.load(k, robots[groups[g][k - 1]]);
           for (int k = 1; k <= 6; ++k) arena.clearPoints(k);
           for (int j = 1; j <= 6; ++j)
             if (!arena.play([&] { return groupTitle(6 * static_cast<std::int64_t>(g) + j, groupBattles); })) break;
         }});
  }
}

// The duel and group phases' scores of every robot, as lines in `result` ranked by total
// (ties in list order). Returns the ranking as list indices, for the Winners' Circle.
std::vector<std::size_t> rankMainPhases(SoloTournamentResult& result, std::span<const vm::RobotEntry> robots,
                                        const std::vector<Pair>& pairs, const std::vector<Group>& groups,
                                        const std::vector<UnitOutcome>& outcomes, std::int32_t D, std::int32_t G) {
  const std::int64_t n = static_cast<std::int64_t>(robots.size());
  // Added up wide: merged parts can hold any points their checks let through.
  std::vector<std::int64_t> duel(robots.size()), group(robots.size()), total(robots.size());
  std::vector<std::int64_t> rawGroup(robots.size()), appearances(robots.size());
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    duel[pairs[p][0]] += outcomes[p].slot(1);
    duel[pairs[p][1]] += outcomes[p].slot(2);
  }
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (int k = 1; k <= 6; ++k) {
      rawGroup[groups[g][k - 1]] += outcomes[pairs.size() + g].slot(k);
      ++appearances[groups[g][k - 1]];
    }
  for (std::size_t i = 0; i < robots.size(); ++i) {
    if (G > 0 && appearances[i] > 0) {
      // The robot's group points per battle, raw / (appearances * 6), as if earned over the
      // (n - 1) * D battles of its duel phase (G of them without duels), and halved: a
      // six-robot battle pays its survivors 3, 2 and 1 where a duel pays 1, so a group
      // battle is worth about two duels. Either phase then weighs alike in the total,
      // however many groups a robot happened to be drawn into.
      const double phase = D > 0 ? D : G;
      group[i] = std::llrint(static_cast<double>(n - 1) * phase * static_cast<double>(rawGroup[i]) /
                             (static_cast<double>(appearances[i]) * 12.0));
    }
    total[i] = duel[i] + group[i];
  }
  std::vector<std::size_t> order(robots.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return total[x] > total[y]; });

  result.completed = true;
  for (std::size_t i : order) {
    SoloLine line;
    line.name = robots[i].name;
    line.duel = score(duel[i]);
    line.group = score(group[i]);
    line.total = score(total[i]);
    result.lines.push_back(line);
  }
  return order;
}

// The Winners' Circle: the six best play a solo part (the 15 pairings, 8D/3 rounds each)
// and a group part (96 G battles of all six), normalised to the main phases' scale; the
// six lines are then ordered by final score. Returns its units' outcomes, for the log.
std::vector<UnitOutcome> playWinnersCircle(SoloTournamentResult& result, const std::vector<std::size_t>& order,
                                           std::span<const vm::RobotEntry> robots, std::int32_t D, std::int32_t G,
                                           UnitRunner& runner) {
  const std::int64_t n = static_cast<std::int64_t>(robots.size());
  std::array<const vm::RobotEntry*, kWinnersCircle + 1> place{};
  for (int k = 1; k <= kWinnersCircle; ++k) place[k] = &robots[order[static_cast<std::size_t>(k - 1)]];

  std::array<std::int64_t, kWinnersCircle + 1> soloPoints{}, groupPoints{};
  std::vector<std::array<int, 2>> pairs;
  if (D > 0)
    for (int k = 1; k <= 5; ++k)
      for (int m = k + 1; m <= 6; ++m) pairs.push_back({k, m});
  const std::int32_t rounds = static_cast<std::int32_t>(8 * static_cast<std::int64_t>(D) / 3);
  std::vector<Unit> units;
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    units.push_back({rounds, [&, p](TournamentArena& arena) {
                       const int k = pairs[p][0];
                       const int m = pairs[p][1];
                       playPairing(arena, *place[k], *place[m], rounds,
                                   [&](std::int32_t l) { return winnersCircleTitle(k, m, l, rounds); });
                     }});
  }
  const std::int64_t groupBattles = 96 * static_cast<std::int64_t>(G);
  if (G > 0) {
    units.push_back({static_cast<int>(groupBattles), [&](TournamentArena& arena) {
                       arena.setRobotCount(6);
                       for (int k = 1; k <= 6; ++k) arena.clearPoints(k);
                       for (int k = 1; k <= 6; ++k) arena.load(k, *place[k]);
                       for (std::int64_t j = 1; j <= groupBattles; ++j)
                         if (!arena.play([&] { return winnersCircleGroupTitle(j, groupBattles); })) break;
                     }});
  }
  // A stop skips the remaining battles; the results count what was played.
  std::vector<UnitOutcome> outcomes = runner.run(units);
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    soloPoints[pairs[p][0]] += outcomes[p].slot(1);
    soloPoints[pairs[p][1]] += outcomes[p].slot(2);
  }
  if (G > 0)
    for (int k = 1; k <= kWinnersCircle; ++k) groupPoints[k] = outcomes.back().slot(k);

  for (int k = 1; k <= kWinnersCircle; ++k) {
    SoloLine& line = result.lines[static_cast<std::size_t>(k - 1)];
    line.inWinnersCircle = true;
    line.wcSolo = score((n - 1) * soloPoints[k] * 3 / 80);
    if (G > 0) {
      const std::int64_t phase = D > 0 ? D : G;
      line.wcGroup = score(groupPoints[k] * (n - 1) * phase / (G * std::int64_t{384}));
    }
    line.final = score(std::int64_t{line.wcGroup} + line.duel + line.group + line.wcSolo);
  }
  std::stable_sort(result.lines.begin(), result.lines.begin() + kWinnersCircle,
                   [](const SoloLine& x, const SoloLine& y) { return x.final > y.final; });
  return outcomes;
}

}  // namespace

bool playsWinnersCircle(const TournamentSetup& setup, std::int64_t n) {
  return setup.winnersCircle && n >= kWinnersCircle;
}

std::int64_t soloBattleCount(std::int64_t n, std::int64_t duels, std::int64_t groups, bool winnersCircle) {
  std::int64_t battles = n * (n - 1) / 2 * duels + 6 * n * groups;
  if (winnersCircle) battles += 15 * (8 * duels / 3) + 96 * groups;
  return battles;
}

std::int64_t soloShardBattleCount(std::int64_t n, std::int64_t duels, std::int64_t groups, const Shard& shard) {
  // Units in the order the run numbers them: the pairs, then the groups.
  const auto pairs = static_cast<std::uint64_t>(duels > 0 ? n * (n - 1) / 2 : 0);
  const auto groupUnits = static_cast<std::uint64_t>(groups > 0 ? n * groups : 0);
  const auto heldPairs = static_cast<std::int64_t>(shard.heldBelow(pairs));
  const auto heldGroups = static_cast<std::int64_t>(shard.heldBelow(pairs + groupUnits) - shard.heldBelow(pairs));
  return duels * heldPairs + 6 * heldGroups;
}

SoloTournamentResult runSoloTournament(const TournamentSetup& setup, std::span<const vm::RobotEntry> robots,
                                       const vm::BattleSettings& settings, const RunOptions& options,
                                       RunControl& control) {
  const std::int64_t n = static_cast<std::int64_t>(robots.size());
  const std::int32_t D = setup.duels;
  const std::int32_t G = setup.groups;
  SoloTournamentResult result;

  vm::Random random(options.seed);
  UnitRunner runner(settings, options, control, random);
  const std::vector<Pair> pairs = duelPairs(n, D);
  std::vector<Unit> units = duelPhase(pairs, robots, D);
  // The groups are drawn after the runner has taken the run's first random number.
  const std::vector<Group> groups = G > 0 ? drawGroups(random, n, n * G) : std::vector<Group>{};
  groupPhase(units, groups, robots);
  const std::vector<UnitOutcome> outcomes = runner.runFirstStage(units);
  if (control.stop) return result;
  if (options.shard) {
    // The ranking and the Winners' Circle wait for every shard's outcomes.
    result.completed = true;
    result.shardOutcomes = outcomes;
    return result;
  }

  const std::vector<std::size_t> order = rankMainPhases(result, robots, pairs, groups, outcomes, D, G);
  std::vector<UnitOutcome> circleOutcomes;
  if (playsWinnersCircle(setup, n)) {
    circleOutcomes = playWinnersCircle(result, order, robots, D, G, runner);
    result.winnersCirclePlayed = true;
  }
  if (!control.stop)
    finishLog(result.log, options, {&outcomes, &circleOutcomes},
              static_cast<std::size_t>(soloBattleCount(n, D, G, setup.winnersCircle)) + 1);
  return result;
}

}  // namespace brakmor::tournament
