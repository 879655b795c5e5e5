// Verifying battle records: a record plays again from its own header and robot files and
// matches line by line; one altered value, a swapped robot file or an older record is named
// with its chronon and reason; malformed records are refused with their line.

#include "record/battle_verifier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "arena/battle.h"
#include "host/file_digest.h"
#include "host/robot_entry.h"
#include "record/battle_record.h"
#include "record/battle_recorder.h"
#include "support/temp_folder.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The order gives the robots their numbers, counted from 1: the tests below expect Spinner as
// robot 2, Tank as robot 4 and Laserbot as robot 6.
const std::vector<std::string> kRobots = {"WallHugger", "Spinner", "Dodger", "Tank", "Bombardier", "Laserbot"};

// As `bkr battle --trace` plays them: the robots copied beside the record, the battles in a
// row with totals and histories kept, the chronons of each returned.
std::vector<int> recordBattles(const TempFolder& dir, int repeat, bool fixedPositions = false) {
  std::vector<vm::RobotEntry> robots;
  record::RecordedRun run;
  std::vector<record::BattleRecorder::Icons> icons(kRobots.size());
  for (const std::string& name : kRobots) {
    const fs::path file = dir.path(name + ".BKR");
    fs::copy_file(fs::path(BRAKMOR_ROBOTS_DIR) / (name + ".BKR"), file, fs::copy_options::overwrite_existing);
    robots.push_back(host::robotEntryFromFile(file));
    // The digest is taken from the copy beside the record, the file that verification finds there
    // later, so a test can swap that copy and have the mismatch noticed.
    run.files.push_back({file.filename().string(), host::fileSha256(file)});
  }
  robots[0].team = robots[1].team = 1;
  run.seed = 7;
  run.settings.display = false;
  run.settings.drawingReported = true;
  run.fixedPositions = fixedPositions;
  std::ofstream out(dir.path("battle.jsonl"));
  record::BattleRecorder recorder(out, "battle.jsonl", icons);
  // Both of these live outside the loop, so battle 2 starts from the totals, histories and
  // generator state that battle 1 left. Made anew for each battle, they would leave later headers
  // nothing to carry over.
  vm::KeptAcrossBattles kept;
  vm::Random random(run.seed);
  std::vector<int> chronons;
  for (int n = 1; n <= repeat; ++n) {
    // This must come before the battle is built: the header has to hold the generator as it was
    // before the battle drew anything from it, and a replay can start only from that state.
    recorder.battleComing(run, n, kept, random);
    arena::Battle battle(robots, run.settings, kept, random, recorder);
    if (fixedPositions) {
      // Robot k goes to (40k, 300 - 40k): robot 1 to (40, 260), robot 6 to (240, 60). The battle
      // start is reported after the moves, so the recorder is given the robots where they really
      // begin.
      for (int k = 1; k <= 6; ++k) vm::placeRobot(battle.state().robot(k), 40 * k, 300 - 40 * k);
      recorder.battleStarted(battle.state());
    }
    battle.finish(battle.run());
    chronons.push_back(battle.state().chronon);
  }
  // The stream is a local, so the record is flushed and closed as the function returns; callers
  // can then read the file at once.
  return chronons;
}

// The verdict on a record: the battles verified, and the first difference or refusal.
struct Verdict {
  std::vector<int> chronons;
  std::string problem;
};

// Only RecordNotVerified becomes a verdict. A BattleRecordError passes through to the caller,
// which the test of malformed records relies on. Battles reported before a difference stay in the
// verdict, because the callback has already stored them when the exception arrives.
Verdict verify(const fs::path& file, const std::vector<fs::path>& robots = {}) {
  Verdict v;
  try {
    record::verifyBattleRecordFile(file, robots, [&](int battle, int chronons) {
      // Battles must be reported in order from 1 without a gap: with two stored, the next has to
      // be number 3.
      EXPECT_EQ(battle, static_cast<int>(v.chronons.size()) + 1);
      v.chronons.push_back(chronons);
    });
  } catch (const record::RecordNotVerified& e) {
    v.problem = e.what();
  }
  return v;
}

// Line n of the file ends up at index n - 1, without its line break; write() puts the break back.
std::vector<std::string> lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

void write(const fs::path& file, const std::vector<std::string>& all) {
  std::ofstream out(file, std::ios::trunc);
  for (const std::string& line : all) out << line << '\n';
}

