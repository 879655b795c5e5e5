// Part files of a tournament played in shards: what they keep, what a merge refuses, and
// malformed files refused with the file's name rather than read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "host/version.h"
#include "support/temp_folder.h"
#include "tournament/shard_run.h"

namespace brakmor::tournament {
namespace {

namespace fs = std::filesystem;

// Makes the log record of a duel in which the second robot kills the first. Robots sit in slots 1
// and 2, so killer[1] = 2 points at the second, which also gets the kill and survival points. The
// survivor's death time is 32767, the largest value the 16-bit field can hold. These points need
// not add up to those of the unit the record is stored with.
vm::LogRecord battle(const std::string& first, const std::string& second, std::int16_t deathTime) {
  vm::LogRecord r;
  r.name[1] = first;
  r.name[2] = second;
  r.killer[1] = 2;
  r.killer[2] = 255;
  r.deathTime[1] = deathTime;
  r.deathTime[2] = 32767;
  r.killPoints[2] = 1;
  r.survivalPoints[2] = 3;
  return r;
}

// Stands in for a SHA-256 in hex, which is 64 characters long. One repeated letter for each robot
// makes a differing digest easy to recognise in a message.
std::string digestOf(char c) { return std::string(64, c); }

// A run of three robots, so three one-battle pairings, over two shards: shard 1 holds
// units 0 and 2, shard 2 unit 1.
struct TwoShards {
  // Each fixture has its own folder, so part files of one test cannot be picked up by another.
  test::TempFolder folder;
  ShardedRun run;
  std::vector<UnitOutcome> outcomes{
      {{3, 5}, {battle("A", "B", 1234)}}, {{1, 2}, {battle("A", "C", 9)}}, {{0, 4}, {battle("C", "B", 7)}}};

