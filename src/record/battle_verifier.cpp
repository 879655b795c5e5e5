/*
 * Plays each battle of a record again and compares what a recorder writes for it with the recorded
 * lines. verifyBattleRecord puts one RecordLines over the stream and makes a BattleCheck for each
 * battle. The check takes the header, finds the robot files, then alternates between running a
 * chronon and comparing the text it produced. The checks share the reader's position, so each must
 * stop exactly at the next header. What a battle leaves is handed to the next as LeftByBattle.
 * Comparisons throw a bare Difference, and their callers add the place and turn it into
 * RecordNotVerified.
 */
#include "record/battle_verifier.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "arena/battle.h"
#include "host/file_digest.h"
#include "host/robot_entry.h"
#include "record/battle_record.h"
#include "record/battle_recorder.h"
#include "robotfile/file_bytes.h"

namespace brakmor::record {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Highest starting coordinate accepted from a record; 0 and 300 themselves are inside.
constexpr std::int32_t kArenaSide = 300;
// Values in messages are cut here: an icon's base64 text says nothing to a reader.
constexpr std::size_t kShownValueBytes = 80;
// The recorder's deepest line is a header's kept histories, four levels down.
constexpr int kMaxLineDepth = 16;

// Invalid UTF-8 is replaced, since the default handler would throw while a message is being built.
// A text of 200 bytes becomes its first 77 and three dots, 80 in all.
std::string shown(const Json& value) {
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > kShownValueBytes) text = text.substr(0, kShownValueBytes - 3) + "...";
  return text;
}

// The four-iterator std::equal makes names of different lengths unequal. The casts are needed
// because tolower is undefined for negative char values.
bool sameFileName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The recorded lines, one at a time, with one line of look-ahead.
class RecordLines {
 public:
  // Keeps a reference to the stream's buffer, so the stream must outlive this object.
  explicit RecordLines(std::istream& in) : in_(*in.rdbuf()) {}

  // The next line that is not empty, parsed; nothing at the end of the record.
  const Json* peek() {
    // Repeated calls return the same line; the pointer holds until take() empties pending_.
    if (!pending_) {
      std::string text;
      do {
        if (!readRecordLine(in_, text, line_)) return nullptr;
      } while (text.empty());
      pending_ = parse(text);
      pendingText_ = std::move(text);
    }
    return &*pending_;
  }
  // Requires a line to be there: the end of the record is not tested here, so callers peek first.
  Json take() {
    peek();
    Json line = std::move(*pending_);
    pending_.reset();
    return line;
  }
  // Stays the text of the last line read even after take(), until a peek() reads on; readHeader
  // depends on that.
  const std::string& text() const { return pendingText_; }
  std::int64_t line() const { return line_; }

  [[noreturn]] void fail(const std::string& problem) const { throw BattleRecordError(line_, problem); }

 private:
  Json parse(const std::string& text) const {
    // Lines are compared and shown whole, both recursively: a value nested deeper than any
    // line the recorder writes is refused before it can exhaust the stack.
    bool tooDeep = false;
    const Json::parser_callback_t depthCheck = [&](int depth, Json::parse_event_t, Json&) {
      if (depth > kMaxLineDepth) tooDeep = true;
      return !tooDeep;
    };
    Json j;
    try {
      j = Json::parse(text, depthCheck);
    } catch (const Json::parse_error& e) {
      fail("not valid JSON (at byte " + std::to_string(e.byte) + ")");
    } catch (const Json::exception&) {
      // A number such as 1e999 is reported as out_of_range, which is not a parse_error, and so
      // arrives here.
      fail("not valid JSON (a number too large)");
    }
    // Tested before the shape of `j`, because values the callback discarded may leave no object to
    // look at.
    if (tooDeep) fail("values nested more than " + std::to_string(kMaxLineDepth) + " deep");
    if (!j.is_object()) fail("not a JSON object");
    // A set-up line needs no chronon. Other lines must have an integer one, as run and compareNext
    // read it without looking whether it exists.
    if (!j.contains("format")) {
      const auto chronon = j.find("chronon");
      if (chronon == j.end() || !chronon->is_number_integer()) fail("missing \"chronon\"");
    }
    return j;
  }

  std::streambuf& in_;
  std::int64_t line_ = 0;
  std::optional<Json> pending_;
  std::string pendingText_;
};

// What a line is about, as messages name it.
std::string lineName(const Json& line) {
  // The order decides: a line with both "robot" and "index" is named after its robot. compareNext
  // also uses the name to tell whether two lines are about the same thing.
  if (line.contains("format")) return "the set-up";
  if (line.contains("draw")) return "the drawing";
  if (const auto robot = line.find("robot"); robot != line.end()) return "robot " + shown(*robot);
  if (const auto index = line.find("index"); index != line.end()) return "projectile " + shown(*index);
  return "a line of no known kind";
}