// Positions are tried both drawn and fixed, since fixed ones cannot be had from the generator
// alone. The replayed lengths must equal those returned when the battles were first played.
TEST(BattleVerifier, AnUntouchedRecordVerifiesBattleByBattle) {
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed positions" : "drawn positions");
    TempFolder dir;
    const std::vector<int> played = recordBattles(dir, 3, fixed);
    const Verdict v = verify(dir.path("battle.jsonl"));
    EXPECT_EQ(v.problem, "");
    EXPECT_EQ(v.chronons, played);
    // The later battles start from what the earlier ones left: their headers say so.
    const auto all = lines(dir.path("battle.jsonl"));
    // Only header lines have a "format" key, so counting them numbers the battles. The first
    // battle has nothing to carry over, so "kept" may appear only from the second header on.
    int headers = 0;
    for (const std::string& line : all) {
      const Json j = Json::parse(line);
      if (!j.contains("format")) continue;
      ++headers;
      EXPECT_EQ(j["version"], record::kBattleRecordVersion);
      EXPECT_EQ(j["battle"], headers);
      EXPECT_EQ(j.contains("kept"), headers > 1);
    }
    EXPECT_EQ(headers, 3);
  }
}

TEST(BattleVerifier, TheReaderTakesTheSetUpOfANewRecord) {
  TempFolder dir;
  recordBattles(dir, 1);
  const record::BattleRecord r = record::readBattleRecordFile(dir.path("battle.jsonl"));
  ASSERT_TRUE(r.run);
  EXPECT_EQ(r.run->seed, 7u);
  // The recorded state is that of a generator just seeded with 7, which shows it was taken before
  // the first battle drew any numbers.
  EXPECT_EQ(r.run->random, vm::Random(7).state());
  EXPECT_EQ(r.run->settings.chrononLimit, 1500);
  EXPECT_FALSE(r.run->settings.display);
  EXPECT_FALSE(r.run->kept);
  ASSERT_EQ(r.run->files.size(), 6u);
  // The files are indexed from 0, so index 1 is robot 2.
  EXPECT_EQ(r.run->files[1].name, "Spinner.BKR");
  EXPECT_EQ(r.run->files[1].sha256, host::fileSha256(dir.path("Spinner.BKR")));
  EXPECT_EQ(r.robots[0].team, 1);
}

// One line of a two-battle record changed (or removed), and what the verifier must say.
struct Alteration {
  const char* name;
  // Counted from 1 by the header lines met so far; a header belongs to the battle it opens.
  int battle;
  // The first line of that battle for which this holds is the one altered; later matches stay as
  // they are.
  std::function<bool(const Json&)> which;
  std::function<std::string(Json&)> change;  // changes the line, returns the expected verdict
  // When set, change() only words the verdict and the whole line goes. With robot 3's line of
  // chronon 20 gone, the verifier reads robot 4's line where the replay produces robot 3's, hence
  // "robot 4 recorded, robot 3 played".
  bool remove = false;
};

std::string at(const Json& line) { return "chronon " + line["chronon"].dump() + ": "; }

