// Battle records: what the recorder writes reads back as the battle's frames and drawing
// calls without changing the battle; old records without header still play; malformed
// records are refused with their line and problem; the File menu's way in.

#include "record/battle_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "arena/battle.h"
#include "host/robot_entry.h"
#include "record/base64.h"
#include "record/battle_recorder.h"
#include "record/replay.h"
#include "vm/battle_fingerprint.h"
#include "support/scripted_prompter.h"
#include "support/temp_folder.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;

// Loads the six robots afresh on each call, so two battles in one test start from equal entries.
// The order of the names sets the robot numbers: entry 0 becomes robot 1, and the tests count on
// "Spinner" being entry 1 of the record.
std::vector<vm::RobotEntry> sixSampleRobots() {
  std::vector<vm::RobotEntry> robots;
  for (const char* name : {"WallHugger", "Spinner", "Dodger", "Tank", "Bombardier", "Laserbot"})
    robots.push_back(host::robotEntryFromFile(fs::path(BRAKMOR_ROBOTS_DIR) / (std::string(name) + ".BKR")));
  return robots;
}

// What two runs are compared by. The arrays are indexed by robot number 1..6, so they hold seven
// entries and slot 0 stays zero.
struct Played {
  std::uint64_t fingerprint;
  std::int32_t chronons;
  std::array<std::int32_t, 7> energy{}, damage{};
};

// A seeded battle without display, recorded into `record` when it is given.
Played playHeadless(std::ostringstream* record) {
  const auto robots = sixSampleRobots();
  vm::BattleSettings settings;
  settings.display = false;
  vm::KeptAcrossBattles kept;
  // The fixed seed gives the recorded and the plain battle the same random numbers. With different
  // seeds the two fingerprints could differ without the recorder being at fault.
  vm::Random random(11);
  // Declared before the battle, which is given a reference to it, so that it is destroyed after
  // the battle.
  std::optional<record::BattleRecorder> recorder;
  if (record) {
    // Switched on only for the recorded run, as the display is off in both. The comparison of the
    // two runs therefore also covers this setting: reporting the drawing must not change the
    // outcome.
    settings.drawingReported = true;
    // One set of icons for six robots: robots 2 to 6 have no entry here and must read back with
    // empty icons.
    std::vector<record::BattleRecorder::Icons> icons(1);
    // Four bytes are one base64 group of three and one byte over, so the partial last group is
    // exercised too; 250 is a byte above 127.
    icons[0][3] = {1, 2, 3, 250};
    recorder.emplace(*record, "record", icons);
  }
  arena::Battle battle(robots, settings, kept, random, recorder ? static_cast<vm::BattleObserver&>(*recorder) : vm::noObserver());
  battle.run();
  // Read after run() has returned, so this is the final state. Chronons count from 0, so the final
  // chronon number is also the number of frames expected in the record.
  Played p{vm::fingerprintOf(battle.state()), battle.state().chronon};
  for (int k = 1; k <= 6; ++k) {
    p.energy[k] = battle.state().robot(k).energy;
    p.damage[k] = battle.state().robot(k).damage;
  }
  return p;
}

// Counts over the whole battle, since the calls of all frames lie in one list and a frame only
// marks its stretch of it.
int countCalls(const record::BattleRecord& r, record::DrawKind kind) {
  return static_cast<int>(std::count_if(r.calls.begin(), r.calls.end(), [&](const record::DrawCall& c) { return c.kind == kind; }));
}