// What a battle of a run leaves to the next: the next battle starts from it, not from what
// its own header claims, so a record of several battles is proved as one run.
struct LeftByBattle {
  // Number of the battle already played; run adds one before it plays the next.
  int battle = 0;
  vm::KeptAcrossBattles kept;
  vm::Random::State random{};
};

class BattleCheck {
 public:
  BattleCheck(RecordLines& lines, const RobotFileSource& files, int battleNumber)
      : lines_(lines), files_(files), prefix_(battleNumber > 1 ? "battle " + std::to_string(battleNumber) + ": " : "") {}

  // Plays the battle whose header `lines` holds next, from what `previous` left when there is
  // one; returns its chronons and what it leaves.
  std::pair<int, LeftByBattle> run(const std::optional<LeftByBattle>& previous) {
    // The header is needed twice: as raw JSON for compareHeader, and through the record reader for
    // its typed settings.
    const Json recordedHeader = lines_.take();
    const BattleRecord header = readHeader();
    if (header.version < kFirstVerifiableRecordVersion || !header.run || header.run->files.empty())
      notVerified("this record (format version " + std::to_string(header.version) +
                  ") cannot be verified: it does not say how its battle was set up");
    const RecordedRun& run = *header.run;

    std::vector<vm::RobotEntry> robots;
    std::vector<BattleRecorder::Icons> icons;
    // Robots count from 1 and the arrays from 0. Name and team come from the record, the rest of
    // the entry from the robot's file.
    for (int k = 1; k <= header.robotCount(); ++k) {
      const RecordedRobot& recorded = header.robots[static_cast<std::size_t>(k - 1)];
      const auto [path, bytes] = robotFile(k, run.files[static_cast<std::size_t>(k - 1)]);
      const robotfile::RobotFile robot = robotfile::parseRobotFile(bytes, path);
      vm::RobotEntry entry = host::robotEntry(robot, recorded.name);
      entry.team = recorded.team;
      robots.push_back(std::move(entry));
      auto& own = icons.emplace_back();
      for (std::size_t i = 0; i < own.size(); ++i)
        if (robot.icons[i]) own[i] = *robot.icons[i];
    }

    vm::BattleSettings settings = run.settings;
    settings.drawingReported = !settings.display;
    // The first battle starts from its header, a later one from `previous`. A record whose first
    // header says battle 5 begins here with 4, which the increment below makes 5 again.
    LeftByBattle left =
        previous.value_or(LeftByBattle{run.battle - 1, run.kept.value_or(vm::KeptAcrossBattles{}), run.random});
    ++left.battle;
    // A reference into `left`, so changes made through it are part of what run returns.
    vm::KeptAcrossBattles& kept = left.kept;
    vm::Random random = vm::Random::fromState(left.random);
    std::stringstream played;
    BattleRecorder recorder(played, "the battle played again", icons);
    // Comes before the battle is constructed, so the recorder is given the kept values and the
    // generator as they stand at the start.
    recorder.battleComing(run, left.battle, kept, random);
    arena::Battle battle(robots, settings, kept, random, recorder);
    if (run.fixedPositions) {
      for (int k = 1; k <= header.robotCount(); ++k) {
        const RecordedRobot& r = header.robots[static_cast<std::size_t>(k - 1)];
        // The positions come from the record, so they are checked before placeRobot gets them.
        if (r.x < 0 || r.x > kArenaSide || r.y < 0 || r.y > kArenaSide)
          notVerified("set-up: robot " + std::to_string(k) + " starts outside the arena");
        vm::placeRobot(battle.state().robot(k), r.x, r.y);
      }
      recorder.battleStarted(battle.state());
    }

    std::int32_t chronon = 0;
    bool headerCompared = false;
    // Stays as it is when the loop ends because the battle is finished; a turn that does not
    // continue replaces it.
    arena::BattleEnd end = arena::BattleEnd::ChrononLimit;
    while (!battle.finished()) {
      if (const vm::TurnEnd turn = battle.runChronon(); turn != vm::TurnEnd::Continue) {
        end = turn == vm::TurnEnd::StopBattle ? arena::BattleEnd::Stopped : arena::BattleEnd::Abandoned;
        break;
      }
      // runChronon has already moved the counter on: when it reads 51, the lines just written
      // belong to chronon 50.
      chronon = battle.state().chronon - 1;
      std::string line;
      while (std::getline(played, line)) {
        if (line.empty()) continue;
        const Json p = Json::parse(line);
        // The first line the recorder writes is the header. Its recorded counterpart was taken at
        // the top of run, so it must not go through compareNext.
        if (!headerCompared) {
          try {
            compareHeader(recordedHeader, p);
          } catch (const Difference& d) {
            notVerified("set-up: " + d.text);
          }
          headerCompared = true;
          continue;
        }
        compareNext(chronon, p);
      }
      // Emptying the text keeps one chronon in memory at most. clear() is needed as well: getline
      // left the stream at its end, and the recorder's next writes would fail.
      played.str({});
      played.clear();
    }
    const int chronons = battle.state().chronon;
    // A line with "format" opens the next battle and is left for it; another kind of line is
    // surplus. Chronons count from 0, so after 120 of them the message names 119.
    if (const Json* more = lines_.peek(); more && !more->contains("format"))
      differs((*more)["chronon"].dump(), lineName(*more) + " recorded, not played (the battle ended after chronon " +
                                             std::to_string(chronons - 1) + ")");
    // The scores and histories go into what the next battle keeps.
    battle.finish(end);
    // Read after the battle is over, so the next one continues the same sequence of random
    // numbers.
    left.random = random.state();
    return {chronons, std::move(left)};
  }

