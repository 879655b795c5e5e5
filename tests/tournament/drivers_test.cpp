// The tournament and test-run drivers: which battles they play, in what order and under
// which captions, how they score and rank, and that the number of threads changes nothing.

#include <gtest/gtest.h>

#include "tournament/unit_runner.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "run_setups.h"
#include "support/robot_test.h"
#include "tournament/solo_tournament.h"
#include "tournament/team_tournament.h"
#include "tournament/test_run.h"

namespace brakmor::tournament {
namespace {

using test::robotFromTokens;

// Robots that fall at once (a stack fault) keep battles short.
vm::RobotEntry crasher(const std::string& name) {
  vm::RobotEntry r = robotFromTokens("DROP");
  r.name = name;
  return r;
}
vm::RobotEntry idle(const std::string& name) {
  vm::RobotEntry r = robotFromTokens(test::kIdle);
  r.name = name;
  return r;
}
// Turns at random and fires: battles that depend on every random number.
vm::RobotEntry shooter(const std::string& name) {
  vm::RobotEntry r = robotFromTokens("RANDOM' AIM' STORE 30 FIRE' STORE SYNC 0 JUMP");
  r.name = name;
  return r;
}

std::vector<vm::RobotEntry> crashers(int n) {
  std::vector<vm::RobotEntry> robots;
  // Names are consecutive letters from 'A', so list order and alphabetical order agree, and a test
  // can name a robot by its place. Counts above 26 would run past the letters.
  for (int i = 0; i < n; ++i) robots.push_back(crasher(std::string(1, static_cast<char>('A' + i))));
  return robots;
}

// Keeps the captions in the order they are announced. The vector has no lock, so the tests hand
// this watcher to runs with one job.
struct Titles : BattleWatcher {
  std::vector<std::string> seen;
  void battleStarting(const std::string& title) override { seen.push_back(title); }
  // Counts captions containing the text, not whole matches. The part must be long enough to tell
  // phases apart: "Winner Circle - Robot " leaves out "Winner Circle Group - Battle ".
  int count(const std::string& part) const {
    return static_cast<int>(std::count_if(seen.begin(), seen.end(),
                                          [&](const std::string& t) { return t.find(part) != std::string::npos; }));
  }
};

// Stops the run when the given battle is about to start.
struct StopAt : BattleWatcher {
  // Must be the same control that the run was given, and must outlive this watcher, since it is
  // held by reference.
  RunControl& control;
  int at, started = 0;
  StopAt(RunControl& c, int battle) : control(c), at(battle) {}
  void battleStarting(const std::string&) override {
    // Battles count from 1. The flag is raised while the battle is announced but not yet played,
    // so stopping at 15 leaves 14 battles done.
    if (++started == at) control.stop = true;
  }
};

// The defaults give the plainest run: one thread, nobody watching, no log. Tests that read
// result.log must ask for logging.
RunOptions options(std::uint64_t seed, int jobs = 1, BattleWatcher* watcher = nullptr, bool logging = false) {
  RunOptions o;
  o.seed = seed;
  o.jobs = jobs;
  o.watcher = watcher;
  o.logging = logging;
  return o;
}

// Each battle's robots, slot by slot, as the log names them.
std::vector<std::vector<std::string>> lineUps(const std::vector<vm::LogRecord>& log) {
  std::vector<std::vector<std::string>> battles;
  for (const vm::LogRecord& r : log) {
    std::vector<std::string> names;
    // Slots start at 1 and the first empty name ends the line-up. The bound is tested before the
    // name is read, so a full record does not read past the last slot.
    for (int k = 1; k <= vm::kMaxRobots && !r.name[k].empty(); ++k) names.push_back(r.name[k]);
    // A record without names still adds an empty line-up, so the result has as many entries as the
    // log and callers must allow for the empty one at the end.
    battles.push_back(names);
  }
  return battles;
}

// The captions double as a count of the battles: 21 pairs of 7 robots times 10 rounds are 210, the
// group rounds add 252, the 15 pairs of the best six times 26 rounds add 390, and the circle's
// groups add 576, making 1428.
TEST(SoloTournament, PlaysEveryPhaseWithItsCaptions) {
  RunControl control;
  Titles titles;
  const auto robots = crashers(7);
  const auto result = runSoloTournament(tournamentOf(10, 6, true), robots, headless(), options(1, 1, &titles), control);
  ASSERT_TRUE(result.completed);
  EXPECT_TRUE(result.winnersCirclePlayed);
  EXPECT_EQ(titles.seen.size(), 1428u);
  // The count worked out beforehand must agree with the battles really announced.
  EXPECT_EQ(soloBattleCount(7, 10, 6, true), 1428);
  EXPECT_EQ(titles.count("Tournament: Duel "), 210);
  EXPECT_EQ(titles.count("Tournament: GroupRound "), 252);
  EXPECT_EQ(titles.count("Tournament: Winner Circle - Robot "), 390);
  EXPECT_EQ(titles.count("Tournament: Winner Circle Group - Battle "), 576);
  EXPECT_EQ(titles.seen.front(), "Brakmor 5 - Tournament: Duel 1 of 21 - Round 1 of 10");
  EXPECT_EQ(titles.seen[209], "Brakmor 5 - Tournament: Duel 21 of 21 - Round 10 of 10");
  // Indexes start at 0, so each phase begins at the sum of those before it: groups at 210, the
  // circle's pairings at 210 + 252 = 462, and their last round at 462 + 390 - 1 = 851.
  EXPECT_EQ(titles.seen[210], "Brakmor 5 - Tournament: GroupRound 1 of 252 is running.");
  EXPECT_EQ(titles.seen[461], "Brakmor 5 - Tournament: GroupRound 252 of 252 is running.");
  EXPECT_EQ(titles.seen[462], "Brakmor 5 - Tournament: Winner Circle - Robot 1 vs Robot 2 - Round 1 of 26");
  EXPECT_EQ(titles.seen[851], "Brakmor 5 - Tournament: Winner Circle - Robot 5 vs Robot 6 - Round 26 of 26");
  EXPECT_EQ(titles.seen.back(), "Brakmor 5 - Tournament: Winner Circle Group - Battle 576 of 576");
  EXPECT_EQ(result.lines.size(), 7u);
}

TEST(SoloTournament, SmallCasesPlayTheRightBattles) {
  // No block here stops its run, so one control can serve all four. Tests that stop or hold a run
  // make a new one each time.
  RunControl control;
  {
    SCOPED_TRACE("n = 2, D = 3, no groups: one pairing of three rounds, group scores 0");
    Titles titles;
    const auto result = runSoloTournament(tournamentOf(3, 0, false), crashers(2), headless(), options(2, 1, &titles), control);
    EXPECT_EQ(titles.seen, (std::vector<std::string>{"Brakmor 5 - Tournament: Duel 1 of 1 - Round 1 of 3",
                                                     "Brakmor 5 - Tournament: Duel 1 of 1 - Round 2 of 3",
                                                     "Brakmor 5 - Tournament: Duel 1 of 1 - Round 3 of 3"}));
    for (const SoloLine& line : result.lines) EXPECT_EQ(line.group, 0);
  }
  {
    SCOPED_TRACE("n = 4: the pairs in order, numbered 1 to 6");
    Titles titles;
    const auto result = runSoloTournament(tournamentOf(1, 0, false), crashers(4), headless(),
                                          options(3, 1, &titles, true), control);
    using L = std::vector<std::string>;
    // The earlier robot in the list takes the first slot, and the second one moves fastest. Title
    // index 3 below is therefore duel 4, B against C.
    const std::vector<L> expected{{"A", "B"}, {"A", "C"}, {"A", "D"}, {"B", "C"}, {"B", "D"}, {"C", "D"}};
    auto battles = lineUps(result.log);
    // Must be a fatal check, because back() and pop_back() need a record to work on.
    ASSERT_EQ(battles.size(), 7u);  // one record more than the battles, left empty
    EXPECT_TRUE(battles.back().empty());
    battles.pop_back();
    EXPECT_EQ(battles, expected);
    EXPECT_EQ(titles.seen[3], "Brakmor 5 - Tournament: Duel 4 of 6 - Round 1 of 1");
  }
  {
    SCOPED_TRACE("D = 0, G = 1, n = 6: six groups of all six robots");
    const auto result = runSoloTournament(tournamentOf(0, 1, false), crashers(6), headless(),
                                          options(4, 1, nullptr, true), control);
    const auto battles = lineUps(result.log);
    // Six groups of six battles each give 36 records, and the empty one at the end makes 37. The
    // loop stops at 36 to leave that one out.
    ASSERT_EQ(battles.size(), 37u);
    std::set<std::vector<std::string>> orders;
    for (std::size_t b = 0; b < 36; ++b) {
      // Sorting a copy shows who took part whatever the slots, while the untouched line-up goes
      // into the set to show that the slot order varies.
      std::vector<std::string> sorted = battles[b];
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
      orders.insert(battles[b]);
    }
    // Repeated orders among the 36 are allowed; it is enough that two differ. The fixed seed keeps
    // the outcome the same from run to run.
    EXPECT_GT(orders.size(), 1u) << "slot orders are drawn";
  }
  {
    SCOPED_TRACE("D = 1 with the Winners' Circle: two rounds per pairing");
    Titles titles;
    runSoloTournament(tournamentOf(1, 0, true), crashers(7), headless(), options(5, 1, &titles), control);
    // Six robots make 15 pairs, and two rounds each give 30. With no group rounds asked for, the
    // last caption comes from these pairings.
    EXPECT_EQ(titles.count("Winner Circle - Robot "), 30);
    EXPECT_EQ(titles.seen.back(), "Brakmor 5 - Tournament: Winner Circle - Robot 5 vs Robot 6 - Round 2 of 2");
  }
}

// Points as the log records them, per robot name: each battle's kill and survival points.
std::map<std::string, std::int32_t> pointsFromLog(const std::vector<vm::LogRecord>& log) {
  // A robot's first record creates its entry at zero, so one that never scored is still found by
  // at(). Points are added up by name, so robots sharing a name would share a sum.
  std::map<std::string, std::int32_t> points;
  for (const vm::LogRecord& r : log)
    for (int k = 1; k <= vm::kMaxRobots && !r.name[k].empty(); ++k)
      points[r.name[k]] += r.killPoints[k] + r.survivalPoints[k];
  return points;
}

TEST(SoloTournament, ScoresAreTheDuelPointsAndTiesKeepListOrder) {
  RunControl control;
  const std::vector<vm::RobotEntry> robots{crasher("A"), idle("B"), crasher("C"), shooter("D")};
  const auto result = runSoloTournament(tournamentOf(3, 0, false), robots, headless(), options(6, 1, nullptr, true), control);
  ASSERT_TRUE(result.completed);
  // The log gives a second way to the scores. With no group phase its points are all duel points,
  // so they must equal each line's duel score.
  const auto logged = pointsFromLog(result.log);
  std::vector<std::string> names;
  for (const SoloLine& line : result.lines) {
    names.push_back(line.name);
    EXPECT_EQ(line.duel, logged.at(line.name)) << line.name;
    EXPECT_EQ(line.total, line.duel + line.group);
  }
  EXPECT_EQ(result.lines.back().total, 0);
  // The two crashers never score; A stays before C.
  const auto a = std::find(names.begin(), names.end(), "A"), c = std::find(names.begin(), names.end(), "C");
  // Both have a total of 0, so comparing their positions in the ranking shows that equal scores
  // keep the order of the list.
  EXPECT_LT(a, c);
  // Guards against a run in which nobody scores, where the comparisons above would hold without
  // proving anything.
  EXPECT_GT(result.lines.front().total, 0);
}

TEST(SoloTournament, WinnersCircleFinalsOrderTheFirstSix) {
  RunControl control;
  std::vector<vm::RobotEntry> robots{idle("I1"), shooter("S1"), crasher("C1"), shooter("S2"),
                                     crasher("C2"), idle("I2"), shooter("S3"), crasher("C3")};
  const auto result = runSoloTournament(tournamentOf(2, 1, true), robots, headless(), options(7, 2), control);
  ASSERT_TRUE(result.completed && result.winnersCirclePlayed);
  for (std::size_t i = 0; i < result.lines.size(); ++i) {
    const SoloLine& line = result.lines[i];
    // Exactly the first six places belong to the circle; the two robots after them do not.
    EXPECT_EQ(line.inWinnersCircle, i < 6);
    if (i < 6) {
      EXPECT_EQ(line.final, line.wcGroup + line.duel + line.group + line.wcSolo);
    }
    // The first six are ordered by their final score, starting with the second place because each
    // is compared with the one before it.
    if (i > 0 && i < 6) {
      EXPECT_GE(result.lines[i - 1].final, line.final);
    }
    // The rest are ordered by total, so the comparison starts at index 7 against 6. Index 6 is not
    // compared with 5, as the two sides of that border are ranked by different scores.
    if (i > 6) {
      EXPECT_GE(result.lines[i - 1].total, line.total);
    }
  }
}

TEST(SoloTournament, StoppedRuns) {
  const auto robots = crashers(7);
  {
    SCOPED_TRACE("stopped in the duel phase: no results and no log");
    RunControl control;
    // The duel phase has 210 battles, so the 15th lies well inside it.
    StopAt stop(control, 15);
    const auto result = runSoloTournament(tournamentOf(10, 6, true), robots, headless(), options(8, 1, &stop, true), control);
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.lines.empty());
    EXPECT_TRUE(result.log.empty());
    EXPECT_EQ(control.battlesDone, 14);
  }
  {
    SCOPED_TRACE("stopped in the Winners' Circle: results from what was played, no log");
    RunControl control;
    // Duels and groups take 462 battles, so the 500th is among the circle's pairings. Both earlier
    // phases are complete by then, which is why all seven lines exist.
    StopAt stop(control, 500);
    const auto result = runSoloTournament(tournamentOf(10, 6, true), robots, headless(), options(8, 1, &stop, true), control);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.lines.size(), 7u);
    EXPECT_TRUE(result.log.empty());
    EXPECT_EQ(control.battlesDone, 499);
  }
}

