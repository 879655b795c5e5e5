/*
 * Turns the units a shard played into one sealed JSON document and back, and refuses a document
 * that does not fit the run it describes. Writing goes from contentText through the seal to a
 * temporary file that is renamed over the target. Reading checks the run first, because the number
 * and shape of the units follow from it, then the units, and at last rebuilds the content with
 * contentText and compares it with the seal. Writer and reader must therefore agree field by
 * field. Unit numbers have one order throughout: pairings first, then groups.
 */
#include "tournament/shard_file.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "host/version.h"
#include "lang/message_quote_json.h"
#include "robotfile/file_bytes.h"
#include "host/file_digest.h"

namespace brakmor::tournament {

using nlohmann::json;
namespace fs = std::filesystem;

// Only the choices that change how the battles are played and scored; the rule class
// itself only chose their defaults.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(TournamentSetup, teamLayout, winnersCircle, legacyScoring, allowMoveAndShoot,
                                   allowOverload, allowLasers, allowDrones, noHardwareLimit, allowedPoints,
                                   servantPoints, duels, groups, log)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ShardRobot, name, sha256)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ShardedRun, version, setup, robots, seed, shards, units)

namespace {

// The key's presence marks the document as a shard file, and its value is the format number.
constexpr const char* kFormatKey = "brakmor tournament shard";
// 2: parts carry the SHA-256 of their content (and an HMAC with a key).
constexpr int kFormat = 2;
// Both members are added after the content has been made, so neither is covered by itself or by
// the other.
constexpr const char* kDigestKey = "sha256";
constexpr const char* kSignatureKey = "hmac-sha256";

// What a part may hold, beyond what its run implies.
constexpr std::int64_t kMaxCount = 32767;     // duels, groups: counts typed by the user
constexpr std::int64_t kMaxRobots = 100000;   // robots in a run
constexpr std::int64_t kMaxShards = 1000000;  // shards of a run
constexpr std::int64_t kMaxPerBattle = 16;    // a slot's points in one battle: 10 survival and 5 kills at most
constexpr double kMaxMinutes = 1e7;           // about 19 years of playing
// Some refusals spell their limit out: 4096 in textAt, 100000 in runFromJson and 10^7 for the
// minutes. Changing a limit means changing its message too.
constexpr std::size_t kMaxText = 4096;        // names, folders, points limits

// The parser's own message, but for the token it last read: that is quoted as messages
// quote input, since it can be a string of megabytes.
std::string parserReason(std::string_view what) {
  // Keeps at most 200 bytes of the parser's text before the marker and quotes what follows it
  // without the closing quote mark. A message without the marker is quoted whole.
  constexpr std::string_view kLastRead = "; last read: '";
  const auto at = what.find(kLastRead);
  if (at == std::string_view::npos) return lang::quotedForMessage(what);
  std::string_view token = what.substr(at + kLastRead.size());
  if (!token.empty() && token.back() == '\'') token.remove_suffix(1);
  return std::string(what.substr(0, std::min<std::size_t>(at, 200))) + "; last read: " + lang::quotedForMessage(token);
}

// Throws a runtime_error on purpose of type: the catch clauses of readShardFile take
// json::exception and std::out_of_range, so this message passes them and is not wrapped a second
// time.
[[noreturn]] void notAShardFile(const fs::path& file, const std::string& why) {
  throw std::runtime_error(file.string() + " is not a tournament shard file: " + why);
}

// A whole number within [low, high]; anything else is refused, not cut to size.
std::int64_t numberIn(const json& value, std::int64_t low, std::int64_t high) {
  if (!value.is_number_integer()) throw std::out_of_range("not a whole number: " + lang::quotedJsonForMessage(value));
  // Must come before the signed conversion, where 2^64 - 1 would turn into -1 and pass as a death
  // time, whose lower limit is -2. The cast needs a high that is not negative, which holds for the
  // callers here.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high))
    throw std::out_of_range("a number out of range: " + lang::quotedJsonForMessage(value));
  const auto v = value.get<std::int64_t>();
  if (v < low || v > high) throw std::out_of_range("a number out of range: " + lang::quotedJsonForMessage(value));
  return v;
}

// The reference points into the object passed in, so it is good only while that document lives. A
// missing member throws std::out_of_range, the type the readers below use for every refusal of
// their own about a value.
const json& member(const json& object, const char* key) {
  if (!object.is_object()) throw std::out_of_range(std::string("not an object where \"") + key + "\" belongs");
  const auto found = object.find(key);
  if (found == object.end()) throw std::out_of_range(std::string("no \"") + key + "\"");
  return *found;
}

std::int64_t numberAt(const json& object, const char* key, std::int64_t low, std::int64_t high) {
  try {
    return numberIn(member(object, key), low, high);
  } catch (const std::out_of_range& e) {
    throw std::out_of_range(std::string(key) + ": " + e.what());
  }
}

bool truthAt(const json& object, const char* key) {
  const json& value = member(object, key);
  if (!value.is_boolean())
    throw std::out_of_range(std::string(key) + ": not true or false: " + lang::quotedJsonForMessage(value));
  return value.get<bool>();
}

std::string textAt(const json& object, const char* key) {
  const json& value = member(object, key);
  // The size is taken through a reference, so a text that is too long is refused without first
  // being copied. It counts bytes, not characters.
  if (!value.is_string() || value.get_ref<const std::string&>().size() > kMaxText)
    throw std::out_of_range(std::string(key) +
                            ": not a text of at most 4096 bytes: " + lang::quotedJsonForMessage(value));
  return value.get<std::string>();
}

const json& arrayAt(const json& object, const char* key) {
  const json& value = member(object, key);
  if (!value.is_array())
    throw std::out_of_range(std::string(key) + ": not a list: " + lang::quotedJsonForMessage(value));
  return value;
}

// Lower case only, so that equal digests are equal texts: runs are compared as JSON, where the
// same digest in capitals would count as a difference.
bool isDigest(const std::string& text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Must read the same members that the TournamentSetup macro above writes. One written but not read
// here would come back with its default, and the rebuilt content would then miss its digest
// whenever the shard had another value. Members that are not stored, such as the folder and the
// robots, keep their defaults.
TournamentSetup setupFromJson(const json& value) {
  TournamentSetup setup;
  setup.teamLayout = truthAt(value, "teamLayout");
  setup.winnersCircle = truthAt(value, "winnersCircle");
  setup.legacyScoring = truthAt(value, "legacyScoring");
  setup.allowMoveAndShoot = truthAt(value, "allowMoveAndShoot");
  setup.allowOverload = truthAt(value, "allowOverload");
  setup.allowLasers = truthAt(value, "allowLasers");
  setup.allowDrones = truthAt(value, "allowDrones");
  setup.noHardwareLimit = truthAt(value, "noHardwareLimit");
  setup.allowedPoints = textAt(value, "allowedPoints");
  setup.servantPoints = textAt(value, "servantPoints");
  setup.duels = static_cast<std::int32_t>(numberAt(value, "duels", 0, kMaxCount));
  setup.groups = static_cast<std::int32_t>(numberAt(value, "groups", 0, kMaxCount));
  setup.log = truthAt(value, "log");
  return setup;
}

ShardedRun runFromJson(const json& value) {
  ShardedRun run;
  run.version = textAt(value, "version");
  run.setup = setupFromJson(member(value, "setup"));
  const json& robots = arrayAt(value, "robots");
  if (robots.size() < 2 || robots.size() > static_cast<std::size_t>(kMaxRobots))
    throw std::out_of_range("robots: " + std::to_string(robots.size()) + " robots, not 2 to 100000");
  // Places in the list decide who is in which team, so a leftover robot would belong to none.
  if (run.setup.teamLayout && robots.size() % 3 != 0)
    throw std::out_of_range("robots: " + std::to_string(robots.size()) + " robots do not make teams of three");
  for (const json& robot : robots) {
    ShardRobot entry{textAt(robot, "name"), textAt(robot, "sha256")};
    if (entry.name.empty()) throw std::out_of_range("robots: a robot without a name");
    if (!isDigest(entry.sha256))
      throw std::out_of_range("robots: not a SHA-256: " + lang::quotedForMessage(entry.sha256));
    run.robots.push_back(std::move(entry));
  }
  // A seed may use all 64 bits, while numberAt stops at the signed maximum, so it is checked by
  // itself. The parser holds numbers from 0 up as unsigned; the second test also admits a signed
  // value that is not negative.
  const json& seed = member(value, "seed");
  if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0))
    throw std::out_of_range("seed: not a whole number from 0 to 2^64 - 1: " + lang::quotedJsonForMessage(seed));
  run.seed = seed.get<std::uint64_t>();
  run.shards = static_cast<int>(numberAt(value, "shards", 1, kMaxShards));
  // The size of everything the merge allocates follows from this; it must be the run's own.
  const std::uint64_t units = firstStageUnits(run.setup, run.robots.size());
  run.units = static_cast<std::uint64_t>(numberAt(value, "units", 0, std::numeric_limits<std::int64_t>::max()));
  if (run.units != units)
    throw std::out_of_range("units: " + std::to_string(run.units) + ", where its robots and set-up make " +
                            std::to_string(units));
  return run;
}