TEST(BattleRecord, ARecordedBattleReadsBackFrameByFrameAndRecordingChangesNothing) {
  std::ostringstream text;
  // Both runs use the same robots and seed; only the recorder and the drawing reports differ, so a
  // difference in fingerprint or length comes from recording.
  const Played recorded = playHeadless(&text);
  const Played plain = playHeadless(nullptr);
  EXPECT_EQ(recorded.fingerprint, plain.fingerprint);
  EXPECT_EQ(recorded.chronons, plain.chronons);

  std::istringstream in(text.str());
  const record::BattleRecord r = record::readBattleRecord(in);
  EXPECT_EQ(r.version, record::kBattleRecordVersion);
  ASSERT_EQ(r.robotCount(), 6);
  EXPECT_EQ(r.robots[1].name, "Spinner");
  EXPECT_EQ(r.robots[0].icons[3], (robotfile::Bytes{1, 2, 3, 250}));
  EXPECT_TRUE(r.robots[0].icons[0].empty());
  // Robot 6 lies beyond the one set of icons handed to the recorder; slot 3, filled for robot 1,
  // must not leak into it.
  EXPECT_TRUE(r.robots[5].icons[3].empty());
  ASSERT_EQ(r.length(), recorded.chronons);
  for (int f = 0; f < r.length(); ++f) {
    // A frame does not hold its calls itself: they are the callCount entries of r.calls that begin
    // at firstCall. Icon calls may stand before the clear, so the search below skips them.
    const record::RecordedFrame& frame = r.frames[static_cast<std::size_t>(f)];
    ASSERT_EQ(frame.chronon, f);
    // Every chronon clears the arena before it draws.
    const auto first = std::find_if(r.calls.begin() + frame.firstCall, r.calls.begin() + frame.firstCall + frame.callCount,
                                     [](const record::DrawCall& c) { return c.kind != record::DrawKind::Icon; });
    // Has to be an ASSERT: with no call but icons in the frame, first would be the end of the
    // stretch, and the next line would read another frame's call or run past the list.
    ASSERT_NE(first, r.calls.begin() + frame.firstCall + frame.callCount) << "chronon " << f;
    EXPECT_EQ(first->kind, record::DrawKind::Clear) << "chronon " << f;
  }
  // Makes sure that the battle had shots, hits and robots taken out; an uneventful one would leave
  // the checks above with little to prove.
  EXPECT_GT(countCalls(r, record::DrawKind::Shot), 0);
  EXPECT_GT(countCalls(r, record::DrawKind::Strike), 0);
  EXPECT_GT(countCalls(r, record::DrawKind::TakenOut), 0);
  // Compares all six robots, so the last frame must also carry the final numbers of those taken
  // out earlier.
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(r.frames.back().robots[static_cast<std::size_t>(k)].energy, recorded.energy[static_cast<std::size_t>(k)]);
    EXPECT_EQ(r.frames.back().robots[static_cast<std::size_t>(k)].damage, recorded.damage[static_cast<std::size_t>(k)]);
  }
}

// Two robots, then the lines of chronon 0, as a version 2 record holds them.
const std::string kHeader =
    R"({"format":"brakmor battle record","version":2,"robots":[)"
    R"({"robot":1,"name":"A","team":0,"x":50,"y":60,"turret":1,"turretX":60,"turretY":60,"energy":100,"damage":100,"icons":[null,null,null,null,null,null,null,null,null,null]},)"
    R"({"robot":2,"name":"B","team":0,"x":200,"y":60,"turret":1,"turretX":210,"turretY":60,"energy":100,"damage":100,"icons":[null,null,null,null,null,null,null,null,null,null]}]})";
const std::string kChronon0 =
    R"({"chronon":0,"draw":[["clear"],["shot",1,2,120.5,60,90,0],["robot",1,50,60,1,60,60],["robot",2,200,60,1,210,60]]})" "\n"
    R"({"chronon":0,"robot":1,"status":1,"x":50,"y":60,"energy":100,"damage":100,"aim":90})" "\n"
    R"({"chronon":0,"robot":2,"status":1,"x":200,"y":60,"energy":100,"damage":100,"aim":270})" "\n"
    R"({"chronon":0,"index":1,"kind":2,"x":120.5,"y":60,"power":5,"heading":90,"owner":1,"stamp":0})";