// "Stop Tournament" asking: every thread of the run holds, between two chronons of its battle
// or before its next one; No lets the run go on as if it had never waited, Yes ends it
// without results.
TEST(SoloTournament, AHeldRunWaitsAndGoesOnWhereItWas) {
  // Holds the run as the given battle starts (0: before the run; -1: from outside, while
  // battles are being played).
  struct HoldAt : BattleWatcher {
    RunControl& control;
    int at, started = 0;
    HoldAt(RunControl& c, int battle) : control(c), at(battle) {}
    void battleStarting(const std::string&) override {
      // Counting starts at 1, so a holdAt of 0 or -1 never matches here, and the test places those
      // holds itself.
      if (++started == at) control.hold();
    }
  };
  const struct {
    const char* what;
    int jobs;
    int holdAt;
    bool stop;
  } cases[] = {{"held at battle 15, then resumed", 1, 15, false},
               {"held before the run on two threads, then resumed", 2, 0, false},
               {"held in the middle of battles on two threads, then resumed", 2, -1, false},
               {"held at battle 15, then stopped", 1, 15, true}};
  const std::vector<vm::RobotEntry> robots{shooter("S1"), shooter("S2"), idle("I1"), shooter("S3"),
                                           crasher("C1"), shooter("S4"), idle("I2")};
  // The comparison run has its own control and the same seed, setup and robots, so a difference
  // later on can only come from holding or from the number of threads.
  RunControl freeControl;
  const auto unheld =
      runSoloTournament(tournamentOf(3, 2, true), robots, headless(), options(8, 1, nullptr, true), freeControl);
  ASSERT_TRUE(unheld.completed);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunControl control;
    HoldAt hold(control, c.holdAt);
    // Set before the thread exists, so the run meets the hold before it can play a battle.
    if (c.holdAt == 0) control.hold();
    SoloTournamentResult result;
    // The thread writes result and uses the locals by reference. They are read here only after
    // join(), which also makes the thread's writes visible.
    std::thread run([&] {
      result = runSoloTournament(tournamentOf(3, 2, true), robots, headless(),
                                 options(8, c.jobs, c.jobs == 1 ? &hold : nullptr, true), control);
    });
    if (c.holdAt < 0) {
      while (control.battlesDone < 5) std::this_thread::yield();
      // Waiting for five finished battles first makes sure that the run is under way, so the hold
      // lands among battles and not ahead of them.
      control.hold();
    }
    // Every thread of the run comes to the hold (between battles or between chronons) and
    // waits there.
    while (control.waitingAtHold() < c.jobs) std::this_thread::yield();
    // Battle 15 waits after its first chronon.
    if (c.holdAt >= 0) {
      // Held at battle 15, 14 are done; held before the run, max(-1, 0) gives 0. The case held
      // from outside is left out, since its count depends on timing.
      EXPECT_EQ(control.battlesDone, std::max(c.holdAt - 1, 0));
    }
    EXPECT_TRUE(control.held());
    // The order matters: stop is set while all threads still wait, so they find it on waking.
    // After resume() they could have started another battle first.
    if (c.stop) control.stop = true;
    control.resume();
    run.join();
    EXPECT_EQ(control.waitingAtHold(), 0);
    if (c.stop) {
      EXPECT_FALSE(result.completed);
      EXPECT_TRUE(result.lines.empty());
      EXPECT_EQ(control.battlesDone, c.holdAt);  // the battle under way ends, no other starts
      // A stopped run has no lines or log to compare with the unheld one.
      continue;
    }
    ASSERT_TRUE(result.completed);
    ASSERT_EQ(result.lines.size(), unheld.lines.size());
    for (std::size_t i = 0; i < result.lines.size(); ++i) {
      EXPECT_EQ(result.lines[i].name, unheld.lines[i].name);
      EXPECT_EQ(result.lines[i].final, unheld.lines[i].final);
    }
    // The unheld run used one thread, so the two-thread cases also show that the log follows the
    // order of battles and not the order in which they finish.
    EXPECT_EQ(lineUps(result.log), lineUps(unheld.log));
    EXPECT_EQ(pointsFromLog(result.log), pointsFromLog(unheld.log));
  }
}