// The robots unit `unit` may name in its log: a pairing's two (teams: six), a group any.
std::vector<std::int64_t> placesOf(const TournamentSetup& setup, std::int64_t n, std::uint64_t unit) {
  const auto pairs = static_cast<std::uint64_t>(setup.teamLayout ? (n / 3) * (n / 3 - 1) / 2 : n * (n - 1) / 2);
  // An empty list means that no limit applies: recordFromJson then accepts any robot of the run.
  // This is the case for group units, which have the numbers after the last pairing, or all of
  // them when there are no duels.
  if ((!setup.teamLayout && setup.duels == 0) || unit >= pairs) return {};
  // Pairing `unit` of the pairs (a, b), a < b, in order, of `count` robots or teams.
  const std::int64_t count = setup.teamLayout ? n / 3 : n;
  // The number of the first pairing that starts with a. With 4 robots these are 0, 3 and 5 for a =
  // 0, 1 and 2. Unit 4 lies between 3 and 5, so a is 1 and b is 1 + 1 + (4 - 3) = 3.
  const auto firstOf = [&](std::int64_t a) { return static_cast<std::uint64_t>((2 * count - a - 1) * a / 2); };
  std::int64_t low = 0, high = count - 2;
  while (low < high) {
    // Rounded up so that setting low to mid makes progress; rounded down, low 0 and high 1 would
    // give mid 0 again and the loop would not end.
    const std::int64_t mid = (low + high + 1) / 2;
    if (firstOf(mid) <= unit)
      low = mid;
    else
      high = mid - 1;
  }
  const std::int64_t a = low, b = a + 1 + static_cast<std::int64_t>(unit - firstOf(a));
  if (!setup.teamLayout) return {a, b};
  // Team a has the three places from 3 * a on, so team 1 is 3, 4 and 5.
  return {3 * a, 3 * a + 1, 3 * a + 2, 3 * b, 3 * b + 1, 3 * b + 2};
}

