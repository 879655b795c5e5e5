// Part files of a tournament played in shards: what they keep, what a merge refuses, and
// malformed files refused with the file's name rather than read.

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "support/temp_folder.h"
#include "tournament/shard_run.h"

namespace brakmor::tournament {
namespace {

namespace fs = std::filesystem;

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

// A run of three units over two shards: shard 1 holds units 0 and 2, shard 2 unit 1.
struct TwoShards {
  test::TempFolder folder;
  ShardedRun run;
  std::vector<UnitOutcome> outcomes{{{3, 5}, {battle("B", "A", 1234)}}, {{1, 2}, {}}, {{0, 4}, {battle("A", "B", 7)}}};

  TwoShards() {
    run.version = "5.2.5";
    run.setup.duels = 1;
    run.setup.groups = 0;
    run.robots = {{"A", "aa"}, {"B", "bb"}};
    run.seed = 18446744073709551557ull;  // the whole range of a seed survives JSON
    run.shards = 2;
    run.units = 3;
  }
  fs::path write(int shard, ShardFile part) {
    const fs::path file = folder.path("part" + std::to_string(shard) + ".json");
    writeShardFile(part, file);
    return file;
  }
  fs::path write(int shard) { return write(shard, shardFile(run, Shard{shard, 2}, "/robots", 0.5, outcomes)); }
};

std::string message(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(nothing refused)";
}

TEST(ShardFiles, KeepEverythingAMergeNeeds) {
  TwoShards s;
  const ShardFile part = readShardFile(s.write(1));
  EXPECT_EQ(runDifference(part.run, s.run), "");
  EXPECT_EQ(part.run.seed, s.run.seed);
  EXPECT_EQ(part.shard, 1);
  EXPECT_EQ(part.folder, "/robots");
  ASSERT_EQ(part.outcomes.size(), 2u);
  EXPECT_EQ(part.outcomes[1].first, 2u);
  EXPECT_EQ(part.outcomes[1].second.points, (std::vector<std::int32_t>{0, 4}));
  const vm::LogRecord& r = part.outcomes[0].second.log.at(0);
  const vm::LogRecord expected = battle("B", "A", 1234);
  EXPECT_EQ(r.name, expected.name);
  EXPECT_EQ(r.killer, expected.killer);
  EXPECT_EQ(r.deathTime, expected.deathTime);
  EXPECT_EQ(r.killPoints, expected.killPoints);
  EXPECT_EQ(r.survivalPoints, expected.survivalPoints);

  const MergedParts merged = mergeParts({s.write(2), s.write(1)});
  ASSERT_EQ(merged.outcomes.size(), 3u);
  for (std::size_t u = 0; u < 3; ++u) EXPECT_EQ(merged.outcomes[u].points, s.outcomes[u].points) << "unit " << u;
  EXPECT_DOUBLE_EQ(merged.minutes, 1.0);
}

TEST(ShardFiles, ARobotNameThatIsNotUtf8IsRefusedAndLeavesNoFile) {
  TwoShards s;
  s.run.robots[0].name = "Sp\xE9n";  // a Windows-1252 file name
  for (UnitOutcome& o : s.outcomes) o.log.clear();
  EXPECT_NE(message([&] { s.write(1); }).find("part1.json: a robot's name is not UTF-8 text"), std::string::npos);
  EXPECT_FALSE(fs::exists(s.folder.path("part1.json")));
  EXPECT_FALSE(fs::exists(s.folder.path("part1.json.partial")));
}

TEST(ShardFiles, MergeRefusesPartsThatDoNotCoverTheRunOnce) {
  TwoShards s;
  const auto part = [&](int shard) { return shardFile(s.run, Shard{shard, 2}, "/robots", 0.5, s.outcomes); };
  ShardFile cut = part(1);
  cut.outcomes.pop_back();
  ShardFile stranger = part(1);
  stranger.outcomes[1].first = 1;  // shard 2's unit
  ShardFile third = part(1);
  third.shard = 3;
  ShardFile otherRobot = part(2);
  otherRobot.run.robots[1].sha256 = "cc";
  const struct {
    const char* what;
    ShardFile first, second;
    std::string says;
  } cases[] = {
      {"a part cut short", cut, part(2), "part1.json does not hold exactly the units of part 1 of 2"},
      {"a unit of another shard", stranger, part(2), "part1.json does not hold exactly the units of part 1 of 2"},
      {"a shard beyond the count", part(1), third, "part2.json says it is part 3 of 2"},
      {"another robot file", part(1), otherRobot,
       "part2.json is a part of another run than " + s.folder.path("part1.json").string() +
           " (robots[1].sha256: \"bb\" against \"cc\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string said = message([&] { mergeParts({s.write(1, c.first), s.write(2, c.second)}); });
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
}

TEST(ShardFiles, MalformedFilesAreRefusedByName) {
  TwoShards s;
  std::ifstream in(s.write(1));
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto changed = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a log row naming a robot beyond the list", changed("[[1,2,1234", "[[2,2,1234")},
      {"a death time beyond 16 bits", changed("1234", "40000")},
      {"a point that is not a whole number", changed("[3,5]", "[3,5.5]")},
      {"a unit of more than six robots", changed("[3,5]", "[1,1,1,1,1,1,1]")},
      {"no units", changed("\"units\":[", "\"unitz\":[")},
      {"another format", changed("\"brakmor tournament shard\":1", "\"brakmor tournament shard\":2")},
      {"cut short", good.substr(0, good.size() / 2)},
      {"cut short in a long string", good.substr(0, good.find("\"folder\":\"") + 10) + std::string(1 << 20, 'f')},
      {"a point nested deep", changed("[3,5]", "[3," + std::string(100000, '[') + std::string(100000, ']') + "]")},
      {"another format, nested deep",
       changed("\"brakmor tournament shard\":1", "\"brakmor tournament shard\":" + std::string(100000, '[') +
                                                    std::string(100000, ']'))},
      {"another format, a long string", changed("\"brakmor tournament shard\":1",
                                                "\"brakmor tournament shard\":\"" + std::string(1 << 20, 'x') + "\"")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = s.folder.path("bad.json");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    const std::string said = message([&] { readShardFile(file); });
    EXPECT_EQ(said.rfind(file.string() + " is not a tournament shard file: ", 0), 0u) << said;
    EXPECT_LT(said.size(), file.string().size() + 200) << "the message quotes the input whole";
  }
}

}  // namespace
}  // namespace brakmor::tournament