TEST(BattleVerifier, OneAlteredLineIsNamedWithItsChrononAndField) {
  TempFolder dir;
  recordBattles(dir, 2);
  const auto original = lines(dir.path("battle.jsonl"));
  const Alteration cases[] = {
      {"robot line", 1, [](const Json& j) { return j.value("chronon", -1) == 40 && j.value("robot", 0) == 2; },
       [](Json& j) {
         // The old value is copied out first, because the verdict needs both. If x was 100, the
         // line now says 101 and the verdict must read "robot 2 x 101 recorded, 100 played".
         const int x = j["x"];
         j["x"] = x + 1;
         return at(j) + "robot 2 x " + std::to_string(x + 1) + " recorded, " + std::to_string(x) + " played";
       }},
      {"projectile line", 1, [](const Json& j) { return j.value("chronon", -1) >= 30 && j.contains("index"); },
       [](Json& j) {
         const int power = j["power"];
         j["power"] = power - 1;
         return at(j) + "projectile " + j["index"].dump() + " power " + std::to_string(power - 1) + " recorded, " +
                std::to_string(power) + " played";
       }},
      {"drawing call", 1,
       [](const Json& j) { return j.value("chronon", -1) >= 30 && j.contains("draw") && j["draw"].size() > 2; },
       [](Json& j) {
         // Index 2 is the third call, and the verdict counts from 1. The condition above asks for
         // more than two calls so that this one exists.
         const Json before = j["draw"][2];
         j["draw"][2] = Json::array({"strike", 1, 2, 0});
         return at(j) + "drawing call 3 [\"strike\",1,2,0] recorded, " + before.dump() + " played";
       }},
      {"fingerprint", 1, [](const Json& j) { return j.value("chronon", -1) == 60 && j.contains("draw"); },
       [](Json& j) {
         const Json before = j["fingerprint"];
         j["fingerprint"] = "0123456789abcdef";
         return at(j) + "fingerprint \"0123456789abcdef\" recorded, " + before.dump() + " played";
       }},
      {"set-up", 1, [](const Json& j) { return j.contains("format"); },
       [](Json& j) {
         // Index 3 in the header is robot 4 in the verdict. A changed header is reported as
         // "set-up", without a chronon.
         const int y = j["robots"][3]["y"];
         j["robots"][3]["y"] = y + 2;
         return "set-up: robot 4 y " + std::to_string(y + 2) + " recorded, " + std::to_string(y) + " played";
       }},
      {"robot line removed", 1, [](const Json& j) { return j.value("chronon", -1) == 20 && j.value("robot", 0) == 3; },
       [](Json& j) { return at(j) + "robot 4 recorded, robot 3 played"; }, true},
      {"robot line of the second battle", 2,
       [](const Json& j) { return j.value("chronon", -1) == 10 && j.value("robot", 0) == 5; },
       [](Json& j) {
         // The expected text stops before the numbers, which is enough because only the beginning
         // of the verdict is compared.
         j["energy"] = j["energy"].get<int>() + 5;
         return "battle 2: " + at(j) + "robot 5 energy ";
       }},
      // A later battle must start from what the earlier one left, not from what its header says.
      {"kept points of the second battle", 2, [](const Json& j) { return j.contains("format"); },
       [](Json& j) {
         j["kept"]["pointsTotal"][0] = j["kept"]["pointsTotal"][0].get<int>() + 3;
         return "battle 2: set-up: kept pointsTotal ";
       }},
      {"generator of the second battle", 2, [](const Json& j) { return j.contains("format"); },
       [](Json& j) {
         std::string random = j["random"];
         // Swapping the first digit for another hexadecimal one keeps the header well formed, so
         // the verifier has to find the difference by comparing states and cannot refuse the line
         // while reading it.
         random[0] = random[0] == '0' ? '1' : '0';
         j["random"] = random;
         return "battle 2: set-up: random ";
       }},
      {"number of the second battle", 2, [](const Json& j) { return j.contains("format"); },
       [](Json& j) {
         j["battle"] = 5;
         return "battle 2: set-up: battle 5 recorded, 2 played";
       }},
  };
  for (const Alteration& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the untouched lines, so alterations never add up.
    auto altered = original;
    std::string expected;
    int battle = 0;
    // The loop ends once a verdict has been worded, so exactly one line changes. That also makes
    // the erase below harmless to the index, which is not used again.
    for (std::size_t i = 0; i < altered.size() && expected.empty(); ++i) {
      Json j = Json::parse(altered[i]);
      // The header is counted before the battle number is compared, so that a case can alter the
      // header itself.
      if (j.contains("format")) ++battle;
      if (battle != c.battle || !c.which(j)) continue;
      expected = c.change(j);
      if (c.remove)
        altered.erase(altered.begin() + static_cast<std::ptrdiff_t>(i));
      else
        altered[i] = j.dump();
    }
    // If no line matched, the record would be unaltered and the case would test nothing.
    ASSERT_FALSE(expected.empty());
    write(dir.path("battle.jsonl"), altered);
    const Verdict v = verify(dir.path("battle.jsonl"));
    // Battles before the altered one must still verify: none for a change in battle 1, one for a
    // change in battle 2.
    EXPECT_EQ(v.chronons.size(), static_cast<std::size_t>(c.battle - 1));
    // rfind with position 0 can match only at the start, so this asks whether the verdict begins
    // with the expected text.
    EXPECT_EQ(v.problem.rfind(expected, 0), 0u) << v.problem << "\nexpected: " << expected;
  }
}

TEST(BattleVerifier, RobotFilesAreTheRecordedOnesByTheirSha256) {
  TempFolder dir;
  const std::vector<int> played = recordBattles(dir, 1);
  const fs::path record = dir.path("battle.jsonl");
  // Given files are matched by name, or else by their SHA-256 under any name.
  fs::copy_file(dir.path("Tank.BKR"), dir.path("renamed.bkr"));
  // No recorded robot is called "renamed", so that file can be matched only by its digest. The
  // four robots not given are taken from beside the record.
  EXPECT_EQ(verify(record, {dir.path("renamed.bkr"), dir.path("Spinner.BKR")}).chronons, played);

  // Tank's bytes are saved before Dodger overwrites the file; they are given back from another
  // folder below.
  const std::string tank = fileBytes(dir.path("Tank.BKR"));
  fs::copy_file(dir.path("Dodger.BKR"), dir.path("Tank.BKR"), fs::copy_options::overwrite_existing);
  EXPECT_EQ(verify(record).problem, "robot 4: " + dir.path("Tank.BKR").string() +
                                        " is not the file that fought (its SHA-256 differs from the record's)");
  TempFolder elsewhere;
  const fs::path given = elsewhere.file("Tank.BKR", tank);
  // The wrong Tank.BKR still lies beside the record, so this passes only if a given file is
  // preferred to it.
  EXPECT_EQ(verify(record, {given}).chronons, played);

  fs::remove(dir.path("Laserbot.BKR"));
  // Tank is still given here, otherwise robot 4 would be reported before the missing robot 6.
  EXPECT_EQ(verify(record, {given}).problem, "robot 6: Laserbot.BKR is neither given nor beside the record");
}