// The count is the smallest of jobs, units and kMaxJobs, but at least 1: 100,000 jobs for 10 units
// give 10 threads, while zero or negative jobs, or no units at all, still give one.
TEST(UnitRunner, ThreadsAreCappedByTheWorkAndAFixedMaximum) {
  const struct {
    int jobs;
    std::size_t units;
    int threads;
  } cases[] = {{0, 10, 1}, {-3, 10, 1}, {4, 10, 4}, {100'000, 10, 10}, {100'000, 44'880, kMaxJobs}, {8, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.jobs) + " jobs, " + std::to_string(c.units) + " units");
    EXPECT_EQ(threadsFor(c.jobs, c.units), c.threads);
  }
}

TEST(SoloTournament, ResultsDoNotDependOnTheNumberOfJobs) {
  std::vector<vm::RobotEntry> robots{shooter("S1"), shooter("S2"), idle("I1"), shooter("S3"),
                                     crasher("C1"), shooter("S4"), idle("I2")};
  const auto play = [&](int jobs) {
    // Each play has its own control, so no stop flag or battle count carries over from the run
    // before.
    RunControl control;
    return runSoloTournament(tournamentOf(2, 1, true), robots, headless(), options(99, jobs, nullptr, true), control);
  };
  // 100,000 jobs start no more threads than there are parts to play.
  const auto one = play(1), two = play(2), three = play(3), many = play(100'000);
  ASSERT_TRUE(one.completed);
  for (const auto* other : {&two, &three, &many}) {
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(one.lines.size(), other->lines.size());
    for (std::size_t i = 0; i < one.lines.size(); ++i) {
      SCOPED_TRACE(one.lines[i].name);
      EXPECT_EQ(one.lines[i].name, other->lines[i].name);
      EXPECT_EQ(one.lines[i].total, other->lines[i].total);
      EXPECT_EQ(one.lines[i].final, other->lines[i].final);
    }
    // Line-ups are compared in sequence, so a log written in the order in which threads finish
    // would fail even with equal scores.
    EXPECT_EQ(lineUps(one.log), lineUps(other->log));
    EXPECT_EQ(pointsFromLog(one.log), pointsFromLog(other->log));
  }
}

// Shards play their share of the duels and groups; the merge of their outcomes plays the
// Winners' Circle and ends as the whole run does, whatever the number of shards: 28 units
// here, dealt unevenly to 3 shards, and some of 40 shards play none.
TEST(SoloTournament, ShardsMergeIntoTheWholeRun) {
  // Crashers keep most battles short; the shooters' battles depend on every seed.
  std::vector<vm::RobotEntry> robots{shooter("S1"), crasher("C1"), shooter("S2"), crasher("C2"),
                                     shooter("S3"), crasher("C3"), crasher("C4")};
  // Seven robots make 21 pairings, and one group per robot adds 7, which are the 28 units. The
  // circle is not among them, as its members are known only once all of these are scored.
  const TournamentSetup setup = tournamentOf(2, 1, true);
  RunControl control;
  const auto whole = runSoloTournament(setup, robots, headless(), options(99, 2, nullptr, true), control);
  ASSERT_TRUE(whole.winnersCirclePlayed);
  for (const int shards : {3, 40}) {
    SCOPED_TRACE(shards);
    std::vector<UnitOutcome> gathered;
    // Shards are numbered from 1 up to and including their count.
    for (int index = 1; index <= shards; ++index) {
      RunOptions shardOptions = options(99, 2, nullptr, true);
      shardOptions.shard = Shard{index, shards};
      const auto part = runSoloTournament(setup, robots, headless(), shardOptions, control);
      ASSERT_TRUE(part.completed);
      // A shard counts as completed but ranks nothing and gives no log, as it knows only part of
      // the scores. What it played is in shardOutcomes.
      EXPECT_TRUE(part.lines.empty() && part.log.empty());
      // Each shard returns a list as long as the whole work, so a unit has the same index
      // everywhere. Resizing to the same length again keeps what earlier shards put in.
      gathered.resize(part.shardOutcomes.size());
      for (std::size_t u = 0; u < part.shardOutcomes.size(); ++u) {
        // Points are empty exactly where the unit belongs to another shard, so a shard neither
        // leaves out its own work nor does another's.
        EXPECT_EQ(part.shardOutcomes[u].points.empty(), !shardOptions.shard->holds(u)) << "unit " << u;
        // Copying only the units held keeps a later shard's empty entries from overwriting
        // outcomes already gathered.
        if (shardOptions.shard->holds(u)) gathered[u] = part.shardOutcomes[u];
      }
    }
    EXPECT_EQ(gathered.size(), 28u);
    RunOptions mergeOptions = options(99, 1, nullptr, true);
    // Handed over as a pointer, so gathered must stay alive and unchanged until the merging run
    // returns.
    mergeOptions.mergedOutcomes = &gathered;
    const auto merged = runSoloTournament(setup, robots, headless(), mergeOptions, control);
    ASSERT_EQ(merged.lines.size(), whole.lines.size());
    for (std::size_t i = 0; i < whole.lines.size(); ++i) {
      const SoloLine &a = whole.lines[i], &b = merged.lines[i];
      // Comparing the fields as one tuple covers the scores of both phases, the place in the
      // circle and the final sum, not just the ranking.
      EXPECT_EQ(std::tie(a.name, a.duel, a.group, a.total, a.inWinnersCircle, a.wcSolo, a.wcGroup, a.final),
                std::tie(b.name, b.duel, b.group, b.total, b.inWinnersCircle, b.wcSolo, b.wcGroup, b.final))
          << a.name;
    }
    // The merge does not replay the duels and groups, yet its log must show them, so the shards
    // have to run with logging on as well.
    EXPECT_EQ(lineUps(merged.log), lineUps(whole.log));
    EXPECT_EQ(pointsFromLog(merged.log), pointsFromLog(whole.log));
  }
}

TEST(TeamTournament, PairingsCaptionsAndScores) {
  RunControl control;
  Titles titles;
  // Every three entries form a team, and its first entry gives the team its name. Mates may share
  // a name, as s1 does here.
  std::vector<vm::RobotEntry> entries{idle("M1"), idle("s1"), idle("s1"), crasher("M2"), crasher("s2"),
                                      crasher("s2"), shooter("M3"), shooter("s3"), shooter("s3")};
  TournamentSetup setup;
  setup.teamLayout = true;
  setup.duels = 2;
  const auto result = runTeamTournament(setup, entries, headless(), options(10, 1, &titles, true), control);
  ASSERT_TRUE(result.completed);
  EXPECT_EQ(titles.seen, (std::vector<std::string>{
                             "Brakmor 5 - Tournament: Team 1 vs Team 2 - Duel 1 of 2",
                             "Brakmor 5 - Tournament: Team 1 vs Team 2 - Duel 2 of 2",
                             "Brakmor 5 - Tournament: Team 1 vs Team 3 - Duel 1 of 2",
                             "Brakmor 5 - Tournament: Team 1 vs Team 3 - Duel 2 of 2",
                             "Brakmor 5 - Tournament: Team 2 vs Team 3 - Duel 1 of 2",
                             "Brakmor 5 - Tournament: Team 2 vs Team 3 - Duel 2 of 2"}));
  // Each team's score is the sum of its members' points over its two pairings.
  std::map<std::string, std::int32_t> expected;
  // Slots 1 to 3 hold the first team and 4 to 6 the second, so a point in slot 5 goes to the name
  // in slot 4. The empty last record adds nothing.
  for (const vm::LogRecord& r : result.log)
    for (int k = 1; k <= 6 && !r.name[k].empty(); ++k)
      expected[k <= 3 ? r.name[1] : r.name[4]] += r.killPoints[k] + r.survivalPoints[k];
  ASSERT_EQ(result.ranking.size(), 3u);
  for (const TeamLine& t : result.ranking) EXPECT_EQ(t.score, expected[t.name]) << t.name;
  EXPECT_EQ(result.ranking.back().name, "M2");
  // Three pairings of two duels are six battles, plus the empty record.
  EXPECT_EQ(result.log.size(), 7u);
}

TEST(TestRun, DuelsGroupsAndCaptions) {
  RunControl control;
  Titles titles;
  TestSetup setup;
  setup.duels = 2;
  setup.groups = 3;
  const vm::RobotEntry tested = shooter("R");
  const std::vector<vm::RobotEntry> opponents{crasher("O1"), idle("O2"), crasher("O3"), idle("O4"), crasher("O5")};
  const auto result = runTest(setup, tested, opponents, headless(), options(11, 1, &titles, true), control);
  ASSERT_TRUE(result.completed);
  // Five opponents times two duels are 10 battles, and three rounds of six bouts add 18.
  EXPECT_EQ(titles.seen.size(), 28u);
  EXPECT_EQ(titles.seen[0], "Brakmor 5 - Testing R: Against Robot 1 of 5 - Duel 1 of 2");
  EXPECT_EQ(titles.seen[9], "Brakmor 5 - Testing R: Against Robot 5 of 5 - Duel 2 of 2");
  EXPECT_EQ(titles.seen[10], "Brakmor 5 - Testing R: Group Round 1 of 3 - Bout 1 of 6");
  EXPECT_EQ(titles.seen.back(), "Brakmor 5 - Testing R: Group Round 3 of 3 - Bout 6 of 6");

  const auto battles = lineUps(result.log);
  ASSERT_EQ(battles.size(), 29u);
  // Two duels per opponent in turn, so b / 2 picks the opponent: battles 0 and 1 meet O1, battles
  // 8 and 9 meet O5.
  for (std::size_t b = 0; b < 10; ++b)
    EXPECT_EQ(battles[b], (std::vector<std::string>{"R", opponents[b / 2].name}));
  for (std::size_t b = 10; b < 28; ++b) {
    // The tested robot keeps the first slot in every bout. The others are compared as a set
    // because their order is not fixed by this test.
    EXPECT_EQ(battles[b].front(), "R");
    EXPECT_EQ(std::set<std::string>(battles[b].begin() + 1, battles[b].end()),
              (std::set<std::string>{"O1", "O2", "O3", "O4", "O5"}));
  }
  std::int32_t total = 0;
  ASSERT_EQ(result.duels.size(), 5u);
  for (const TestDuelLine& d : result.duels) total += d.robotPoints;
  // The record is worked out from the points of all duels together, not as an average of the five
  // lines.
  EXPECT_EQ(result.winRecord, winRecord(total, 5, 2));
  ASSERT_EQ(result.groupRanking.size(), 6u);
}

TEST(TestRun, WinRecordAndGroupRanking) {
  // Fits points as a percentage of two per duel: 12 out of 4 * 5 * 2 = 40 is 30. The next two
  // cases fall on a half, where rounding up each time would give 63 and 88.
  EXPECT_EQ(winRecord(12, 4, 5), 30);
  EXPECT_EQ(winRecord(5, 4, 1), 62);  // 62.5 rounds to even
  EXPECT_EQ(winRecord(7, 4, 1), 88);  // 87.5 rounds to even

  using S = std::vector<GroupLine>;
  const auto names = [](const S& ranking) {
    std::string s;
    for (const GroupLine& g : ranking) s += g.name;
    return s;
  };
  // Higher points come first, and a and c, equal at 5, stay in the order given.
  EXPECT_EQ(names(groupRanking({"R", 1}, S{{"a", 5}, {"b", 9}, {"c", 5}})), "bacR");
  // On equal points the tested robot goes behind the opponent: R and a both have 5, and a is named
  // first.
  EXPECT_EQ(names(groupRanking({"R", 5}, S{{"a", 5}, {"b", 9}, {"c", 2}})), "baRc");
  EXPECT_EQ(names(groupRanking({"R", 10}, S{{"a", 5}, {"b", 9}})), "Rba");
}

TEST(TestRun, TeamTestKeepsTheTestedTeamAsTeamOne) {
  RunControl control;
  Titles titles;
  TestSetup setup;
  setup.teams = true;
  setup.duels = 1;
  const std::vector<vm::RobotEntry> team{shooter("M"), shooter("S"), shooter("S")};
  const std::vector<vm::RobotEntry> opponents{crasher("X"), crasher("x"), crasher("x"),
                                              idle("Y"),    idle("y"),    idle("y")};
  const auto result = runTeamTest(setup, team, opponents, headless(), options(12, 1, &titles, true), control);
  ASSERT_TRUE(result.completed);
  // The second number counts the opposing teams alone, so the first of them is also called Team 1.
  EXPECT_EQ(titles.seen, (std::vector<std::string>{"Brakmor 5 - Tournament: Team 1 vs Team 1 - Duel 1 of 1",
                                                   "Brakmor 5 - Tournament: Team 1 vs Team 2 - Duel 1 of 1"}));
  ASSERT_EQ(result.duels.size(), 2u);
  EXPECT_EQ(result.duels[0].opponent, "X");
  // X and its mates fall at once and score nothing, while the tested team must gain points from
  // the same battle, which shows that the two sides are not swapped.
  EXPECT_EQ(result.duels[0].opponentPoints, 0);
  EXPECT_GT(result.duels[0].robotPoints, 0);
  // The size follows the entries and not the battles: 1 * 6 + 1 = 7 records, although two battles
  // are played.
  EXPECT_EQ(result.log.size(), 7u);  // one duel times six opponent entries, and one more
}

}  // namespace
}  // namespace brakmor::tournament