// A battle's rows as [robot, killer, death time, kill points, survival points], robots by
// their place in the run's list: names would repeat in every row of a long log.
json recordJson(const vm::LogRecord& record, const std::map<std::string, int>& place) {
  // Slots count from 1, and the first empty name ends the battle's rows, so the fighters must fill
  // the slots without a gap.
  json rows = json::array();
  for (std::size_t k = 1; k <= static_cast<std::size_t>(vm::kMaxRobots) && !record.name[k].empty(); ++k) {
    const auto found = place.find(record.name[k]);
    if (found == place.end()) throw std::logic_error("a logged robot that is not in the run: " + record.name[k]);
    rows.push_back({found->second, record.killer[k], record.deathTime[k], record.killPoints[k],
                    record.survivalPoints[k]});
  }
  return rows;
}

vm::LogRecord recordFromJson(const json& rows, const std::vector<ShardRobot>& robots, int slots,
                             const std::vector<std::int64_t>& places) {
  if (!rows.is_array() || rows.size() != static_cast<std::size_t>(slots))
    throw std::out_of_range("a logged battle of " + lang::quotedJsonForMessage(rows) + " where " +
                            std::to_string(slots) + " robots fought");
  vm::LogRecord record;
  for (std::size_t k = 1; k <= rows.size(); ++k) {
    const json& row = rows[k - 1];
    if (!row.is_array() || row.size() != 5) throw std::out_of_range("a log row that is not five numbers");
    const auto place = numberIn(row[0], 0, static_cast<std::int64_t>(robots.size()) - 1);
    // A robot listed twice (a servant of two teams) is written by its first place.
    const std::string& name = robots[static_cast<std::size_t>(place)].name;
    // Compared by name and not by place, because of robots listed twice. If S stands at places 2
    // and 5, its rows say 2 even in the pairing of teams 1 and 2, which has places 3 to 8; place 5
    // has the same name, so the row is accepted.
    if (!places.empty() && std::none_of(places.begin(), places.end(), [&](std::int64_t p) {
          return robots[static_cast<std::size_t>(p)].name == name;
        }))
      throw std::out_of_range("a log row naming robot " + std::to_string(place) + ", who did not fight in the unit");
    record.name[k] = name;
    // With 2 slots the values 0 to 2 and 253 to 255 pass, and 3 to 252 are refused.
    const auto killer = numberIn(row[1], 0, 255);
    if (killer > slots && killer < 253) throw std::out_of_range("a killer that is no slot: " + std::to_string(killer));
    record.killer[k] = static_cast<std::int16_t>(killer);
    // These ranges also keep the values within the 16 bits they are cast to.
    record.deathTime[k] = static_cast<std::int16_t>(numberIn(row[2], -2, 32767));
    record.killPoints[k] = static_cast<std::int16_t>(numberIn(row[3], 0, kMaxPerBattle));
    record.survivalPoints[k] = static_cast<std::int16_t>(numberIn(row[4], 0, kMaxPerBattle));
  }
  return record;
}