TEST(BattleVerifier, OlderRecordsCannotBeVerified) {
  TempFolder dir;
  recordBattles(dir, 1);
  auto all = lines(dir.path("battle.jsonl"));
  Json header = Json::parse(all[0]);
  header["version"] = 2;
  // Without these keys the header no longer says how to set the battle up. The chronon lines stay,
  // so the record can still be read for replay.
  for (const char* key : {"seed", "battle", "random", "rules"}) header.erase(key);
  all[0] = header.dump();
  write(dir.path("v2.jsonl"), all);
  EXPECT_EQ(verify(dir.path("v2.jsonl")).problem,
            "this record (format version 2) cannot be verified: it does not say how its battle was set up");
  // Version 1: chronon lines without a header.
  write(dir.path("v1.jsonl"), {R"({"chronon":0,"robot":1,"status":1,"x":50,"y":60,"energy":100,"damage":100,"aim":90})"});
  EXPECT_EQ(verify(dir.path("v1.jsonl")).problem,
            "this record (format version 1) cannot be verified: it does not say how its battle was set up");
  // The replay still plays both.
  EXPECT_EQ(record::readBattleRecordFile(dir.path("v2.jsonl")).version, 2);
  EXPECT_EQ(record::readBattleRecordFile(dir.path("v1.jsonl")).version, 1);
}

TEST(BattleVerifier, MalformedRecordsAreRefusedWithTheLineAndTheProblem) {
  TempFolder dir;
  recordBattles(dir, 1);
  const auto original = lines(dir.path("battle.jsonl"));
  const Json header = Json::parse(original[0]);
  // Works on a copy of the good header, so each case has just its own fault in it.
  const auto headerWith = [&](const std::function<void(Json&)>& change) {
    Json h = header;
    change(h);
    return h.dump();
  };
  const struct {
    const char* name;
    std::size_t line;  // 1-based line replaced
    std::string text;
    std::string problem;
  } cases[] = {
      {"not JSON", 5, R"({"chronon":0,"robot":)", "line 5: not valid JSON"},
      {"no chronon", 6, R"({"robot":2})", "line 6: missing \"chronon\""},
      {"generator not hex", 1, headerWith([](Json& h) { h["random"] = std::string(64, 'z'); }),
       "line 1: \"random\" is not 64 hexadecimal digits"},
      {"a history too long", 1,
       headerWith([](Json& h) {
         // Six lists, one for each robot, but with 5000 values where 50 are needed. The length
         // must be refused while reading.
         h["kept"] = {{"history", Json::array()}};
         for (int k = 0; k < 6; ++k) h["kept"]["history"].push_back(std::vector<int>(5000, 1));
       }),
       "line 1: \"history\" needs 50 values"},
      {"a range target that is no robot", 1,
       headerWith([](Json& h) {
         // All the other kept values are well formed here, so the one thing left to refuse is the
         // second range target, 9, where 0 to 6 is allowed.
         Json history = Json::array();
         for (int k = 0; k < 6; ++k) history.push_back(std::vector<int>(50, 0));
         h["kept"] = {{"history", history},           {"savedHistory", history},
                      {"pointsTotal", {0, 0, 0, 0, 0, 0}}, {"savedStartX", {0, 0, 0, 0, 0, 0}},
                      {"savedStartY", {0, 0, 0, 0, 0, 0}}, {"rangeTarget", {0, 9, 0, 0, 0, 0}},
                      {"reverseOrder", false}};
       }),
       "line 1: \"rangeTarget\" value 2 is 9, outside 0..6"},
      {"a drawing nested 100,000 deep", 2,
       std::string(R"({"chronon":0,"draw":)").append(100000, '[').append(100000, ']').append("}"),
       "line 2: values nested more than 16 deep"},
      {"a robot file as a path", 1, headerWith([](Json& h) { h["robots"][2]["file"] = "../Dodger.BKR"; }),
       "line 1: robot 3: the \"file\" is a path, not a file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto altered = original;
    altered[c.line - 1] = c.text;
    write(dir.path("bad.jsonl"), altered);
    try {
      // GoogleTest records the failure only after the whole message has been built. When verify()
      // throws, as it should, the message is never finished and no failure is recorded.
      ADD_FAILURE() << "not refused: " << verify(dir.path("bad.jsonl")).problem;
    } catch (const record::BattleRecordError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.problem, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace brakmor::test
