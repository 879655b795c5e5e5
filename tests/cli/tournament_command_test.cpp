// `bkr tournament` and `bkr test` on the sample robots: the set-up rules as options, the
// printed results, and the files they leave.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "cli/merge_command.h"
#include "cli/tournament_command.h"
#include "host/version.h"
#include "support/temp_folder.h"
#include "tournament/shard_file.h"

namespace brakmor::cli {
namespace {

namespace fs = std::filesystem;
using test::fileBytes;

// The folder comes in as a macro from the build, so the tests do not depend on the working
// directory.
fs::path sample(const std::string& name) { return fs::path(BRAKMOR_ROBOTS_DIR) / (name + ".BKR"); }

struct Outcome {
  int status;
  std::string out, messages;
};

// Takes the command by value, so a test can change a field of its own copy and run it again, with
// fresh output streams.
Outcome tournament(TournamentCommand c) {
  std::ostringstream out, messages;
  const int status = runTournamentCommand(c, out, messages);
  return {status, out.str(), messages.str()};
}

Outcome testRun(TestCommand c) {
  std::ostringstream out, messages;
  const int status = runTestCommand(c, out, messages);
  return {status, out.str(), messages.str()};
}

// The last lines of a results file: the counts line, then the program's version.
std::string footer(const std::string& counts) { return "\r" + counts + "\rBrakmor Version " + host::kVersion + "\r\n"; }

// The size check comes first: both sizes are unsigned, and a shorter s would make the subtraction
// wrap round to a huge position.
bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(TournamentCommand, PlaysAndWritesTheResultsAndLog) {
  test::TempFolder folder;
  TournamentCommand c;
  c.robotFiles = {sample("Spinner"), sample("Tank"), sample("Dodger")};
  c.ruleClass = "titan";  // Tank has 11 hardware points
  // Three robots make three pairs, and two duels a pair give the six battles whose records the log
  // has to hold.
  c.duels = 2;
  c.groups = 0;
  c.log = true;
  c.seed = 4;
  c.jobs = 2;
  c.results = folder.path("results.txt");
  const Outcome run = tournament(c);
  ASSERT_EQ(run.status, 0) << run.messages;
  // Three robots leave the Winners' Circle out; the run says so.
  EXPECT_NE(run.messages.find("You must have at least 7 robots to run a tournament with a Winner Circle"),
            std::string::npos);
  // rfind with position 0 can match only at the start, so this asks whether the output begins with
  // the heading.
  EXPECT_EQ(run.out.rfind("Name\t\t\tSolo\tGroup\tTotal\n", 0), 0u) << run.out;

  const std::string file = fileBytes(folder.path("results.txt"));
  // The file has its own layout: more tabs than the printed table, and carriage returns instead of
  // newlines.
  EXPECT_EQ(file.rfind("Name\t\t\t\t\tSolo\tGroup\tTotal\r", 0), 0u);
  EXPECT_NE(file.find("\r\r\r********\r\rTournament completed "), std::string::npos);
  EXPECT_TRUE(endsWith(file, footer("Duels 2 - Groups 0"))) << file;
  for (const char* name : {"Spinner", "Tank", "Dodger"}) EXPECT_NE(file.find(name), std::string::npos);

  const std::string log = fileBytes(folder.path("TournamentLog.txt"));
  EXPECT_EQ(log.rfind("Name\t\t\t\t Killer\t\t\t\tDeath Time\tKill Points\tSurvival Points\r", 0), 0u);
  EXPECT_TRUE(endsWith(log, "\r\r\r\n")) << "six battles and the spare record, each ending in an empty line";
}

TEST(TournamentCommand, SameSeedSameResultsWhateverTheJobs) {
  test::TempFolder folder;
  // The runs differ only in the number of jobs. Each one gets a folder named after that number,
  // because the log has a fixed name beside the results and the second run would otherwise
  // overwrite the first.
  const auto play = [&](int jobs) {
    TournamentCommand c;
    c.robotFiles = {sample("Spinner"), sample("Tank"), sample("Dodger"), sample("WallHugger"),
                    sample("Bombardier"), sample("Sentinel"), sample("Laserbot")};
    c.allowDrones = true;
    c.admitAnyway = true;
    c.duels = 1;
    c.groups = 1;
    c.seed = 11;
    c.jobs = jobs;
    c.log = true;
    fs::create_directory(folder.path(std::to_string(jobs)));
    c.results = folder.path(std::to_string(jobs)) / "r.txt";
    return tournament(c);
  };
  const Outcome one = play(1), four = play(4);
  ASSERT_EQ(one.status, 0) << one.messages;
  // Seven robots are just enough for the Winners' Circle, so its columns appear and are part of
  // the comparison.
  EXPECT_NE(one.out.find("WC Solo"), std::string::npos);
  EXPECT_EQ(one.out, four.out);
  // Units end in another order on four threads; the log written as they end is the same.
  EXPECT_EQ(fileBytes(folder.path("1") / "TournamentLog.txt"), fileBytes(folder.path("4") / "TournamentLog.txt"));
}

// A merge replays the parts' units and refuses a part whose work does not replay, even when
// its digest was made again after the edit.
TEST(MergeCommand, ReplaysThePartsAndRefusesWorkThatDoesNotReplay) {
  test::TempFolder folder;
  TournamentCommand c;
  c.robotFiles = {sample("Spinner"),    sample("Tank"),     sample("Dodger"),  sample("WallHugger"),
                  sample("Bombardier"), sample("Sentinel"), sample("Laserbot")};
  c.allowDrones = true;
  c.admitAnyway = true;
  c.duels = 1;
  c.groups = 1;
  c.seed = 21;
  c.jobs = 2;
  c.log = true;
  fs::create_directory(folder.path("whole"));
  c.results = folder.path("whole") / "r.txt";
  const Outcome whole = tournament(c);
  ASSERT_EQ(whole.status, 0) << whole.messages;
  // Both parts are copies of the whole run's command and differ only in the shard and the part
  // file, so seed, robots and rules agree and the merged result can be compared with the whole
  // one.
  for (int i = 1; i <= 2; ++i) {
    TournamentCommand shard = c;
    shard.shard = tournament::Shard{i, 2};
    shard.part = folder.path("part" + std::to_string(i) + ".json").string();
    ASSERT_EQ(tournament(shard).status, 0);
  }
  const auto merge = [&](const std::vector<std::string>& parts) {
    MergeCommand m;
    m.parts = parts;
    // With this value the merge replays every unit, 28 of 28 as its message says, so an edit
    // cannot slip through by being left out of a sample.
    m.verify = 1;
    m.jobs = 2;
    // The lambda runs several times on the same folder, and create_directories accepts one that is
    // already there.
    fs::create_directories(folder.path("merged"));
    m.results = (folder.path("merged") / "r.txt").string();
    std::ostringstream out, messages;
    // A refusal may arrive as an exception; it is turned into status 1 with its text as the
    // message, so the checks below read both ways alike.
    try {
      // Braces evaluate their items from left to right, so the command has run before the two
      // streams are read. Function arguments in parentheses would not guarantee that order.
      return Outcome{runMergeCommand(m, out, messages), out.str(), messages.str()};
    } catch (const std::exception& e) {
      return Outcome{1, out.str(), e.what()};
    }
  };
  const std::string part1 = folder.path("part1.json").string(), part2 = folder.path("part2.json").string();
  // The parts are given in reverse, and the output and the log must still equal those of the
  // undivided run.
  const Outcome honest = merge({part2, part1});
  ASSERT_EQ(honest.status, 0) << honest.messages;
  EXPECT_NE(honest.messages.find("replaying 28 of their 28 units"), std::string::npos) << honest.messages;
  EXPECT_EQ(honest.out, whole.out);
  EXPECT_EQ(fileBytes(folder.path("merged") / "TournamentLog.txt"),
            fileBytes(folder.path("whole") / "TournamentLog.txt"));

  // Applies one edit to a part and saves it under a new name, leaving the original in place for
  // the next case.
  const auto tampered = [&](const std::function<void(tournament::ShardFile&)>& edit, const std::string& file) {
    tournament::ShardFile part = tournament::readShardFile(file);
    edit(part);
    const std::string edited = folder.path("edited-" + fs::path(file).filename().string()).string();
    tournament::writeShardFile(part, edited);  // sealed again, as a forger would
    return edited;
  };
  {
    SCOPED_TRACE("points edited in one part");
    // One point is added in the part's second outcome, which belongs to unit 2, the unit the
    // refusal has to name. The other part stays untouched.
    const std::string edited = tampered([](tournament::ShardFile& p) { p.outcomes[1].second.points[0] += 1; }, part1);
    const Outcome refused = merge({edited, part2});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.messages.find(edited + " is refused: unit 2 played again gives the points "), std::string::npos)
        << refused.messages;
  }
  {
    SCOPED_TRACE("two robots' names and SHA-256 swapped in every part");
    // The same swap goes into both parts, so they still agree with each other about the robots,
    // and only the work itself can give it away.
    const auto swap = [](tournament::ShardFile& p) { std::swap(p.run.robots[0], p.run.robots[1]); };
    const Outcome refused = merge({tampered(swap, part1), tampered(swap, part2)});
    EXPECT_EQ(refused.status, 1);
    // The logged rows name robots by their place, so the log gives the swap away first.
    EXPECT_NE(refused.messages.find(folder.path("edited-part").string()), std::string::npos) << refused.messages;
    EXPECT_NE(refused.messages.find("who did not fight in the unit"), std::string::npos) << refused.messages;
  }
}

TEST(TournamentCommand, AdmissionAndRunRefusals) {
  test::TempFolder folder;
  TournamentCommand c;
  c.robotFiles = {sample("Spinner"), sample("Laserbot"), sample("Tank")};
  c.groups = 0;
  c.duels = 1;
  c.seed = 1;
  c.results = folder.path("r.txt");
  {
    SCOPED_TRACE("Laserbot's drones keep it out unless admitted anyway");
    // The first run leaves Laserbot out of the table and explains why in the messages; the second
    // changes nothing but admitAnyway.
    const Outcome refused = tournament(c);
    EXPECT_NE(refused.messages.find("The robot uses Drones. You've set them to be dissallowed."), std::string::npos);
    EXPECT_EQ(refused.out.find("Laserbot"), std::string::npos);
    c.admitAnyway = true;
    const Outcome admitted = tournament(c);
    EXPECT_NE(admitted.out.find("Laserbot"), std::string::npos) << admitted.messages;
  }
  {
    SCOPED_TRACE("group rounds need six robots");
    // Only three robots are listed, and admitAnyway is still set from the block above, so the
    // refusal comes from their number and not from the drones.
    c.groups = 6;
    const Outcome run = tournament(c);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.messages.find("You need at least to choose at least 6 robots to run a tournament with grouprounds."),
              std::string::npos);
    // The runs above use the same path and may have left r.txt there, so its existence counts only
    // together with printed results.
    EXPECT_FALSE(fs::exists(folder.path("r.txt")) && run.out.size() > 0);
  }
}