// CRYPTO_memcmp takes the same time wherever the texts differ. It reads a.size() bytes from both,
// so the sizes have to be compared first.
bool sameDigest(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The part's content as its digest and signature cover it: every member but those two, in
// the one form this program writes (members sorted, no spaces).
std::string contentText(const ShardFile& shardFile, const fs::path& file) {
  // emplace keeps the first place of a name that is listed twice, and later places are ignored.
  std::map<std::string, int> place;
  for (std::size_t i = 0; i < shardFile.run.robots.size(); ++i)
    place.emplace(shardFile.run.robots[i].name, static_cast<int>(i));
  json units = json::array();
  // Units are written in the order the outcomes hold them, and readShardFile demands rising
  // numbers, so the caller must supply them that way.
  for (const auto& [number, outcome] : shardFile.outcomes) {
    json log = json::array();
    for (const vm::LogRecord& record : outcome.log) log.push_back(recordJson(record, place));
    units.push_back({{"unit", number}, {"points", outcome.points}, {"log", std::move(log)}});
  }
  const json document = {{kFormatKey, kFormat},          {"run", shardFile.run},
                         {"shard", shardFile.shard},     {"folder", shardFile.folder.string()},
                         {"minutes", shardFile.minutes}, {"units", std::move(units)}};
  try {
    return document.dump();
  } catch (const json::type_error& e) {
    throw std::runtime_error("cannot write the shard file " + file.string() + ": a robot's name is not UTF-8 text (" +
                             e.what() + ")");
  }
}

// Null stands for a target that may be written: a regular file, but also one that does not exist
// yet.
const char* specialKind(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    default: return nullptr;
  }
}