TEST(BattleRecord, MalformedRecordsAreRefusedWithTheLineAndTheProblem) {
  const std::string good = kHeader + "\n" + kChronon0 + "\n";
  {
    // The unchanged text has to be readable, or the cases built from it could be refused for some
    // reason other than the one they name.
    std::istringstream in(good);
    const record::BattleRecord r = record::readBattleRecord(in);
    EXPECT_EQ(r.length(), 1);
    EXPECT_EQ(r.calls.size(), 4u);
  }
  struct Case {
    const char* name;
    std::string text;
    std::int64_t line;
    std::string problem;
  };
  // Three bytes over the limit rather than one: padded base64 grows in groups of three bytes, and
  // 262145 or 262146 bytes give a text as long as the limit of 262144 does. Three more make it one
  // group longer.
  const std::string hugeIcon =
      std::string(1, '"').append(record::toBase64(robotfile::Bytes(record::kMaxRecordIconBytes + 3, 7))).append(1, '"');
  // The first null in the header is icon 0 of robot 1, the icon that the expected message names.
  std::string withHugeIcon = kHeader;
  withHugeIcon.replace(withHugeIcon.find("null"), 4, hugeIcon);
  std::string newer = kHeader;
  // The replaced text, quotes included, is 11 characters long. Version 4 is one above the newest
  // that can be read, 3.
  newer.replace(newer.find("\"version\":2"), 11, "\"version\":4");
  std::string unnamed = kHeader;
  // Takes out the 11 characters of robot 2's name entry with its comma, so the header stays valid
  // JSON and only the name is missing.
  unnamed.replace(unnamed.find("\"name\":\"B\","), 11, "");
  // Values a message would quote: shown by kind and size, or cut, never whole.
  const std::string deepFormat = R"({"format":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  const std::string longFormat = R"({"format":")" + std::string(1 << 20, 'x') + "\"}";
  // In the expected messages sixty characters stand between an opening quote and a closing quote
  // with dots, so a cut at 59 or 61 would not match.
  const std::string sixtyX(60, 'x'), sixtyQ(60, 'q');
  const std::string longCall = kHeader + "\n" + R"({"chronon":0,"draw":[[")" + std::string(1 << 20, 'q') + "\"]]}";
  const Case cases[] = {
      {"empty", "", 1, "the record is empty"},
      {"format nested deep", deepFormat, 1, "not a battle record (the format is an array of 1 entry)"},
      {"format a long string", longFormat, 1, "not a battle record (the format is \"" + sixtyX + "\"...)"},
      {"unknown call with a long name", longCall, 2, "drawing call 1 is an unknown call \"" + sixtyQ + "\"..."},
      {"bad JSON", kHeader + "\n" + R"({"chronon":0,"robot":1,)" + "\n", 2, "not valid JSON"},
      {"number beyond JSON's", kHeader + "\n" + R"({"chronon":0,"draw":[["strike",1e999,5,0]]})", 2, "not valid JSON"},
      {"not an object", "[1,2]\n", 1, "not a JSON object"},
      {"newer version", newer + "\n" + kChronon0, 1, "format version 4 is newer than this program reads (up to 3)"},
      {"other format", R"({"format":"pictures","version":1})", 1, "not a battle record"},
      {"missing name", unnamed + "\n", 1, "missing \"name\""},
      {"missing field", kHeader + "\n" + R"({"chronon":0,"robot":1,"status":1,"x":50,"energy":1,"damage":1})", 2,
       "missing \"y\""},
      {"first chronon not 0", kHeader + "\n" + R"({"chronon":4,"draw":[]})", 2, "the first chronon is 4, not 0"},
      {"chronon out of order", good + R"({"chronon":2,"draw":[]})", 6, "chronon 2 follows chronon 0"},
      {"chronon going back", good + R"({"chronon":1,"draw":[]})" "\n" R"({"chronon":0,"robot":1,"status":1,"x":1,"y":1,"energy":1,"damage":1})",
       7, "chronon 0 follows chronon 1"},
      {"robot out of range", kHeader + "\n" + R"({"chronon":0,"robot":3,"status":1,"x":1,"y":1,"energy":1,"damage":1})", 2,
       "\"robot\" is 3, outside 1..2"},
      {"robot zero", kHeader + "\n" + R"({"chronon":0,"robot":0,"status":1,"x":1,"y":1,"energy":1,"damage":1})", 2,
       "\"robot\" is 0, outside 1..2"},
      {"drawn robot out of range", kHeader + "\n" + R"({"chronon":0,"draw":[["clear"],["icon",7,1]]})", 2,
       "drawing call 2 robot is 7, outside 1..2"},
      {"seven robots", R"({"format":"brakmor battle record","version":2,"robots":[1,2,3,4,5,6,7]})", 1,
       "a battle has one to six robots"},
      {"oversized coordinate", kHeader + "\n" + R"({"chronon":0,"draw":[["strike",1e30,5,0]]})", 2,
       "drawing call 1 value 1 is 1e+30, outside -100000..100000"},
      {"oversized number", kHeader + "\n" + R"({"chronon":0,"robot":1,"status":1,"x":1,"y":1,"energy":99999999999,"damage":1})",
       2, "\"energy\" is 99999999999, outside -2147483648..2147483647"},
      {"oversized icon", withHugeIcon, 1, "icon 0 of robot 1 is larger than 262144 bytes"},
      {"icon not base64", kHeader.substr(0, kHeader.find("null")) + "\"a*b=\"" + kHeader.substr(kHeader.find("null") + 4), 1,
       "icon 0 of robot 1 is not base64 text"},
      {"unknown call", kHeader + "\n" + R"({"chronon":0,"draw":[["paint",1]]})", 2, "drawing call 1 is an unknown call \"paint\""},
      {"call too short", kHeader + "\n" + R"({"chronon":0,"draw":[["robot",1,5]]})", 2, "drawing call 1 (\"robot\") needs 6 values"},
      {"giant blast", kHeader + "\n" + R"({"chronon":0,"draw":[["shot",1,4,5,5,0,-2000000000]]})", 2,
       "a blast 2000000000 chronons old"},
      {"two drawing lines", good + R"({"chronon":0,"draw":[]})", 6, "a second drawing line for chronon 0"},
      {"drawing without header", R"({"chronon":0,"draw":[]})", 1, "a drawing line in a record without header"},
      {"projectile index out of range", kHeader + "\n" + R"({"chronon":0,"index":40000,"kind":2,"x":1,"y":1})", 2,
       "\"index\" is 40000, outside 1..32768"},
      {"a line too long", kHeader + "\n" + std::string(record::kMaxRecordLineBytes + 1, ' '), 2, "the line is longer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    try {
      record::readBattleRecord(in);
      // Reached only if the reader accepted the record. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "read";
    } catch (const record::BattleRecordError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
    }
  }
}

// Records made to hurt: each is refused with a short message, or read and played, within
// what a battle can draw.
TEST(BattleRecord, HostileRecordsAreRefusedOrPlayedWithinTheirBounds) {
  // Writes chronons 0 to chronons - 1 with a clear alone, then one more that draws the given
  // calls. So lines(3, ...) holds four chronons, and the calls under test are in chronon 3.
  const auto lines = [](int chronons, const std::string& last) {
    std::string text = kHeader + "\n";
    for (int c = 0; c < chronons; ++c)
      text += R"({"chronon":)" + std::to_string(c) +
              R"(,"draw":[["clear"]]})"
              "\n";
    return text + R"({"chronon":)" + std::to_string(chronons) + R"(,"draw":[)" + last + "]}\n";
  };
  const auto repeated = [](const std::string& call, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += (i ? "," : "") + call;
    return text;
  };
  // The last value is the stamp: drawn in chronon 1000, a shot stamped 0 is 1000 chronons old.
  const std::string storm = R"(["shot",1,4,150,150,0,0])";
  struct Case {
    const char* name;
    std::string text;
    std::string problem;  // empty: played
  };
  // The cases with + 1 go just past a limit. The last one stays at it: 4096 blasts and 65536 -
  // 4096 = 61440 strikes, 65536 calls together, must still be read and played. The 15 MB texts
  // have to be refused for their content, not for the length of their line.
  const Case cases[] = {
      {"a 15 MB format", R"({"format":")" + std::string(15u << 20, 'f') + "\"}", "the format is \"ffff"},
      {"a 15 MB call name", lines(0, "[\"" + std::string(15u << 20, 'n') + "\"]"), "is an unknown call \"nnnn"},
      {"blasts a thousand chronons old", lines(1000, repeated(storm, 1000)), "a blast 1000 chronons old"},
      {"a blast storm past what a chronon holds",
       lines(3, repeated(R"(["shot",1,4,150,150,0,1])", record::kMaxRecordBlastsPerChronon + 1)),
       "chronon 3 draws more than 4096 blasts and nukes"},
      {"shots past what a chronon holds",
       lines(3, repeated(R"(["shot",1,1,150,150,0,1])", record::kMaxRecordShapesPerChronon + 1)),
       "chronon 3 draws more than 65536 shots, strikes and lasers"},
      {"a flood of clears", lines(1, repeated(R"(["clear"])", 100'000)), "chronon 1 draws more than 4 clears"},
      {"a flood of robots", lines(1, repeated(R"(["robot",1,50,60,1,60,60])", 1000)),
       "chronon 1 draws more than 24 robots"},
      {"a flood of icons", lines(1, repeated(R"(["icon",1,3])", 100'000)), "draws more than 4096 icons and fragments"},
      {"the most a chronon can draw",
       lines(2, repeated(R"(["shot",1,6,150,150,0,-8])", record::kMaxRecordBlastsPerChronon) + "," +
                    repeated(R"(["strike",150,150,0])",
                             record::kMaxRecordShapesPerChronon - record::kMaxRecordBlastsPerChronon)),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    if (c.problem.empty()) {
      // The folder is not meant to exist, so the replay has to manage without any files from it.
      record::Replay replay(record::readBattleRecord(in), host::ProgramFolder("/nonexistent"));
      EXPECT_EQ(replay.length(), 3);
      // The position counts chronons played: 3 is the length itself and so the end, not one past
      // it.
      replay.seek(3, vm::noObserver());
      EXPECT_TRUE(replay.atEnd());
      continue;
    }
    try {
      record::readBattleRecord(in);
      ADD_FAILURE() << "read";
    } catch (const record::BattleRecordError& e) {
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
      // Holds for the 15 MB names too, so a message may quote only a small piece of what it
      // refuses.
      EXPECT_LT(e.problem().size(), 200u);
    }
  }
}

TEST(BattleRecord, ReadingReportsItsProgressAndStopsWhenCancelled) {
  std::string text = kHeader + "\n";
  // Long enough for several progress reports; the checks below want more than two.
  for (int c = 0; c < 2000; ++c)
    text += R"({"chronon":)" + std::to_string(c) +
            R"(,"draw":[["clear"]]})"
            "\n";
  std::uint64_t last = 0;
  int calls = 0;
  {
    std::istringstream in(text);
    const auto r = record::readBattleRecord(in, [&](std::uint64_t read, std::uint64_t) {
      // Each report must be beyond the one before, and the first above zero; a repeated position
      // would fail.
      EXPECT_GT(read, last);
      last = read;
      ++calls;
      return true;
    });
    EXPECT_EQ(r.length(), 2000);
  }
  EXPECT_GT(calls, 2);
  EXPECT_LE(last, text.size());
  // A new stream, because the first reading has used up the other one.
  std::istringstream in(text);
  int before = 0;
  // The first report returns true (1 < 2) and the second false (2 < 2), which must end the reading
  // with the cancel exception. The full reading above made more than two reports, so this stops it
  // midway.
  EXPECT_THROW(record::readBattleRecord(in, [&](std::uint64_t, std::uint64_t) { return ++before < 2; }),
               record::BattleRecordCancelled);
  // No further report may come after the one that returned false.
  EXPECT_EQ(before, 2);
}

TEST(BattleRecord, AnOldRecordWithoutHeaderIsDrawnFromItsStateLinesAndEndsAtItsFirstBattle) {
  // As traces were written before the header: robots and records only; a second battle
  // (--repeat) starts at chronon 0 again.
  const std::string text =
      R"({"chronon":0,"robot":1,"status":1,"x":50,"y":60,"energy":100,"damage":100,"aim":90})" "\n"
      R"({"chronon":0,"robot":2,"status":1,"x":200,"y":60,"energy":100,"damage":100,"aim":0})" "\n"
      R"({"chronon":0,"index":1,"kind":2,"x":70.5,"y":60,"power":5,"heading":90,"owner":1,"stamp":0})" "\n"
      R"({"chronon":1,"robot":1,"status":1,"x":50,"y":60,"energy":100,"damage":100,"aim":90})" "\n"
      R"({"chronon":1,"robot":2,"status":254,"x":-200,"y":60,"energy":-10,"damage":0,"aim":0})" "\n"
      R"({"chronon":1,"index":1,"kind":150,"x":190,"y":60,"power":5,"heading":2,"owner":1,"stamp":0})" "\n"
      R"({"chronon":0,"robot":1,"status":1,"x":10,"y":10,"energy":100,"damage":100,"aim":90})" "\n";
  std::istringstream in(text);
  const record::BattleRecord r = record::readBattleRecord(in);
  EXPECT_EQ(r.version, 1);
  ASSERT_EQ(r.robotCount(), 2);
  // The last line, back at chronon 0, ends the record without an error, whereas a record with
  // header is refused when its chronons go back. Robot 1 also keeps x 50 from the first battle,
  // not 10 from the second.
  ASSERT_EQ(r.length(), 2);
  EXPECT_EQ(r.robots[0].x, 50);
  EXPECT_EQ(r.robots[0].turretX, 60);  // the line turret, ten units along aim 90
  EXPECT_EQ(r.robots[0].turretY, 60);
  // Aim 0 points up, towards smaller y: 60 - 10 = 50.
  EXPECT_EQ(r.robots[1].turretY, 50);
  // Chronon 0: clear, the bullet, both robots; chronon 1: clear and the one robot left
  // (a pending hit is not drawn).
  EXPECT_EQ(r.frames[0].callCount, 4u);
  EXPECT_EQ(r.frames[1].callCount, 2u);
  // Robot 2 is no longer drawn in chronon 1, but its state line is still kept in the frame.
  EXPECT_EQ(r.frames[1].robots[2].damage, 0);

  TempFolder folder;
  record::Replay replay(r, host::ProgramFolder(folder.root()));
  // Position 2 has played chronon 1, where robot 2 first shows status 254; hence the 1 in its
  // label.
  replay.seek(2, vm::noObserver());
  EXPECT_EQ(replay.removalLabel(2), "Out - Time: 1");
  EXPECT_EQ(replay.removalLabel(1), "");
  // Going back to before the removal must take the label away again, so a seek cannot just add to
  // what was shown.
  replay.seek(1, vm::noObserver());
  EXPECT_EQ(replay.removalLabel(2), "");
}

TEST(Replay, OpenBattleRecordAsksForTheFileAndTellsWhyARecordIsRefused) {
  TempFolder folder;
  ScriptedPrompter prompter;
  const host::ProgramFolder program(folder.root());
  // Stands for a file dialog closed without a choice: no replay, and no message either.
  prompter.chosen.push_back(std::nullopt);
  EXPECT_EQ(record::openBattleRecord(prompter, program), nullptr);
  ASSERT_EQ(prompter.dialogs.size(), 1u);
  EXPECT_EQ(prompter.dialogs[0].title, "Open Battle Record");
  EXPECT_TRUE(prompter.messages.empty());

  const fs::path bad = folder.path("bad.jsonl");
  // The stream is a temporary, destroyed at the end of this statement, so the file is written out
  // and closed before it is opened for reading.
  std::ofstream(bad) << kHeader << "\n" << R"({"chronon":0,"draw":[["icon",1,12]]})" << "\n";
  EXPECT_EQ(record::openBattleRecord(prompter, program, bad), nullptr);
  ASSERT_EQ(prompter.messages.size(), 1u);
  // The icon call holds robot 1, which is in range, then icon 12, where a robot has only the ten
  // slots 0..9. The message breaks its line with CR.
  EXPECT_EQ(prompter.messages[0].text, "The battle record " + bad.string() +
                                           " cannot be played:\rline 2: drawing call 1 value 2 is 12, outside 0..9");

  const fs::path good = folder.path("good.jsonl");
  std::ofstream(good) << kHeader << "\n" << kChronon0 << "\n";
  prompter.chosen.push_back(good);
  const auto replay = record::openBattleRecord(prompter, program);
  ASSERT_NE(replay, nullptr);
  EXPECT_EQ(replay->length(), 1);
  EXPECT_EQ(replay->file(), good);
  // Still the one message from the bad record: a record that opens adds none.
  EXPECT_EQ(prompter.messages.size(), 1u);
}

}  // namespace
}  // namespace brakmor::test
