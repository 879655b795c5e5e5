// `bkr tournament` and `bkr test` on the sample robots: the set-up rules as options, the
// printed results, and the files they leave.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/tournament_command.h"
#include "support/temp_folder.h"

namespace brakmor::cli {
namespace {

namespace fs = std::filesystem;
using test::fileBytes;

fs::path sample(const std::string& name) { return fs::path(BRAKMOR_ROBOTS_DIR) / (name + ".BKR"); }

struct Outcome {
  int status;
  std::string out, messages;
};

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

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(TournamentCommand, PlaysAndWritesTheResultsAndLog) {
  test::TempFolder folder;
  TournamentCommand c;
  c.robotFiles = {sample("Spinner"), sample("Tank"), sample("Dodger")};
  c.ruleClass = "titan";  // Tank has 11 hardware points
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
  EXPECT_EQ(run.out.rfind("Name\t\t\tSolo\tGroup\tTotal\n", 0), 0u) << run.out;

  const std::string file = fileBytes(folder.path("results.txt"));
  EXPECT_EQ(file.rfind("Name\t\t\t\t\tSolo\tGroup\tTotal\r", 0), 0u);
  EXPECT_NE(file.find("\r\r\r********\r\rTournament completed "), std::string::npos);
  EXPECT_TRUE(endsWith(file, "\rDuels 2 - Groups 0\rBrakmor Version 5.2.5\r\n")) << file;
  for (const char* name : {"Spinner", "Tank", "Dodger"}) EXPECT_NE(file.find(name), std::string::npos);

  const std::string log = fileBytes(folder.path("TournamentLog.txt"));
  EXPECT_EQ(log.rfind("Name\t\t\t\t Killer\t\t\t\tDeath Time\tKill Points\tSurvival Points\r", 0), 0u);
  EXPECT_TRUE(endsWith(log, "\r\r\r\n")) << "six battles and the spare record, each ending in an empty line";
}

TEST(TournamentCommand, SameSeedSameResultsWhateverTheJobs) {
  test::TempFolder folder;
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
    c.results = folder.path("r.txt");
    return tournament(c);
  };
  const Outcome one = play(1), two = play(2);
  ASSERT_EQ(one.status, 0) << one.messages;
  EXPECT_NE(one.out.find("WC Solo"), std::string::npos);
  EXPECT_EQ(one.out, two.out);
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
    const Outcome refused = tournament(c);
    EXPECT_NE(refused.messages.find("The robot uses Drones. You've set them to be dissallowed."), std::string::npos);
    EXPECT_EQ(refused.out.find("Laserbot"), std::string::npos);
    c.admitAnyway = true;
    const Outcome admitted = tournament(c);
    EXPECT_NE(admitted.out.find("Laserbot"), std::string::npos) << admitted.messages;
  }
  {
    SCOPED_TRACE("group rounds need six robots");
    c.groups = 6;
    const Outcome run = tournament(c);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.messages.find("You need at least to choose at least 6 robots to run a tournament with grouprounds."),
              std::string::npos);
    EXPECT_FALSE(fs::exists(folder.path("r.txt")) && run.out.size() > 0);
  }
}

TEST(TournamentCommand, TeamTournamentFromAFolder) {
  test::TempFolder folder;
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
  EXPECT_TRUE(endsWith(fileBytes(folder.path("teams.txt")), "\rRounds 2\rBrakmor Version 5.2.5\r\n"));
}

TEST(TestCommand, DuelsAndGroupsOfOneRobot) {
  test::TempFolder folder;
  TestCommand c;
  c.robot = sample("Tank");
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
  EXPECT_EQ(file.rfind("\r DUEL\r\r\t\t\tOpponent\tTank\r", 0), 0u);
  EXPECT_NE(file.find("\r\r\r GROUP\r\r"), std::string::npos);
  EXPECT_TRUE(endsWith(file, "\rDuels 2 - Groups 2\rBrakmor Version 5.2.5\r\n"));

  c.against.resize(3);
  const Outcome refused = testRun(c);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.messages.find("You need to choose at least 5 opponents if you want to test you robot in grouprounds."),
            std::string::npos);
}

TEST(TestCommand, TeamTestAgainstTheTeamsOfAFolder) {
  test::TempFolder folder;
  for (const char* name : {"Captain", "Trooper"}) fs::copy_file(sample(name), folder.path(std::string(name) + ".BKR"));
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
  EXPECT_EQ(run.out.rfind("\t\t\tOpponent\tCaptain\nMajor", 0), 0u) << run.out;
  EXPECT_TRUE(endsWith(fileBytes(folder.path("team-test.txt")), "\rRounds 1\rBrakmor Version 5.2.5\r\n"));
}

}  // namespace
}  // namespace brakmor::cli