[[noreturn]] void cannotWrite(const fs::path& file, const std::string& why) {
  throw std::runtime_error("cannot write the shard file " + file.string() + ": " + why);
}

void writeAll(const fs::path& temporary, const fs::path& file, const std::string& text) {
  // O_EXCL makes the call fail when the name is taken, so an existing file is not written into.
  // The path in file serves the messages alone.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) cannotWrite(file, std::string("no file can be made beside it: ") + std::strerror(errno));
  std::size_t done = 0;
  int error = 0;
  while (done < text.size()) {
    // One write may take fewer bytes than it was given, so the loop goes on from what is done. An
    // interrupted call is repeated, and a result of 0 counts as an I/O error, since repeating it
    // could go on forever.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before writeShardFile renames the file, or a crash could leave
  // the final name on incomplete content.
  if (done == text.size() && ::fsync(fd) != 0) error = errno;
  // A write error may first show up on closing; an earlier error is kept, as it is nearer to the
  // cause.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (done != text.size() || error != 0) {
    ::unlink(temporary.c_str());
    cannotWrite(file, std::strerror(error != 0 ? error : EIO));
  }
}

// The path to the first value that differs ("setup.duels", "robots[2].sha256") and both values.
std::string differenceAt(const std::string& path, const json& a, const json& b) {
  // Expects values that differ: equal ones would run through to the last line and be reported
  // against each other. Each step goes down into the first member or entry that is unequal.
  const auto member = [&](const std::string& key) { return path.empty() ? key : path + "." + key; };
  if (a.is_object() && b.is_object()) {
    for (const auto& [key, value] : a.items()) {
      if (!b.contains(key)) return member(key) + ": missing from one";
      if (value != b.at(key)) return differenceAt(member(key), value, b.at(key));
    }
    // The loop above sees only the members of a, so those that b alone has need this second pass.
    for (const auto& [key, value] : b.items())
      if (!a.contains(key)) return member(key) + ": missing from one";
  }
  if (a.is_array() && b.is_array()) {
    // The sizes must match before the entries are compared, since the loop uses the indexes of a
    // for b as well.
    if (a.size() != b.size())
      return path + ": " + std::to_string(a.size()) + " entries against " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return differenceAt(path + "[" + std::to_string(i) + "]", a[i], b[i]);
  }
  return path + ": " + lang::quotedJsonForMessage(a) + " against " + lang::quotedJsonForMessage(b);
}

}  // namespace

// With 4 robots, 10 duels and 6 group rounds there are 4 * 3 / 2 = 6 pairings and 4 * 6 = 24 group
// units, 30 in all. Units 0 to 5 are the pairings; unitShape and placesOf rely on this order. In
// the team layout 9 robots are 3 teams and make 3 units, and group rounds do not count.
std::uint64_t firstStageUnits(const TournamentSetup& setup, std::uint64_t robots) {
  if (setup.teamLayout) {
    const std::uint64_t teams = robots / 3;
    return teams < 2 ? 0 : teams * (teams - 1) / 2;
  }
  const std::uint64_t pairs = setup.duels > 0 ? robots * (robots - 1) / 2 : 0;
  const std::uint64_t groups = setup.groups > 0 ? robots * static_cast<std::uint64_t>(setup.groups) : 0;
  return pairs + groups;
}

// Gives slots and battles per unit. In the example of 4 robots and 10 duels unit 5 is a pairing
// with 2 slots and 10 battles, and unit 6 the first group, with 6 slots and 6 battles. The unit is
// not checked against firstStageUnits, so callers must pass one of the run's own.
UnitShape unitShape(const TournamentSetup& setup, std::uint64_t robots, std::uint64_t unit) {
  if (setup.teamLayout) return {6, setup.duels};
  const std::uint64_t pairs = setup.duels > 0 ? robots * (robots - 1) / 2 : 0;
  if (unit < pairs) return {2, setup.duels};
  return {6, 6};
}