TEST(TournamentCommand, TeamTournamentFromAFolder) {
  test::TempFolder folder;
  // The samples are copied because the command takes a whole folder, and this one must hold
  // exactly the robots the test names.
  for (const char* name : {"Captain", "Trooper"}) fs::copy_file(sample(name), folder.path(std::string(name) + ".BKR"));
  fs::copy_file(sample("Captain"), folder.path("Major.BKR"));  // a second master of the same servants
  fs::copy_file(sample("Spinner"), folder.path("Spinner.BKR"));  // no tag: not a team
  TournamentCommand c;
  c.folder = folder.path("").string();
  c.ruleClass = "team";
  c.duels = 2;
  c.seed = 3;
  c.results = folder.path("teams.txt");
  const Outcome run = tournament(c);
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(run.out.rfind("Team\t\t\t\tScore\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("Captain"), std::string::npos);
  EXPECT_NE(run.out.find("Major"), std::string::npos);
  // A team tournament has no separate duels and groups: its footer gives the duels setting as
  // rounds.
  EXPECT_TRUE(endsWith(fileBytes(folder.path("teams.txt")), footer("Rounds 2")));
}

TEST(TestCommand, DuelsAndGroupsOfOneRobot) {
  test::TempFolder folder;
  TestCommand c;
  c.robot = sample("Tank");
  // Five opponents are the fewest that group rounds accept, so this run passes and the shortened
  // list further down does not.
  c.against = {sample("Spinner"), sample("Dodger"), sample("Sentinel"), sample("WallHugger"), sample("Bombardier")};
  c.duels = 2;
  c.groups = 2;
  c.seed = 8;
  c.results = folder.path("test.txt");
  const Outcome run = testRun(c);
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(run.out.rfind("\t\t\tOpponent\tTank\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("% WinRecord"), std::string::npos);
  const std::string file = fileBytes(folder.path("test.txt"));
  // Only the file carries the DUEL and GROUP headings in front of the tables; the printed output
  // starts with the table itself.
  EXPECT_EQ(file.rfind("\r DUEL\r\r\t\t\tOpponent\tTank\r", 0), 0u);
  EXPECT_NE(file.find("\r\r\r GROUP\r\r"), std::string::npos);
  EXPECT_TRUE(endsWith(file, footer("Duels 2 - Groups 2")));

  // Groups stay at 2 while the opponents drop from five to three, which is enough to have the same
  // command refused.
  c.against.resize(3);
  const Outcome refused = testRun(c);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.messages.find("You need to choose at least 5 opponents if you want to test you robot in grouprounds."),
            std::string::npos);
}

TEST(TestCommand, TeamTestAgainstTheTeamsOfAFolder) {
  test::TempFolder folder;
  for (const char* name : {"Captain", "Trooper"}) fs::copy_file(sample(name), folder.path(std::string(name) + ".BKR"));
  // Gives Captain a team to play against: Major is the same robot under another name and shares
  // the servant Trooper.
  fs::copy_file(sample("Captain"), folder.path("Major.BKR"));
  TestCommand c;
  c.robot = folder.path("Captain.BKR");
  c.folder = folder.path("").string();
  c.teams = true;
  c.duels = 1;
  c.seed = 2;
  c.results = folder.path("team-test.txt");
  const Outcome run = testRun(c);
  ASSERT_EQ(run.status, 0) << run.messages;
  // The tested team lies in the same folder, yet the row right after the heading has to be Major:
  // Captain does not come up there as its own opponent.
  EXPECT_EQ(run.out.rfind("\t\t\tOpponent\tCaptain\nMajor", 0), 0u) << run.out;
  EXPECT_TRUE(endsWith(fileBytes(folder.path("team-test.txt")), footer("Rounds 1")));
}

}  // namespace
}  // namespace brakmor::cli