  TwoShards() {
    run.version = host::kVersion;
    run.setup.duels = 1;
    run.setup.groups = 0;
    run.setup.log = true;
    run.robots = {{"A", digestOf('a')}, {"B", digestOf('b')}, {"C", digestOf('c')}};
    // A double holds 53 bits exactly, so a seed of this size would come back rounded if it passed
    // through one on the way to or from the file.
    run.seed = 18446744073709551557ull;  // the whole range of a seed survives JSON
    run.shards = 2;
    run.units = 3;
  }
  // The file's name comes from the number passed in, not from the part, so a test can store a part
  // with a false shard number under an ordinary name. A null key writes the part unsigned.
  fs::path write(int shard, ShardFile part, const ShardKey* key = nullptr) {
    const fs::path file = folder.path("part" + std::to_string(shard) + ".json");
    writeShardFile(part, file, key);
    return file;
  }
  // Picks this shard's units out of the full list of outcomes. The part is built anew at each
  // call, so changes a test makes to run or outcomes beforehand end up in the file.
  ShardFile part(int shard) { return shardFile(run, Shard{shard, 2}, "/robots", 0.5, outcomes); }
  fs::path write(int shard, const ShardKey* key = nullptr) { return write(shard, part(shard), key); }
};

// Runs f and gives back the text of its refusal. Only a runtime_error counts as one: an exception
// of another kind passes through and fails the test. When nothing is thrown, the fixed text makes
// the caller's search for a reason fail readably.
std::string message(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(nothing refused)";
}

// Writes a part and reads it back, comparing run, shard, folder, points and log fields, then
// merges both parts.
TEST(ShardFiles, KeepEverythingAMergeNeeds) {
  TwoShards s;
  const ShardFile part = readShardFile(s.write(1));
  EXPECT_EQ(runDifference(part.run, s.run), "");
  EXPECT_EQ(part.run.seed, s.run.seed);
  EXPECT_EQ(part.shard, 1);
  EXPECT_EQ(part.folder, "/robots");
  ASSERT_EQ(part.outcomes.size(), 2u);
  // Outcomes carry their unit's number, because a part's positions have gaps: position 1 in shard
  // 1 is unit 2.
  EXPECT_EQ(part.outcomes[1].first, 2u);
  EXPECT_EQ(part.outcomes[1].second.points, (std::vector<std::int32_t>{0, 4}));
  const vm::LogRecord& r = part.outcomes[0].second.log.at(0);
  const vm::LogRecord expected = battle("A", "B", 1234);
  EXPECT_EQ(r.name, expected.name);
  EXPECT_EQ(r.killer, expected.killer);
  EXPECT_EQ(r.deathTime, expected.deathTime);
  EXPECT_EQ(r.killPoints, expected.killPoints);
  EXPECT_EQ(r.survivalPoints, expected.survivalPoints);

  // The parts are passed in reverse, yet the merged outcomes must stand in unit order. The minutes
  // add up: two parts of 0.5 give 1.0.
  const MergedParts merged = mergeParts({s.write(2), s.write(1)});
  ASSERT_EQ(merged.outcomes.size(), 3u);
  for (std::size_t u = 0; u < 3; ++u) EXPECT_EQ(merged.outcomes[u].points, s.outcomes[u].points) << "unit " << u;
  EXPECT_DOUBLE_EQ(merged.minutes, 1.0);
}

TEST(ShardFiles, ARobotNameThatIsNotUtf8IsRefusedAndLeavesNoFile) {
  TwoShards s;
  // In UTF-8 the byte E9 opens a sequence of three and needs continuation bytes after it, which
  // the letter n is not.
  s.run.robots[0].name = "Sp\xE9n";  // a Windows-1252 file name
  // The log records still call this robot A, a name no longer in the list. Without them, the
  // renamed robot is the one thing left to refuse.
  for (UnitOutcome& o : s.outcomes) o.log.clear();
  EXPECT_NE(message([&] { s.write(1); }).find("part1.json: a robot's name is not UTF-8 text"), std::string::npos);
  EXPECT_FALSE(fs::exists(s.folder.path("part1.json")));
  // The refusal must leave neither the finished file nor its partial one behind.
  EXPECT_FALSE(fs::exists(s.folder.path("part1.json.partial")));
}

// Each case pairs two parts of which one is wrong, and the merge must name the file at fault.
// Shard 1 has to hold units 0 and 2: one case lacks unit 2, another has unit 1 in its place.
TEST(ShardFiles, MergeRefusesPartsThatDoNotCoverTheRunOnce) {
  TwoShards s;
  ShardFile cut = s.part(1);
  cut.outcomes.pop_back();
  ShardFile stranger = s.part(1);
  stranger.outcomes[1].first = 1;  // shard 2's unit
  ShardFile third = s.part(1);
  third.shard = 3;
  ShardFile otherRobot = s.part(2);
  // The digests differ in robot B alone. The message quotes the value of the first part, hence the
  // run of b, and names the field that differs.
  otherRobot.run.robots[1].sha256 = digestOf('d');
  const struct {
    const char* what;
    ShardFile first, second;
    std::string says;
  } cases[] = {
      {"a part cut short", cut, s.part(2), "part1.json does not hold exactly the units of part 1 of 2"},
      {"a unit of another shard", stranger, s.part(2), "part1.json does not hold exactly the units of part 1 of 2"},
      {"a shard beyond the count", s.part(1), third,
       "part2.json is not a tournament shard file: shard: a number out of range: 3"},
      {"another robot file", s.part(1), otherRobot,
       "part2.json is a part of another run than " + s.folder.path("part1.json").string() +
           " (robots[1].sha256: \"bbbbbbbbbb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string said = message([&] { mergeParts({s.write(1, c.first), s.write(2, c.second)}); });
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
}

// Parts edited by hand or by a tool, damaged, or built to hurt the merge: each refused with
// the file's name and its reason, never quoted whole.
TEST(ShardFiles, HostilePartsAreRefusedWithTheirReason) {
  // One good part is written, then damaged in one place for each case. Most edits would also break
  // the check that finds changed parts, so a more exact reason shows that the values are judged
  // before it. An edit that leaves a valid part, such as 5 points turned into 6, is caught by that
  // check alone.
  TwoShards s;
  std::ifstream in(s.write(1));
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Replaces the first match only. A text that is not found is reported and the part stays good,
  // so a change in the file format cannot turn a case into an empty one unnoticed.
  const auto changed = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // Nested brackets 100000 deep, enough to exhaust the stack of a reader that calls itself once
  // for each level.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Taken from the constant, so the case goes on matching when the version is raised.
  const std::string version = std::string("\"version\":\"") + host::kVersion + "\"";
  const struct {
    const char* what;
    std::string text;
    std::string reason;
  } cases[] = {
      {"points edited", changed("[3,5]", "[3,6]"), "was changed after its shard wrote it"},
      {"a robot renamed", changed("{\"name\":\"A\"", "{\"name\":\"Z\""), "was changed after its shard wrote it"},
      {"points of INT32_MAX", changed("[3,5]", "[3,2147483647]"), "unit 0: a number out of range: 2147483647"},
      {"more points than one battle gives", changed("[3,5]", "[3,17]"), "unit 0: a number out of range: 17"},
      {"one points entry for a duel", changed("[3,5]", "[3]"), "unit 0: 1 points where 2 robots fought"},
      {"a unit of seven robots", changed("[3,5]", "[1,1,1,1,1,1,1]"), "unit 0: 7 points where 2 robots fought"},
      {"a point that is not a whole number", changed("[3,5]", "[3,5.5]"), "not a whole number: 5.5"},
      {"negative minutes", changed("\"minutes\":0.5", "\"minutes\":-3"), "minutes: not from 0 to 10^7: -3"},
      {"huge minutes", changed("\"minutes\":0.5", "\"minutes\":1e300"), "minutes: not from 0 to 10^7"},
      {"another version", changed(version, "\"version\":\"9.9.9\""),
       "was played by version \"9.9.9\", not by this one"},
      {"2^40 units", changed("\"units\":3", "\"units\":1099511627776"),
       "units: 1099511627776, where its robots and set-up make 3"},
      {"2^26 units", changed("\"units\":3", "\"units\":67108864"),
       "units: 67108864, where its robots and set-up make 3"},
      {"2^64 duels", changed("\"duels\":1", "\"duels\":18446744073709551615"),
       "duels: a number out of range: 18446744073709551615"},
      {"a log row of a robot outside the pairing", changed("[[0,2,1234", "[[2,2,1234"),
       "unit 0: a log row naming robot 2, who did not fight in the unit"},
      {"a log row naming a robot beyond the list", changed("[[0,2,1234", "[[3,2,1234"), "a number out of range: 3"},
      {"a death time beyond 16 bits", changed("1234", "40000"), "a number out of range: 40000"},
      {"a battle too many", changed("[[[0,2,1234", "[[],[[0,2,1234"), "unit 0: 2 logged battles, not 1"},
      {"no units", changed("\"units\":[", "\"unitz\":["), "no \"units\""},
      {"another format", changed("\"brakmor tournament shard\":2", "\"brakmor tournament shard\":1"),
       "written in another format, 1"},
      {"cut short", good.substr(0, good.size() / 2), "parse error"},
      {"cut short in a long name",
       changed("{\"name\":\"A\"", "{\"name\":\"" + std::string(1 << 20, 'A')).substr(0, 500000),
       "last read: \"\\\"AAAA"},
      {"a point nested deep", changed("[3,5]", "[3," + deep + "]"), "not a whole number: an array of 1 entry"},
      {"another format, nested deep", changed("\"brakmor tournament shard\":2", "\"brakmor tournament shard\":" + deep),
       "written in another format, an array of 1 entry"},
      {"another format, a long string",
       changed("\"brakmor tournament shard\":2", "\"brakmor tournament shard\":\"" + std::string(1 << 20, 'x') + "\""),
       "written in another format, \"xxx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = s.folder.path("bad.json");
    // The stream is a temporary and closes at the end of this statement, so the whole text is on
    // disk before it is read.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    const std::string said = message([&] { readShardFile(file); });
    // rfind from position 0 finds the text only at the very start, so the message has to open with
    // the file's name.
    EXPECT_EQ(said.rfind(file.string() + " ", 0), 0u) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    // Some inputs hold a name or string of 1048576 characters. Allowing 400 beyond the path leaves
    // room for a short excerpt and no more.
    EXPECT_LT(said.size(), file.string().size() + 400) << "the message quotes the input whole";
  }
}

// With --key the shards sign their parts and the merge takes only parts signed with it.
TEST(ShardFiles, KeyedPartsMergeOnlyWithTheirKey) {
  TwoShards s;
  const auto keyFile = [&](const std::string& name, const std::string& secret, fs::perms perms) {
    const fs::path file = s.folder.file(name, secret);
    // Set explicitly, because the mode of a new file depends on the umask and a key file that
    // others may read is refused.
    fs::permissions(file, perms);
    return file;
  };
  const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
  const ShardKey key = ShardKey::read(keyFile("key", "correct horse battery staple", ownerOnly));
  const ShardKey other = ShardKey::read(keyFile("other", "another secret", ownerOnly));

  // Signing and checking are separate: the key passed to write signs a part, and the one passed to
  // mergeParts is what the parts are checked against. Each call to write replaces the part file of
  // the step before.
  EXPECT_EQ(mergeParts({s.write(1, &key), s.write(2, &key)}, &key).outcomes.size(), 3u);
  EXPECT_EQ(mergeParts({s.write(1, &key), s.write(2, &key)}).outcomes.size(), 3u) << "no key asked for, none checked";
  EXPECT_NE(message([&] {
              mergeParts({s.write(1, &key), s.write(2)}, &key);
            }).find("part2.json is not signed, and the merge was given a key"),
            std::string::npos);
  EXPECT_NE(message([&] {
              mergeParts({s.write(1, &key), s.write(2, &other)}, &key);
            }).find("part2.json is not signed with this key"),
            std::string::npos);

  const struct {
    const char* what;
    fs::path file;
    std::string reason;
  } refused[] = {
      {"readable by others", keyFile("shared", "correct horse", fs::perms::owner_read | fs::perms::others_read),
       "may be read or changed by others than its owner"},
      {"empty", keyFile("empty", "", ownerOnly), "is empty"},
      {"a folder", s.folder.root(), "is not a regular file"},
      {"missing", s.folder.path("nothing"), "cannot be read"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const std::string said = message([&] { ShardKey::read(c.file); });
    // The message must name the key file as well as the reason, so a user knows which path to
    // correct.
    EXPECT_NE(said.find("the key file " + c.file.string() + " " + c.reason), std::string::npos) << said;
    EXPECT_EQ(said.find("correct horse"), std::string::npos) << "the key is never shown";
  }
}

// A part is written where a robot file would be: through a link to the file it names, never
// onto a FIFO, a device or a folder, and a failed write leaves nothing behind.
TEST(ShardFiles, PartsAreWrittenAsRobotFilesAre) {
  // Writes through links and onto things that are not files, then checks that the folder holds
  // nothing more than the test put there.
  TwoShards s;
  const fs::path target = s.folder.path("target.json");
  const fs::path link = s.folder.path("link.json");
  // The link's target is relative and so is looked up in the link's own folder. The target does
  // not exist yet, which means the write has to create it through the link.
  fs::create_symlink(target.filename(), link);
  writeShardFile(s.part(1), link);
  // Still a link afterwards, so the write reached the target instead of replacing the link.
  // Reading by either name gives the same part.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readShardFile(link).shard, 1);
  EXPECT_EQ(readShardFile(target).shard, 1);

  const fs::path fifo = s.folder.path("fifo.json");
  // Opening a FIFO for writing normally waits for a reader. There is none here, so its type has to
  // be found out before it is opened, or the test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path linkToFifo = s.folder.path("to-fifo.json");
  fs::create_symlink(fifo, linkToFifo);
  const struct {
    const char* what;
    fs::path file;
    std::string reason;
  } refused[] = {
      {"a FIFO", fifo, "it is a FIFO, not a file"},
      {"a link to a FIFO", linkToFifo, "it is a FIFO, not a file"},
      {"a folder", s.folder.path(""), "it is a folder, not a file"},
      {"a folder that does not exist", s.folder.path("none") / "part.json", "no file can be made beside it"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const std::string said = message([&] { writeShardFile(s.part(1), c.file); });
    // The message gives the path the caller passed, so for a link it names the link and not the
    // FIFO behind it.
    EXPECT_NE(said.find("cannot write the shard file " + c.file.string() + ": " + c.reason), std::string::npos) << said;
  }
  // Checked without writing: as root a rename would replace the device node.
  EXPECT_NE(message([] { requireShardFileTarget("/dev/full"); }).find("/dev/full: it is a device, not a file"),
            std::string::npos);
  // The refused writes must have left the FIFO in place, not put a regular file where it was.
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  // Counts the folder's entries: target.json, link.json, fifo.json and to-fifo.json. A leftover
  // from one of the refused writes would make it five or more.
  const auto files = std::distance(fs::directory_iterator(s.folder.root()), fs::directory_iterator());
  EXPECT_EQ(files, 4) << "the target, the links and the FIFO; no temporary file left";
}

}  // namespace
}  // namespace brakmor::tournament