// A missing file passes, as it is yet to be made. Special files have to be stopped here, because
// the later rename could put a plain file in the place of a device or FIFO.
void requireShardFileTarget(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(robotfile::detail::linkTarget(file), ec);
  if (const char* kind = specialKind(status)) cannotWrite(file, std::string("it is ") + kind + ", not a file");
}

void writeShardFile(const ShardFile& shardFile, const fs::path& file, const ShardKey* key) {
  const std::string content = contentText(shardFile, file);
  json seal = {{kDigestKey, host::sha256Hex(content)}};
  if (key) seal[kSignatureKey] = key->hmac(content);
  // The seal goes in as the last members of the same object, so the file stays one JSON
  // document; readers rebuild the content from what they read.
  std::string text = content;
  // Drops the closing brace of the content, and the substr below the opening brace of the seal:
  // {"a":1} and {"sha256":"x"} join to {"a":1,"sha256":"x"}. This needs a content with at least
  // one member, which contentText provides.
  text.pop_back();
  text += ',';
  text += seal.dump().substr(1);
  text += '\n';

  requireShardFileTarget(file);
  // Written as robot files are: through a link to its file, by way of a temporary file.
  const fs::path target = robotfile::detail::linkTarget(file);
  // Beside the target means on the same file system, where a rename replaces the old file in one
  // step: a reader finds either the old part or the new one whole.
  const fs::path temporary = robotfile::detail::temporaryBeside(target);
  writeAll(temporary, file, text);
  std::error_code ec;
  fs::rename(temporary, target, ec);
  // The temporary file is removed, and an error in doing so is ignored so that the player gets the
  // reason the rename failed.
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    cannotWrite(file, ec.message());
  }
}

ShardFile readShardFile(const fs::path& file, const ShardKey* key) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the shard file " + file.string());
  return readShardFile(in, file, key);
}

