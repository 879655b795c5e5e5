#include "tournament/shard_file.h"

#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "lang/message_quote_json.h"

namespace brakmor::tournament {

using nlohmann::json;

// Only the choices that change how the battles are played and scored; the rule class
// itself only chose their defaults.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(TournamentSetup, teamLayout, winnersCircle, legacyScoring, allowMoveAndShoot,
                                   allowOverload, allowLasers, allowDrones, noHardwareLimit, allowedPoints,
                                   servantPoints, duels, groups, log)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ShardRobot, name, sha256)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ShardedRun, version, setup, robots, seed, shards, units)

namespace {

constexpr const char* kFormatKey = "brakmor tournament shard";
constexpr int kFormat = 1;

[[noreturn]] void notAShardFile(const std::filesystem::path& file, const std::string& why) {
  throw std::runtime_error(file.string() + " is not a tournament shard file: " + why);
}

// A whole number within [low, high]; anything else is refused, not cut to size.
std::int64_t numberIn(const json& value, std::int64_t low, std::int64_t high) {
  if (!value.is_number_integer()) throw std::out_of_range("not a whole number: " + lang::quotedJsonForMessage(value));
  const auto v = value.get<std::int64_t>();
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high))
    throw std::out_of_range("a number out of range: " + lang::quotedJsonForMessage(value));
  if (v < low || v > high) throw std::out_of_range("a number out of range: " + lang::quotedJsonForMessage(value));
  return v;
}

template <class Int>
Int checkedInt(const json& value) {
  return static_cast<Int>(numberIn(value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
}

// A battle's rows as [robot, killer, death time, kill points, survival points], robots by
// their place in the run's list: names would repeat in every row of a long log.
json recordJson(const vm::LogRecord& record, const std::map<std::string, int>& place) {
  json rows = json::array();
  for (std::size_t k = 1; k <= static_cast<std::size_t>(vm::kMaxRobots) && !record.name[k].empty(); ++k) {
    const auto found = place.find(record.name[k]);
    if (found == place.end()) throw std::logic_error("a logged robot that is not in the run: " + record.name[k]);
    rows.push_back({found->second, record.killer[k], record.deathTime[k], record.killPoints[k],
                    record.survivalPoints[k]});
  }
  return rows;
}

vm::LogRecord recordFromJson(const json& rows, const std::vector<ShardRobot>& robots) {
  if (!rows.is_array() || rows.size() > static_cast<std::size_t>(vm::kMaxRobots))
    throw std::out_of_range("a logged battle of more than six robots");
  vm::LogRecord record;
  for (std::size_t k = 1; k <= rows.size(); ++k) {
    const json& row = rows[k - 1];
    if (!row.is_array() || row.size() != 5) throw std::out_of_range("a log row that is not five numbers");
    const auto place = numberIn(row[0], 0, static_cast<std::int64_t>(robots.size()) - 1);
    record.name[k] = robots[static_cast<std::size_t>(place)].name;
    record.killer[k] = checkedInt<std::int16_t>(row[1]);
    record.deathTime[k] = checkedInt<std::int16_t>(row[2]);
    record.killPoints[k] = checkedInt<std::int16_t>(row[3]);
    record.survivalPoints[k] = checkedInt<std::int16_t>(row[4]);
  }
  return record;
}

// The path to the first value that differs ("setup.duels", "robots[2].sha256") and both values.
std::string differenceAt(const std::string& path, const json& a, const json& b) {
  const auto member = [&](const std::string& key) { return path.empty() ? key : path + "." + key; };
  if (a.is_object() && b.is_object()) {
    for (const auto& [key, value] : a.items()) {
      if (!b.contains(key)) return member(key) + ": missing from one";
      if (value != b.at(key)) return differenceAt(member(key), value, b.at(key));
    }
    for (const auto& [key, value] : b.items())
      if (!a.contains(key)) return member(key) + ": missing from one";
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size())
      return path + ": " + std::to_string(a.size()) + " entries against " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return differenceAt(path + "[" + std::to_string(i) + "]", a[i], b[i]);
  }
  return path + ": " + lang::quotedJsonForMessage(a) + " against " + lang::quotedJsonForMessage(b);
}

}  // namespace

void writeShardFile(const ShardFile& shardFile, const std::filesystem::path& file) {
  std::map<std::string, int> place;
  for (std::size_t i = 0; i < shardFile.run.robots.size(); ++i)
    place.emplace(shardFile.run.robots[i].name, static_cast<int>(i));
  json units = json::array();
  for (const auto& [number, outcome] : shardFile.outcomes) {
    json log = json::array();
    for (const vm::LogRecord& record : outcome.log) log.push_back(recordJson(record, place));
    units.push_back({{"unit", number}, {"points", outcome.points}, {"log", std::move(log)}});
  }
  const json document = {{kFormatKey, kFormat},        {"run", shardFile.run},         {"shard", shardFile.shard},
                         {"folder", shardFile.folder.string()}, {"minutes", shardFile.minutes}, {"units", std::move(units)}};

  std::string text;
  try {
    text = document.dump();
  } catch (const json::type_error& e) {
    throw std::runtime_error("cannot write the shard file " + file.string() +
                             ": a robot's name is not UTF-8 text (" + e.what() + ")");
  }
  std::filesystem::path temporary = file;
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text << '\n';
    out.flush();
    if (!out) throw std::runtime_error("cannot write the shard file " + temporary.string());
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) throw std::runtime_error("cannot write the shard file " + file.string() + ": " + ec.message());
}

ShardFile readShardFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the shard file " + file.string());
  try {
    const json document = json::parse(in);
    if (!document.is_object() || !document.contains(kFormatKey)) notAShardFile(file, "it says nothing of one");
    if (document.at(kFormatKey) != kFormat) notAShardFile(file, "written in another format, " + lang::quotedJsonForMessage(document.at(kFormatKey)));
    ShardFile shardFile;
    shardFile.run = document.at("run").get<ShardedRun>();
    shardFile.shard = document.at("shard").get<int>();
    shardFile.folder = document.at("folder").get<std::string>();
    shardFile.minutes = document.at("minutes").get<double>();
    for (const json& unit : document.at("units")) {
      UnitOutcome outcome;
      for (const json& points : unit.at("points")) outcome.points.push_back(checkedInt<std::int32_t>(points));
      if (outcome.points.size() > static_cast<std::size_t>(vm::kMaxRobots))
        throw std::out_of_range("a unit of more than six robots");
      for (const json& rows : unit.at("log")) outcome.log.push_back(recordFromJson(rows, shardFile.run.robots));
      const auto number = numberIn(unit.at("unit"), 0, std::numeric_limits<std::int64_t>::max());
      shardFile.outcomes.emplace_back(static_cast<std::uint64_t>(number), std::move(outcome));
    }
    return shardFile;
  } catch (const json::parse_error& e) {
    // The library's message quotes the last token read, which may be megabytes long.
    notAShardFile(file, "not valid JSON (at byte " + std::to_string(e.byte) + ")");
  } catch (const json::exception& e) {
    notAShardFile(file, e.what());
  } catch (const std::out_of_range& e) {
    notAShardFile(file, e.what());
  }
}

std::string runDifference(const ShardedRun& a, const ShardedRun& b) {
  const json x = a, y = b;
  if (x == y) return {};
  return differenceAt("", x, y);
}

}  // namespace brakmor::tournament
