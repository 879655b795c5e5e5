/*
 * Turns the final battle state into scores, history, a log record and the returned result. Death
 * times are adjusted first, because revoking kills depends on them, and the revoked kill counts
 * then feed the log, the history and the result. Survival points are worked out separately, by
 * team, by headcount or by ranking. An abandoned battle leaves before any scoring, and repeat mode
 * leaves history and point totals untouched. The shared state is ctx.kept, which carries over
 * between battles, so endOfBattle() must run once per battle.
 */
#include "arena/battle_end.h"

#include <algorithm>

namespace brakmor::arena {
namespace {

using vm::kMaxRobots;

constexpr int kSystemHistoryEntries = 30;
constexpr std::int32_t kRevocationMargin = 20;

using PerSlot = std::array<std::int32_t, kMaxRobots + 1>;

bool running(const vm::BattleState& b, int k) { return b.robot(k).status == vm::kRunning; }

// Death times as the kill revocation and the log use them: under Legacy scoring an
// overloaded robot counts as fallen two chronons earlier, a buggy one one chronon.
PerSlot deathTimes(const vm::BattleContext& ctx) {
  const vm::BattleState& b = ctx.battle;
  PerSlot t{};
  for (int k = 1; k <= b.robotCount; ++k) {
    t[k] = b.deathTime[k];
    if (ctx.settings.scoring == vm::ScoringRule::Legacy) {
      // An overload at chronon 120 is treated as a death at 118.
      if (b.robot(k).lastHitBy == vm::kTakenOutByOverload) t[k] -= 2;
      if (b.robot(k).lastHitBy == vm::kTakenOutByError) t[k] -= 1;
    }
  }
  return t;
}

// A kill counts only if the killer lived long enough after its victim.
void revokeKills(const vm::BattleContext& ctx, const PerSlot& t, PerSlot& kills) {
  const vm::BattleState& b = ctx.battle;
  for (int v = 1; v <= b.robotCount; ++v) {
    const int k = b.robot(v).lastHitBy;
    // A lastHitBy outside the slot range names no robot; skipping it also keeps the indexing of t
    // and kills in bounds.
    if (t[v] == vm::kStillRunning || k < 1 || k > kMaxRobots) continue;
    bool revoke;
    // For a victim that fell at 100, Legacy revokes the kill if the killer fell at 119 and keeps
    // it at 120. Otherwise a killer may even fall up to 20 chronons earlier: 80 keeps the kill, 79
    // loses it. A killer that overloaded gets no such allowance and must not fall before its
    // victim.
    if (ctx.settings.scoring == vm::ScoringRule::Legacy)
      revoke = t[k] - t[v] < kRevocationMargin;
    else if (b.robot(k).lastHitBy == vm::kTakenOutByOverload)
      revoke = t[k] < t[v];
    else
      revoke = t[k] - t[v] < -kRevocationMargin;
    if (revoke) --kills[k];
  }
}

bool isTeamBattle(const vm::BattleState& b) {
  // Robot slots count from 1, so element 0 is left out.
  return std::any_of(b.team.begin() + 1, b.team.end(), [](std::int32_t t) { return t != 0; });
}

// Six robots without teams: the last to fall (or the survivors) get 3 each, the group
// before them what is left of 4 after both groups, the group before that likewise.
void rankedSurvival(const vm::BattleState& b, PerSlot& points) {
  std::array<std::int32_t, kMaxRobots> times{};
  for (int k = 1; k <= kMaxRobots; ++k) times[k - 1] = b.deathTime[k];
  std::sort(times.begin(), times.end(), std::greater<>());
  // Sorting first puts equal times side by side, so unique leaves one entry per group, latest
  // first.
  const auto last = std::unique(times.begin(), times.end());
  int counted = 0;  // robots in the groups so far
  for (auto group = times.begin(); group != last && group - times.begin() < 3; ++group) {
    const int size = static_cast<int>(std::count(b.deathTime.begin() + 1, b.deathTime.end(), *group));
    // The group is counted before its own points are set. Times 500, 500, 300, 200, 100, 50 give 3
    // to both at 500, then 4 - 3 = 1 to the one at 300 and 4 - 4 = 0 to the one at 200. With no
    // ties the first three groups get 3, 2 and 1.
    counted += size;
    const std::int32_t each = group == times.begin() ? 3 : std::max(0, 4 - counted);
    for (int k = 1; k <= kMaxRobots; ++k)
      if (b.deathTime[k] == *group) points[k] = each;
  }
}

// Robot `lead` against robot `rival`: 10 for outliving it, 0 for being outlived,
// otherwise 1 if running.
std::int32_t leaderPoints(const vm::BattleState& b, int lead, int rival) {
  if (running(b, lead) && !running(b, rival)) return 10;
  if (running(b, rival) && !running(b, lead)) return 0;
  return running(b, lead) ? 1 : 0;
}

void teamSurvival(const vm::BattleState& b, PerSlot& points) {
  auto overloaded = [&](int from, int to) {
    for (int k = from; k <= to; ++k)
      if (b.removal[k] == vm::Removal::Overloaded) return true;
    return false;
  };
  auto ifRunning = [&](int k) { return running(b, k) ? 1 : 0; };
  // Sides follow from slot position, not from the team numbers: 1-3 against 4-6 with 1 and 4 as
  // leaders in a full battle, otherwise 1-2 and 3-4 without leaders.
  if (b.robotCount == kMaxRobots) {
    if (!overloaded(1, 3)) {
      points[1] = leaderPoints(b, 1, 4);
      points[2] = ifRunning(2);
      points[3] = ifRunning(3);
    }
    if (!overloaded(1, 6)) {
      points[4] = leaderPoints(b, 4, 1);
      points[5] = ifRunning(5);
      points[6] = ifRunning(6);
    }
  } else {
    if (!overloaded(1, 2)) {
      points[1] = ifRunning(1);
      points[2] = ifRunning(2);
    }
    if (!overloaded(1, 4)) {
      points[3] = ifRunning(3);
      points[4] = ifRunning(4);
    }
  }
}

PerSlot survivalPoints(const vm::BattleState& b) {
  PerSlot points{};
  // Teams are tested first, so they override the rules chosen by headcount.
  if (isTeamBattle(b)) {
    teamSurvival(b, points);
  } else if (b.robotCount <= 2) {
    points[1] = running(b, 1) ? 1 : 0;
    points[2] = b.robotCount == 2 && running(b, 2) ? 1 : 0;
  } else if (b.robotCount < kMaxRobots) {
    for (int k = 1; k <= b.robotCount; ++k) points[k] = running(b, k) ? 1 : 0;
  } else {
    rankedSurvival(b, points);
  }
  return points;
}

void fillLog(vm::BattleContext& ctx, const PerSlot& t, const PerSlot& kills) {
  vm::BattleLog& log = ctx.kept.log;
  // A full log is left alone. The count is not raised here: endOfBattle() adds survival points to
  // this same record and then moves on, so in repeat mode the next logged battle overwrites it.
  if (!log.enabled || log.count >= static_cast<int>(log.records.size())) return;
  const vm::BattleState& b = ctx.battle;
  vm::LogRecord& record = log.records[log.count];
  record = {};
  for (int k = 1; k <= b.robotCount; ++k) {
    record.name[k] = b.names[k];
    record.killer[k] = static_cast<std::int16_t>(b.robot(k).lastHitBy);
    record.deathTime[k] = static_cast<std::int16_t>(t[k]);
    record.killPoints[k] = static_cast<std::int16_t>(kills[k]);
  }
}

void recordHistory(vm::BattleContext& ctx, const PerSlot& kills, const PerSlot& survival) {
  const vm::BattleState& b = ctx.battle;
  bool allRunning = true;
  for (int k = 1; k <= b.robotCount; ++k) allRunning &= running(b, k);
  const bool teams = isTeamBattle(b);
  // Slots beyond robotCount are updated too. Several entries come in pairs, this battle's value
  // followed by a running total: 2 kills with h[3] at 5 set h[2] to 2 and h[3] to 7.
  for (int k = 1; k <= kMaxRobots; ++k) {
    auto& h = ctx.kept.history[k];
    ctx.kept.pointsTotal[k] += survival[k] + kills[k];
    h[1] += 1;
    h[2] = kills[k];
    h[3] += kills[k];
    h[4] = survival[k];
    h[5] += h[4];
    h[6] = allRunning ? 1 : 0;
    // Without teams h[7] and h[8] keep their earlier values.
    if (teams) {
      std::int32_t mates = 0;
      for (int j = 1; j <= kMaxRobots; ++j)
        if (j != k && b.team[j] == b.team[k] && running(b, j)) ++mates;
      h[7] = mates;
      h[8] += mates;
    }
    h[10] = b.chronon;
    h[11] += b.chronon;
  }
}

}  // namespace

BattleResult endOfBattle(vm::BattleContext& ctx, BattleEnd end) {
  vm::BattleState& b = ctx.battle;
  BattleResult result;
  result.end = end;
  result.chronons = b.chronon;
  result.robotCount = b.robotCount;
  if (end == BattleEnd::Abandoned) {
    result.editorRobot = b.editorRobot;
    result.gotoInstNr = b.gotoInstNr;
    result.pointsTotal = ctx.kept.pointsTotal;
    return result;
  }

  const bool repeat = ctx.settings.repeatMode;
  if (!repeat) {
    for (int k = 1; k <= b.robotCount; ++k) {
      auto& h = ctx.kept.history[k];
      // The copy must come before h[9] and recordHistory() change the entries, so that
      // savedHistory holds them as they stood before this battle.
      std::copy(h.begin() + 1, h.begin() + 1 + kSystemHistoryEntries, ctx.kept.savedHistory[k].begin() + 1);
      h[9] = running(b, k) ? b.robot(k).damage : 0;
    }
  }

  const PerSlot t = deathTimes(ctx);
  // Revocation works on a copy, so the kills in the battle state stay as counted.
  PerSlot kills = b.kills;
  revokeKills(ctx, t, kills);
  fillLog(ctx, t, kills);

  PerSlot survival{};
  if (!repeat) {
    survival = survivalPoints(b);
    recordHistory(ctx, kills, survival);
    if (ctx.kept.log.enabled && ctx.kept.log.count < static_cast<int>(ctx.kept.log.records.size())) {
      vm::LogRecord& record = ctx.kept.log.records[ctx.kept.log.count];
      for (int k = 1; k <= b.robotCount; ++k)
        record.survivalPoints[k] = static_cast<std::int16_t>(ctx.kept.history[k][4]);
      ++ctx.kept.log.count;
    }
  }

  for (int k = 1; k <= b.robotCount; ++k) {
    const vm::RobotState& r = b.robot(k);
    RobotResult& out = result.robots[k];
    out.running = running(b, k);
    out.removal = b.removal[k];
    // This is the unadjusted time, so under Legacy scoring it can differ from the one in the log.
    out.deathTime = b.deathTime[k];
    out.killer = r.lastHitBy;
    out.kills = kills[k];
    out.survivalPoints = survival[k];
    out.damage = r.damage;
    out.energy = r.energy;
  }
  // Read after recordHistory(), so outside repeat mode the totals include this battle.
  result.pointsTotal = ctx.kept.pointsTotal;
  return result;
}

}  // namespace brakmor::arena