 private:
  [[noreturn]] void notVerified(const std::string& text) const { throw RecordNotVerified(prefix_ + text); }
  // A difference within a line, before the caller says where.
  struct Difference {
    std::string text;
  };
  // Difference is not a std::exception, so it must be caught inside this class: run does so for
  // the header, compareNext for the other lines.
  [[noreturn]] static void mismatch(const std::string& text) { throw Difference{text}; }
  [[noreturn]] void differs(const std::string& chronon, const std::string& text) const {
    notVerified("chronon " + chronon + ": " + text);
  }

  // The header as the reader takes it, with the reader's checks and the real line number.
  BattleRecord readHeader() const {
    std::istringstream in(lines_.text());
    try {
      return readBattleRecord(in);
    } catch (const BattleRecordError& e) {
      throw BattleRecordError(lines_.line(), e.problem());
    }
  }

  struct FoundFile {
    fs::path path;
    robotfile::Bytes bytes;
  };

  // A given file with the recorded name wins over one with the recorded digest. If its contents
  // differ, the record is refused even when another given file would match.
  FoundFile robotFile(int k, const RecordedFile& recorded) {
    const std::string robot = "robot " + std::to_string(k) + ": ";
    // The given files are read once, for the first robot, and kept for the others.
    if (given_.empty())
      for (const fs::path& file : files_.given) given_.push_back({file, robotfile::detail::readFileBytes(file)});
    const FoundFile* byName = nullptr;
    const FoundFile* bySha = nullptr;
    for (const FoundFile& file : given_) {
      if (!byName && sameFileName(file.path.filename().string(), recorded.name)) byName = &file;
      if (!bySha && host::sha256Hex(file.bytes) == recorded.sha256) bySha = &file;
    }
    FoundFile found;
    if (byName || bySha) {
      found = byName ? *byName : *bySha;
    } else {
      found.path = files_.folder / recorded.name;
      // With the error code, a path that cannot be examined counts as absent instead of throwing.
      std::error_code ec;
      if (!fs::is_regular_file(found.path, ec))
        notVerified(robot + recorded.name + " is neither given nor beside the record");
      found.bytes = robotfile::detail::readFileBytes(found.path);
    }
    // The digest is taken of the very bytes that are returned and parsed, so the file is not read
    // a second time.
    if (host::sha256Hex(found.bytes) != recorded.sha256)
      notVerified(robot + found.path.string() + " is not the file that fought (its SHA-256 differs from the record's)");
    return found;
  }

  void compareHeader(const Json& r, const Json& p) const {
    for (const auto& [key, value] : p.items()) {
      if (key == "robots") continue;
      compareValue("", key, r, value);
    }
    const Json& played = p["robots"];
    const auto it = r.find("robots");
    // A missing or malformed list counts as empty, so the message names robot 1 as played, not
    // recorded.
    const Json recorded = it != r.end() && it->is_array() ? *it : Json::array();
    for (std::size_t i = 0; i < std::max(played.size(), recorded.size()); ++i) {
      const std::string robot = "robot " + std::to_string(i + 1);
      if (i >= recorded.size()) mismatch(robot + " played, not recorded");
      if (i >= played.size()) mismatch(robot + " recorded, not played");
      compareFields(robot, recorded[i], played[i]);
    }
  }

  // With prefix "robot 2 " and key "x" the message reads "robot 2 x 131 recorded, 130 played".
  // Only an empty prefix goes down into a group, so a difference deeper than that shows the whole
  // value.
  void compareValue(const std::string& prefix, const std::string& key, const Json& r, const Json& value) const {
    const auto it = r.find(key);
    if (it == r.end()) mismatch(prefix + key + " not recorded, " + shown(value) + " played");
    if (*it == value) return;
    // Groups such as the rules and the kept values are named down to their own field.
    if (it->is_object() && value.is_object() && prefix.empty()) compareFields(key, *it, value);
    mismatch(prefix + key + " " + shown(*it) + " recorded, " + shown(value) + " played");
  }

