// The command-line tool's commands, driven as functions on temporary files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/battle_command.h"
#include "cli/robot_commands.h"
#include "host/robot_entry.h"
#include "lang/compiler.h"
#include "robotfile/robot_file.h"
#include "support/temp_folder.h"

namespace brakmor::cli {
namespace {

namespace fs = std::filesystem;

using test::TempFolder;
using test::fileBytes;

// A robot made with `bkr new --blank` from source text.
fs::path makeRobot(const TempFolder& dir, const std::string& name, const std::string& source,
                   const std::string& hardware = "") {
  // newRobot takes its source as a path, so the text goes into a file beside the robot first.
  const fs::path text = dir.file(name + ".txt", source);
  NewRobotOptions options;
  options.source = text;
  options.blank = true;
  options.hardware = hardware;
  std::ostringstream out, err;
  // EXPECT rather than ASSERT: a failed creation is recorded with the tool's messages, and the
  // path is still returned, so the calling test goes on.
  EXPECT_EQ(newRobot(dir.path(name + ".BKR"), options, out, err), 0) << err.str();
  return dir.path(name + ".BKR");
}

TEST(Cli, OptionParsing) {
  // Coordinates come as x,y pairs and both ends, 0 and 300, are allowed. The list below breaks one
  // rule at a time: an odd count, a word, a value past 300, a negative one and a fraction.
  EXPECT_EQ(parsePositions("10,20,300,0"), (std::vector<std::pair<int, int>>{{10, 20}, {300, 0}}));
  EXPECT_EQ(parseTeams("1,1,2,0"), (std::vector<int>{1, 1, 2, 0}));
  for (const char* bad : {"10,20,30", "10,x", "10,301", "-1,5", "1.5,2"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parsePositions(bad), std::invalid_argument);
  }
  EXPECT_THROW(parseTeams("1,4"), std::invalid_argument);

  // The text changes only the fields it names; the rest keep the values of the specification
  // passed as second argument.
  const hardware::HardwareSpec hw = parseHardware("energy=150,speed=50,missiles=1,drones=1", {});
  EXPECT_EQ(hw.energy, 150);
  EXPECT_EQ(hw.proSpeed, 50);
  EXPECT_EQ(hw.missiles, 1);
  EXPECT_EQ(hw.damage, 100);  // untouched
  // A refused value may be a plain number that the part does not offer, like 120 for energy, and
  // characters after a number are refused too, not ignored.
  for (const char* bad : {"energy=120", "speed", "colour=1", "missiles=2", "energy=1x"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseHardware(bad, {}), std::invalid_argument);
  }
}

TEST(Cli, NewInfoDisasmAndCompile) {
  TempFolder dir;
  const fs::path robot = makeRobot(dir, "Aimer", "start: aim 5 + AIM' STORE start JUMP",
                                   "energy=150,missiles=1");
  std::ostringstream info;
  robotInfo(robot, info);
  EXPECT_NE(info.str().find("robot:        Aimer"), std::string::npos) << info.str();
  EXPECT_NE(info.str().find("energy 150"), std::string::npos);
  EXPECT_NE(info.str().find("points:       9 (Mortal)"), std::string::npos) << info.str();
  // Reading aim takes two instructions, AIM' and RECALL, and the label takes none: with 5, +,
  // AIM', STORE, the jump address 0, JUMP and the closing END that makes 9.
  EXPECT_NE(info.str().find("instructions: 9"), std::string::npos) << info.str();

  std::ostringstream listing;
  disassemble(robot, listing);
  EXPECT_EQ(listing.str(),
            "0: AIM'\n1: RECALL\n2: 5\n3: +\n4: AIM'\n5: STORE\n6: 0\n7: JUMP\n8: END\n");

  // An unknown token is named with its place, and the file stays as it was.
  const std::string before = fileBytes(robot);
  const fs::path broken = dir.file("broken.txt", "1 2 +\n  3 FROB 4\n");
  std::ostringstream out, err;
  EXPECT_EQ(compileRobot(robot, broken, out, err), 1);
  // Lines and columns count from 1: two blanks, the 3 and another blank put FROB in column 5.
  EXPECT_NE(err.str().find("line 2, column 5: unknown token \"FROB\""), std::string::npos) << err.str();
  EXPECT_EQ(fileBytes(robot), before);

  const fs::path fixed = dir.file("fixed.txt", "1 2 + DROP");
  EXPECT_EQ(compileRobot(robot, fixed, out, err), 0) << err.str();
  const robotfile::RobotFile compiled = robotfile::readRobotFile(robot);
  // Small numbers are their own instruction words, and the last word is the END that the compiler
  // adds.
  EXPECT_EQ(compiled.machineCode, (std::vector<lang::InstructionWord>{1, 2, 20000, 20101, 20110}));
  // The source is kept beside the machine code, with a carriage return added at its end.
  EXPECT_EQ(compiled.editorText(), "1 2 + DROP\r");
  EXPECT_EQ(compiled.header.hardware.energy, 150);  // the compile leaves the hardware alone

  // An existing robot is not replaced without --force.
  NewRobotOptions again;
  again.blank = true;
  EXPECT_EQ(newRobot(robot, again, out, err), 1);
}

// Every refused compile names its place when it has one, shows source text tamed and
// cut short, exits 1 and leaves the file as it was.
TEST(Cli, CompileRefusalsNameThePlaceAndKeepTheFile) {
  TempFolder dir;
  const fs::path robot = makeRobot(dir, "Keeper", "1 2 + DROP");
  const std::string before = fileBytes(robot);
  std::string manyLabels;
  // Builds "l0: l1: " up to "l400: ", 401 different labels with no instruction among them. The
  // nested += append in place, from the inside out.
  for (int i = 0; i < 401; ++i) ((manyLabels += 'l') += std::to_string(i)) += ": ";
  // Places point at the offending token: the second a: starts in column 7, an open comment is
  // reported where it begins, and "\r\n" counts as one line break. The NUL case needs an explicit
  // length of 3, or the string would end at the NUL. Its token is 3 + 100,000 bytes long and shown
  // in upper case up to its first 60 bytes: X, the escaped NUL, Y and 57 Z.
  const struct {
    const char* name;
    std::string source;
    std::string expected;
  } cases[] = {
      {"duplicate label", "a: b: a:", "Keeper.BKR: line 1, column 7: Duplic label. the file is unchanged\n"},
      {"too many }", "1 }\r\n 2 }", "Keeper.BKR: line 2, column 4: You have too many }. the file is unchanged\n"},
      {"comment not closed", "1\n{ x", "Keeper.BKR: line 2, column 1: Comment not closed. the file is unchanged\n"},
      {"401 labels", manyLabels, "Keeper.BKR: the program would be END alone; the file is unchanged\n"},
      {"long token with NUL bytes", "1 " + std::string("x\0y", 3) + std::string(100'000, 'z'),
       "unknown token \"X\\x00Y" + std::string(57, 'Z') + "... (100003 bytes)\""},
      {"source over the limit", std::string(lang::kMaxSourceSize + 1, ' '), "Keeper.BKR: the file is unchanged\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out, err;
    EXPECT_EQ(compileRobot(robot, dir.file("source.txt", c.source), out, err), 1);
    EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
    // Bounds the whole message, so a source text echoed in full would fail here even if the
    // expected words are present.
    EXPECT_LT(err.str().size(), 1000u);
    EXPECT_EQ(fileBytes(robot), before);
  }
}

TEST(Cli, InfoShowsHardwareOffTheListsAsText) {
  TempFolder dir;
  const struct {
    std::int32_t energy;
    const char* points;
  } cases[] = {{200, "points:       23 > (Australian"}, {7, "points:       ? (?)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.energy);
    robotfile::RobotFile robot;
    robot.header.hardware.energy = c.energy;
    // Written directly, without the command's hardware option, to get energies that are off the
    // list into a file. Both cases use the same name, so the second write has to replace the first
    // file.
    robotfile::createRobotFile(dir.path("Odd.BKR"), robot);
    std::ostringstream info;
    robotInfo(dir.path("Odd.BKR"), info);
    EXPECT_NE(info.str().find(c.points), std::string::npos) << info.str();
    // Neither a carriage return nor the byte A0 may reach the printed text.
    EXPECT_EQ(info.str().find_first_of("\r\xA0"), std::string::npos);
  }
}

TEST(Cli, NewIntoAMissingFolderNamesTheFolder) {
  TempFolder dir;
  NewRobotOptions options;
  options.blank = true;
  std::ostringstream out, err;
  EXPECT_EQ(newRobot(dir.path("missing") / "X.BKR", options, out, err), 1);
  // Compared as a whole, so nothing else may be printed, and the message has to name the folder
  // rather than the robot file.
  EXPECT_EQ(err.str(), "bkr: the folder " + dir.path("missing").string() + " does not exist\n");
}

TEST(Cli, BattlesAsTextJsonAndTrace) {
  TempFolder dir;
  // The aim is set once, before the label; the loop only fires 30 again and waits for the next
  // chronon.
  const fs::path shooter = makeRobot(dir, "Shooter", "0 AIM' STORE loop: 30 FIRE' STORE SYNC loop JUMP");
  const fs::path target = makeRobot(dir, "Target", "loop: SYNC loop JUMP");
  BattleOptions options;
  options.seed = 3;
  options.positions = {{150, 200}, {150, 100}};  // the target straight above the shooter
  options.json = true;
  options.traceFile = (dir.path("trace.jsonl")).string();
  std::ostringstream out, messages;
  ASSERT_EQ(runBattles({host::robotEntryFromFile(shooter), host::robotEntryFromFile(target)}, options, out, messages),
            0);

  const auto doc = nlohmann::json::parse(out.str());
  const auto& robots = doc["battles"][0]["robots"];
  EXPECT_EQ(robots[0]["name"], "Shooter");
  EXPECT_EQ(robots[0]["result"], "Survived");
  EXPECT_EQ(robots[0]["kills"], 1);
  EXPECT_EQ(robots[0]["pointsTotal"], 2);
  EXPECT_EQ(robots[1]["name"], "Target");
  EXPECT_EQ(robots[1]["result"].get<std::string>().rfind("Dead - Time: ", 0), 0u);
  const int chronons = doc["battles"][0]["chronons"];
  // The target was the last opponent, so the battle runs on for 20 chronons after its death and
  // then stops.
  EXPECT_EQ(chronons, robots[1]["deathTime"].get<int>() + 20);

  // A battle record: the header with the robots as they start, then the chronons.
  std::ifstream trace(dir.path("trace.jsonl"));
  std::string line;
  ASSERT_TRUE(std::getline(trace, line));
  const auto header = nlohmann::json::parse(line);
  EXPECT_EQ(header["format"], "brakmor battle record");
  EXPECT_EQ(header["version"], 3);
  ASSERT_EQ(header["robots"].size(), 2u);
  EXPECT_EQ(header["robots"][1]["name"], "Target");
  EXPECT_EQ(header["robots"][1]["x"], 150);
  EXPECT_EQ(header["robots"][1]["y"], 100);
  EXPECT_EQ(header["robots"][1]["icons"].size(), 10u);
  // The record has a fixed order: after the header comes a drawing that clears the field, then
  // robot 1's state in chronon 0.
  ASSERT_TRUE(std::getline(trace, line));
  EXPECT_EQ(nlohmann::json::parse(line)["draw"][0][0], "clear");
  ASSERT_TRUE(std::getline(trace, line));
  const auto first = nlohmann::json::parse(line);
  EXPECT_EQ(first["chronon"], 0);
  EXPECT_EQ(first["robot"], 1);
  EXPECT_EQ(first["x"], 150);
  EXPECT_EQ(first["y"], 200);
  EXPECT_EQ(first["registers"].size(), 24u);
  // The robot and drawing counts start at 1 because one line of each kind has already been read
  // above.
  int robotLines = 1, projectileLines = 0, drawingLines = 1, lastChronon = 0;
  bool takenOutDrawn = false;
  while (std::getline(trace, line)) {
    const auto j = nlohmann::json::parse(line);
    lastChronon = j["chronon"];
    if (j.contains("robot")) ++robotLines;
    if (j.contains("index")) ++projectileLines;
    if (j.contains("draw")) ++drawingLines;
    // Searched in the raw line, not in the parsed value, so it relies on the record being written
    // without blanks.
    if (j.contains("draw") && line.find("[\"out\",2,1,") != std::string::npos) takenOutDrawn = true;
  }
  // Two robot lines a chronon right to the end: the target keeps its line after it has fallen.
  EXPECT_EQ(robotLines, 2 * chronons);
  EXPECT_EQ(drawingLines, chronons);
  EXPECT_TRUE(takenOutDrawn);  // the target, dead
  EXPECT_GT(projectileLines, 0);
  EXPECT_EQ(lastChronon, chronons - 1);

  // Text, and the same seed gives the same battle.
  options.json = false;
  // Without a path no record is written, so the runs below produce only their printed results.
  options.traceFile.clear();
  options.repeat = 2;
  std::ostringstream text1, text2;
  runBattles({host::robotEntryFromFile(shooter), host::robotEntryFromFile(target)}, options, text1, messages);
  runBattles({host::robotEntryFromFile(shooter), host::robotEntryFromFile(target)}, options, text2, messages);
  EXPECT_EQ(text1.str(), text2.str());
  EXPECT_NE(text1.str().find("Battle 2:"), std::string::npos);
  // The total runs across the battles: 2 points in each of the two make 4.
  EXPECT_NE(text1.str().find("points total 4"), std::string::npos) << text1.str();

  // JSON is written battle by battle, laid out as one document.
  options.json = true;
  options.repeat = 3;
  std::ostringstream json;
  runBattles({host::robotEntryFromFile(shooter), host::robotEntryFromFile(target)}, options, json, messages);
  // ordered_json keeps the keys in the order they were written. The plain json type would sort
  // them, and the dump compared below would differ.
  const auto three = nlohmann::ordered_json::parse(json.str());
  EXPECT_EQ(three["battles"].size(), 3u);
  EXPECT_EQ(json.str(), three.dump(2) + "\n");

  // Results that cannot be written are an error, not a success.
  std::ostringstream full;
  // A stream with badbit set drops what is written to it without a word, so runBattles has to
  // check the stream itself to notice.
  full.setstate(std::ios::badbit);
  EXPECT_THROW(runBattles({host::robotEntryFromFile(shooter), host::robotEntryFromFile(target)}, options, full, messages),
               std::runtime_error);
}

TEST(Cli, MalformedRobotFilesAreRefused) {
  TempFolder dir;
  const fs::path junk = dir.file("Junk.BKR", "not a robot");
  EXPECT_THROW(host::robotEntryFromFile(junk), robotfile::RobotFileError);
}

}  // namespace
}  // namespace brakmor::cli