ShardFile readShardFile(std::istream& in, const fs::path& file, const ShardKey* key) {
  ShardFile shardFile;
  // Kept outside the try block because they are compared after the parsed document is gone.
  std::string digest, signature;
  try {
    json document = json::parse(in);
    if (!document.is_object() || !document.contains(kFormatKey)) notAShardFile(file, "it says nothing of one");
    if (document.at(kFormatKey) != kFormat)
      notAShardFile(file, "written in another format, " + lang::quotedJsonForMessage(document.at(kFormatKey)));
    // A seal member that is absent or not a string becomes an empty text, which the checks at the
    // end report as missing.
    const auto seal = [&](const char* name) -> std::string {
      const auto found = document.find(name);
      return found != document.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    digest = seal(kDigestKey);
    signature = seal(kSignatureKey);
    shardFile.run = runFromJson(member(document, "run"));
    if (shardFile.run.version != host::kVersion)
      throw std::runtime_error(file.string() + " was played by version " +
                               lang::quotedForMessage(shardFile.run.version) + ", not by this one (" + host::kVersion +
                               "): another build may play the battles differently");
    const ShardedRun& run = shardFile.run;
    shardFile.shard = static_cast<int>(numberAt(document, "shard", 1, run.shards));
    shardFile.folder = textAt(document, "folder");
    const json& minutes = member(document, "minutes");
    if (!minutes.is_number() || !(minutes.get<double>() >= 0 && minutes.get<double>() <= kMaxMinutes))
      throw std::out_of_range("minutes: not from 0 to 10^7: " + lang::quotedJsonForMessage(minutes));
    shardFile.minutes = minutes.get<double>();

    // Exactly the shard's own units, in order, each as its run shapes it: checked before
    // anything is kept.
    const Shard shard{shardFile.shard, run.shards};
    const json& units = arrayAt(document, "units");
    const std::uint64_t held = shard.heldBelow(run.units);
    if (units.size() != held)
      throw std::runtime_error(file.string() + " does not hold exactly the units of part " +
                               std::to_string(shard.index) + " of " + std::to_string(shard.count) + " (" +
                               std::to_string(units.size()) + " units, not " + std::to_string(held) + ")");
    const auto n = static_cast<std::int64_t>(run.robots.size());
    // Part i of N holds the units i - 1, i - 1 + N and so on: of 10 units part 2 of 3 holds 1, 4
    // and 7. Number steps along with the loop, so a missing, repeated or misplaced unit is refused
    // where it occurs.
    std::uint64_t number = static_cast<std::uint64_t>(shard.index - 1);
    shardFile.outcomes.reserve(units.size());
    for (const json& unit : units) {
      if (static_cast<std::uint64_t>(numberAt(unit, "unit", 0, std::numeric_limits<std::int64_t>::max())) != number)
        throw std::runtime_error(file.string() + " does not hold exactly the units of part " +
                                 std::to_string(shard.index) + " of " + std::to_string(shard.count) + " (unit " +
                                 std::to_string(number) + " is not where it belongs)");
      const UnitShape shape = unitShape(run.setup, run.robots.size(), number);
      const std::string where = "unit " + std::to_string(number) + ": ";
      try {
        UnitOutcome outcome;
        const json& points = arrayAt(unit, "points");
        if (points.size() != static_cast<std::size_t>(shape.slots))
          throw std::out_of_range(std::to_string(points.size()) + " points where " + std::to_string(shape.slots) +
                                  " robots fought");
        // A slot's limit grows with the battles: 10 duels allow up to 16 * 10 = 160 points.
        for (const json& p : points)
          outcome.points.push_back(static_cast<std::int32_t>(numberIn(p, 0, kMaxPerBattle * shape.battles)));
        const json& log = arrayAt(unit, "log");
        // With logging on there is one record per battle, otherwise the log must be an empty list.
        const std::size_t records = run.setup.log ? static_cast<std::size_t>(shape.battles) : 0;
        if (log.size() != records)
          throw std::out_of_range(std::to_string(log.size()) + " logged battles, not " + std::to_string(records));
        const std::vector<std::int64_t> places = placesOf(run.setup, n, number);
        outcome.log.reserve(records);
        for (const json& rows : log) outcome.log.push_back(recordFromJson(rows, run.robots, shape.slots, places));
        shardFile.outcomes.emplace_back(number, std::move(outcome));
      } catch (const std::out_of_range& e) {
        // Adds the unit's number and stays an out_of_range, so the outer catch can still put the
        // file's name in front.
        throw std::out_of_range(where + e.what());
      }
      number += static_cast<std::uint64_t>(run.shards);
    }
  } catch (const json::exception& e) {
    notAShardFile(file, parserReason(e.what()));
  } catch (const std::out_of_range& e) {
    notAShardFile(file, e.what());
  }

  // The content as read (the parsed document is gone by now) must be the content its
  // shard sealed.
  const std::string content = contentText(shardFile, file);
  if (digest.empty())
    throw std::runtime_error(file.string() + " carries no SHA-256 of its content: it was not written by a shard");
  if (!sameDigest(digest, host::sha256Hex(content)))
    throw std::runtime_error(file.string() +
                             " was changed after its shard wrote it: its content does not match its SHA-256");
  // The signature covers the same content as the digest and is compared only when the caller gives
  // a key.
  if (key) {
    if (signature.empty()) throw std::runtime_error(file.string() + " is not signed, and the merge was given a key");
    if (!sameDigest(signature, key->hmac(content)))
      throw std::runtime_error(file.string() + " is not signed with this key (or was changed after it was signed)");
  }
  return shardFile;
}

// Compares the JSON forms, so just the members named in the macros above count; a different
// results path, for one, is no difference. An empty text means that both are the same run, and the
// early return also keeps equal values away from differenceAt.
std::string runDifference(const ShardedRun& a, const ShardedRun& b) {
  const json x = a, y = b;
  if (x == y) return {};
  return differenceAt("", x, y);
}

}  // namespace brakmor::tournament