  // Field by field in the order the recorder writes them, then anything the record adds.
  void compareFields(const std::string& name, const Json& r, const Json& p) const {
    if (!r.is_object()) mismatch(name + " " + shown(r) + " recorded, " + shown(p) + " played");
    for (const auto& [key, value] : p.items()) {
      // compareNext has already compared the chronon.
      if (key == "chronon") continue;
      compareValue(name + " ", key, r, value);
    }
    for (const auto& [key, value] : r.items())
      if (!p.contains(key)) mismatch(name + " " + key + " " + shown(value) + " recorded, not played");
  }

  void compareNext(std::int32_t chronon, const Json& p) {
    const std::string at = std::to_string(chronon);
    const Json* r = lines_.peek();
    if (!r) differs(at, lineName(p) + " played, not recorded (the record ends)");
    if (r->contains("format")) differs(at, lineName(p) + " played, not recorded (the record goes on with another battle)");
    const Json& recordedChronon = (*r)["chronon"];
    if (recordedChronon != p["chronon"]) {
      // If chronon 50 is played and the record goes on at 52, the played line is missing from the
      // record. An earlier or negative number means a recorded line that was not played; negative
      // ones are not unsigned, so they skip the conversion.
      if (recordedChronon.is_number_unsigned() && recordedChronon.get<std::uint64_t>() > static_cast<std::uint64_t>(chronon))
        differs(at, lineName(p) + " played, not recorded");
      differs(at, lineName(*r) + " of chronon " + shown(recordedChronon) + " recorded, " + lineName(p) + " played");
    }
    if (lineName(*r) != lineName(p)) differs(at, lineName(*r) + " recorded, " + lineName(p) + " played");
    // Taken after the checks above, because `r` points into the line that take() moves away.
    const Json recorded = lines_.take();
    try {
      if (p.contains("draw")) {
        // Goes first to name the one call that differs; compareFields would show the whole list,
        // cut short.
        compareDrawing(recorded, p);
        compareFields("the drawing", recorded, p);
      } else {
        compareFields(lineName(p), recorded, p);
      }
    } catch (const Difference& d) {
      differs(at, d.text);
    }
  }

  void compareDrawing(const Json& r, const Json& p) const {
    const Json& played = p["draw"];
    const auto it = r.find("draw");
    // "draw" is certain to be there: compareNext found both lines to have the same name, which
    // needs that field.
    if (!it->is_array()) mismatch("the drawing " + shown(*it) + " recorded, " + shown(played) + " played");
    const Json& recorded = *it;
    for (std::size_t i = 0; i < std::max(played.size(), recorded.size()); ++i) {
      const std::string call = "drawing call " + std::to_string(i + 1) + " ";
      if (i >= recorded.size()) mismatch(call + shown(played[i]) + " played, not recorded");
      if (i >= played.size()) mismatch(call + shown(recorded[i]) + " recorded, not played");
      if (recorded[i] != played[i]) mismatch(call + shown(recorded[i]) + " recorded, " + shown(played[i]) + " played");
    }
    // Compared after the calls, so it speaks when the drawing agrees but the state does not.
    compareValue("", "fingerprint", r, p["fingerprint"]);
  }

  RecordLines& lines_;
  const RobotFileSource& files_;
  std::string prefix_;
  std::vector<FoundFile> given_;
};

}  // namespace

void verifyBattleRecord(std::istream& record, const RobotFileSource& files, const BattleVerified& verified) {
  RecordLines lines(record);
  const Json* first = lines.peek();
  if (!first) throw BattleRecordError(1, "the record is empty");
  // A first line without "format" means the record has no set-up to play from.
  if (!first->contains("format"))
    throw RecordNotVerified("this record (format version 1) cannot be verified: it does not say how its battle was set up");
  std::optional<LeftByBattle> left;
  // Each run ends with the next header waiting or at the end of the record, which ends the loop.
  // Battles already reported stay reported if a later one throws.
  for (int battle = 1; lines.peek(); ++battle) {
    auto [chronons, next] = BattleCheck(lines, files, battle).run(left);
    left = std::move(next);
    if (verified) verified(battle, chronons);
  }
}

void verifyBattleRecordFile(const std::filesystem::path& record, const std::vector<std::filesystem::path>& robotFiles,
                            const BattleVerified& verified) {
  std::ifstream in(record, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + record.string());
  // A bare file name has an empty parent path, so the current folder is used. The temporary source
  // lives until the call returns, as the checks hold a reference to it.
  verifyBattleRecord(in, {record.parent_path().empty() ? fs::path(".") : record.parent_path(), robotFiles}, verified);
}

}  // namespace brakmor::record
