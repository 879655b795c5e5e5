/*
 * Reads one battle from a stream of JSON lines into a BattleRecord, checking sizes and ranges
 * before values are stored. A header line sets up the robots, and the chronon lines after it open
 * frames and append drawing calls. A stream without a header is read as version 1, where the
 * robots and the drawing calls are derived from the robot and projectile lines. The calls of all
 * frames share one list, in which each frame marks its own stretch. Bad content ends the reading
 * with a BattleRecordError that names the line.
 */
#include "record/battle_record.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <nlohmann/json.hpp>

#include "arena/projectiles.h"
#include "lang/message_quote_json.h"
#include "record/base64.h"
#include "vm/directions.h"
#include "vm/projectile.h"

namespace brakmor::record {

namespace {

using Json = nlohmann::json;

constexpr std::int64_t kInt32Min = INT32_MIN, kInt32Max = INT32_MAX;
constexpr int kFragmentSteps = 24;
constexpr std::int64_t kArenaSide = 300;
// A blast or nuke is drawn only until its fuse has burnt; twice the longer fuse leaves room
// and keeps the drawn circle within a few arena widths.
constexpr std::int64_t kMaxBlastAge = 2 * arena::kNukeFuse;

// Progress is reported every this many lines, and between lines never later than this
// many bytes: a long line is read in one piece.
constexpr std::int64_t kProgressEveryLines = 256;

// Serves for a single read(), since the finished record is moved out of it. It keeps references to
// the stream's buffer and to the progress callback, so both must outlive it.
class Reader {
 public:
  Reader(std::istream& in, const RecordProgress& progress, std::uint64_t total)
      : in_(*in.rdbuf()), progress_(progress), total_(total) {}

  // Blank lines are skipped but still counted, which keeps the numbers in messages equal to those
  // of the file. Reading stops at the end of the stream or where a next battle begins; that line
  // has by then been taken from the stream. A header with no chronon lines after it is accepted
  // and gives a record without frames.
  BattleRecord read() {
    std::string text;
    while (readRecordLine(in_, text, line_)) {
      // The 1 stands for the newline. The count is close rather than exact: a carriage return
      // dropped by readRecordLine is not included, and a last line without newline counts one byte
      // too many.
      read_ += text.size() + 1;
      // An empty callback is allowed. A line above 64 KiB triggers a report of its own, whatever
      // its number, and a callback that returns false ends the reading with BattleRecordCancelled.
      if (progress_ && (line_ % kProgressEveryLines == 0 || text.size() > (64u << 10)) && !progress_(read_, total_))
        throw BattleRecordCancelled();
      if (text.empty()) continue;
      const Json line = parse(text);
      if (line.contains("format")) {
        if (started_) break;  // the next battle of the stream
        header(line);
      } else if (!take(line)) {
        break;
      }
      started_ = true;
    }
    if (!started_) fail(line_ == 0 ? 1 : line_, "the record is empty");
    if (record_.robots.empty()) fail(line_, "the record holds no robot");
    return std::move(record_);
  }

 private:
  // Never returns, which the callers rely on: they dereference an iterator or use a value right
  // after the check that would have failed.
  [[noreturn]] void fail(std::int64_t line, const std::string& problem) const { throw BattleRecordError(line, problem); }
  [[noreturn]] void fail(const std::string& problem) const { fail(line_, problem); }

  // The parse_error handler must come before the one for its base class, or the byte position
  // would be lost. The remaining exceptions are numbers beyond what a double holds. Both become
  // errors with the line number, and the byte position counts within that line.
  Json parse(const std::string& text) const {
    Json j;
    try {
      j = Json::parse(text);
    } catch (const Json::parse_error& e) {
      fail("not valid JSON (at byte " + std::to_string(e.byte) + ")");
    } catch (const Json::exception&) {
      fail("not valid JSON (a number too large)");
    }
    if (!j.is_object()) fail("not a JSON object");
    return j;
  }

  // --- Values

  static std::string quoted(const std::string& key) { return "\"" + key + "\""; }

  // Unsigned values are compared before the cast to signed. Otherwise 18446744073709551615 would
  // turn into -1 and pass a range that allows negative numbers. Taking at least 0 as the bound
  // keeps a negative upper limit from becoming a huge unsigned one. A number written as 3.0 is a
  // float to the parser and is refused.
  std::int64_t integer(const Json& j, const std::string& what, std::int64_t lo, std::int64_t hi) const {
    if (!j.is_number_integer()) fail(what + " is not a whole number");
    // Non-negative numbers are read as unsigned, and may be beyond any signed value.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::max<std::int64_t>(hi, 0)))
      fail(what + " is " + lang::quotedJsonForMessage(j) + ", outside " + range(lo, hi));
    const std::int64_t v = j.is_number_unsigned() ? static_cast<std::int64_t>(j.get<std::uint64_t>()) : j.get<std::int64_t>();
    if (v < lo || v > hi) fail(what + " is " + std::to_string(v) + ", outside " + range(lo, hi));
    return v;
  }
  // The default range is that of a 32-bit integer, so callers can narrow the result to
  // std::int32_t without losing anything. A missing key is an error, never a default value.
  std::int64_t field(const Json& object, const std::string& key, std::int64_t lo = kInt32Min,
                     std::int64_t hi = kInt32Max) const {
    const auto it = object.find(key);
    if (it == object.end()) fail("missing " + quoted(key));
    return integer(*it, quoted(key), lo, hi);
  }
  // Whole numbers and fractions are both accepted. The range is checked on the double, before
  // narrowing to float, and the test for finite values is separate because a comparison with NaN
  // is false and would let it through.
  float coordinate(const Json& j, const std::string& what) const {
    if (!j.is_number()) fail(what + " is not a number");
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::abs(v) > kMaxRecordCoordinate)
      fail(what + " is " + lang::quotedJsonForMessage(j) + ", outside " + range(-kMaxRecordCoordinate, kMaxRecordCoordinate));
    return static_cast<float>(v);
  }
  float coordinateField(const Json& object, const std::string& key) const {
    const auto it = object.find(key);
    if (it == object.end()) fail("missing " + quoted(key));
    return coordinate(*it, quoted(key));
  }
  static std::string range(std::int64_t lo, std::int64_t hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

  // Robots are numbered from 1. With a header the number must belong to a robot listed there;
  // without one the robots only become known line by line, so any number up to the most a battle
  // can hold is taken.
  int robotNumber(const Json& j, const std::string& what) const {
    const int count = record_.drawingRecorded() ? record_.robotCount() : vm::kMaxRobots;
    return static_cast<int>(integer(j, what, 1, count));
  }

  // --- The header

  void header(const Json& line) {
    if (line["format"] != kBattleRecordFormat) fail("not a battle record (the format is " + lang::quotedJsonForMessage(line["format"]) + ")");
    const std::int64_t version = field(line, "version", 1, kInt32Max);
    if (version > kBattleRecordVersion)
      fail("format version " + std::to_string(version) + " is newer than this program reads (up to " +
           std::to_string(kBattleRecordVersion) + ")");
    if (version < 2) fail("format version " + std::to_string(version) + " has no header line");
    record_.version = static_cast<int>(version);
    const auto robots = line.find("robots");
    if (robots == line.end() || !robots->is_array()) fail("missing \"robots\"");
    if (robots->empty() || robots->size() > vm::kMaxRobots) fail("a battle has one to six robots");
    for (const Json& r : *robots) {
      if (!r.is_object()) fail("a robot is not a JSON object");
      RecordedRobot robot;
      const std::int64_t k = field(r, "robot", 1, vm::kMaxRobots);
      // Robots must be listed as 1, 2, 3 and so on without gaps, because the rest of the reader
      // finds robot k at index k - 1 of the list.
      if (k != record_.robotCount() + 1) fail("robot " + std::to_string(k) + " is out of order");
      const auto name = r.find("name");
      if (name == r.end() || !name->is_string()) fail("missing \"name\"");
      robot.name = name->get<std::string>();
      if (robot.name.size() > kMaxRecordNameBytes) fail("the name of robot " + std::to_string(k) + " is too long");
      robot.team = static_cast<int>(field(r, "team", 0, 3));
      robot.x = static_cast<std::int32_t>(field(r, "x", -kMaxRecordCoordinate, kMaxRecordCoordinate));
      robot.y = static_cast<std::int32_t>(field(r, "y", -kMaxRecordCoordinate, kMaxRecordCoordinate));
      robot.turretShape = static_cast<std::int32_t>(field(r, "turret"));
      robot.turretX = static_cast<std::int32_t>(field(r, "turretX", -kMaxRecordCoordinate, kMaxRecordCoordinate));
      robot.turretY = static_cast<std::int32_t>(field(r, "turretY", -kMaxRecordCoordinate, kMaxRecordCoordinate));
      robot.figures.energy = static_cast<std::int32_t>(field(r, "energy"));
      robot.figures.damage = static_cast<std::int32_t>(field(r, "damage"));
      const auto icons = r.find("icons");
      if (icons == r.end() || !icons->is_array() || icons->size() != 10) fail("robot " + std::to_string(k) + " needs ten \"icons\"");
      for (std::size_t i = 0; i < 10; ++i) {
        const Json& icon = (*icons)[i];
        // A null leaves this icon's bytes empty, and its position among the ten is kept.
        if (icon.is_null()) continue;
        const std::string what = "icon " + std::to_string(i) + " of robot " + std::to_string(k);
        if (!icon.is_string()) fail(what + " is not base64 text");
        const auto& text = icon.get_ref<const std::string&>();
        // The limit is applied to the text, before anything is decoded or allocated for it. The
        // formula is the padded length of the largest icon: a limit of 10 bytes, for example,
        // would allow 12 / 3 * 4 = 16 characters.
        if (text.size() > (kMaxRecordIconBytes + 2) / 3 * 4) fail(what + " is larger than " + std::to_string(kMaxRecordIconBytes) + " bytes");
        auto bytes = fromBase64(text);
        if (!bytes) fail(what + " is not base64 text");
        robot.icons[i] = std::move(*bytes);
      }
      if (version >= kFirstVerifiableRecordVersion) robotFile(r, k);
      record_.robots.push_back(std::move(robot));
    }
    if (version >= kFirstVerifiableRecordVersion && line.contains("random")) run(line);
    // File names come for all robots or for none, and only together with the battle's set-up, as
    // they are stored inside it. The entries carry no robot number, so their order alone ties a
    // file to its robot. This must follow run(), which creates the place they move to.
    if (!files_.empty()) {
      if (!record_.run || files_.size() != record_.robots.size()) fail("only some robots name their files");
      record_.run->files = std::move(files_);
    }
  }

  // --- How the battle was set up (version 3)

  void robotFile(const Json& r, std::int64_t k) {
    // A robot may leave out both keys, but one without the other is an error.
    const auto file = r.find("file");
    const auto sha = r.find("sha256");
    if (file == r.end() && sha == r.end()) return;
    const std::string what = "robot " + std::to_string(k);
    if (file == r.end() || !file->is_string() || file->get_ref<const std::string&>().empty() ||
        file->get_ref<const std::string&>().size() > kMaxRecordNameBytes)
      fail(what + " needs a \"file\" name");
    const auto& name = file->get_ref<const std::string&>();
    // A name, never a path: the verifier looks for the file beside the record.
    if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
      fail(what + ": the \"file\" is a path, not a file name");
    if (sha == r.end() || !sha->is_string() || !isHex(sha->get_ref<const std::string&>(), 64))
      fail(what + " needs a \"sha256\" of 64 hexadecimal digits");
    files_.push_back({name, sha->get<std::string>()});
  }

  // Only lower-case digits pass, so a value of a given length has exactly one spelling.
  static bool isHex(const std::string& text, std::size_t digits) {
    return text.size() == digits &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  }

  bool flag(const Json& object, const std::string& key) const {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) fail(quoted(key) + " is not true or false");
    return it->get<bool>();
  }

  // The set-up is built in a local and stored only when the last part has been read. The seed
  // bypasses integer() because it may use all 64 bits; the unsigned test still refuses negative
  // numbers and fractions.
  void run(const Json& line) {
    RecordedRun run;
    const auto seed = line.find("seed");
    if (seed == line.end() || !seed->is_number_unsigned()) fail("\"seed\" is not a whole number from 0 up");
    run.seed = seed->get<std::uint64_t>();
    run.battle = static_cast<int>(field(line, "battle", 1, kInt32Max));
    const auto random = line.find("random");
    if (!random->is_string() || !isHex(random->get_ref<const std::string&>(), 64))
      fail("\"random\" is not 64 hexadecimal digits");
    // The 64 digits are four 64-bit words, first word first: digits 0 to 15 make random[0], 16 to
    // 31 random[1]. After the isHex check std::stoull can neither fail nor overflow here, as 16
    // hexadecimal digits fit exactly.
    for (std::size_t i = 0; i < 4; ++i)
      run.random[i] = std::stoull(random->get_ref<const std::string&>().substr(16 * i, 16), nullptr, 16);
    const auto rules = line.find("rules");
    if (rules == line.end() || !rules->is_object()) fail("missing \"rules\"");
    vm::BattleSettings& s = run.settings;
    const auto chronons = rules->find("chronons");
    if (chronons == rules->end()) fail("missing \"chronons\"");
    // A null means a battle without a chronon limit, but the key itself must be there.
    s.chrononLimit = chronons->is_null() ? vm::kNoChrononLimit
                                          : static_cast<int>(integer(*chronons, "\"chronons\"", 1, kMaxRecordChronons));
    s.moveAndShootAllowed = flag(*rules, "moveAndShoot");
    s.overloadEnforced = flag(*rules, "overload");
    const auto scoring = rules->find("scoring");
    if (scoring == rules->end() || (*scoring != "standard" && *scoring != "legacy"))
      fail("\"scoring\" is neither \"standard\" nor \"legacy\"");
    s.scoring = *scoring == "legacy" ? vm::ScoringRule::Legacy : vm::ScoringRule::Standard;
    s.display = flag(*rules, "display");
    s.repeatMode = flag(*rules, "repeat");
    s.unattended = flag(*rules, "unattended");
    // The record states whether the instruction works and the settings state whether it is off, so
    // the flag is inverted: true in the record gives false here.
    s.debugInstructionDeactivated = !flag(*rules, "debugInstruction");
    run.fixedPositions = flag(*rules, "fixedPositions");
    if (const auto kept = line.find("kept"); kept != line.end()) run.kept = keptValues(*kept);
    record_.run = std::move(run);
  }

  // Exactly one value per slot (and per history entry): the sizes are the arena's, never
  // the record's.
  template <typename Array>
  void perSlot(const Json& kept, const std::string& key, Array& into, std::size_t first, std::size_t count,
               std::int64_t lo = kInt32Min, std::int64_t hi = kInt32Max) const {
    // Value i of the list goes to into[first + i]. With first 1 and count 6 the list's entries 0
    // to 5 land in 1 to 6, and entry 0 of the array stays as it was. The caller must pass an array
    // of at least first + count entries.
    const auto it = kept.find(key);
    if (it == kept.end() || !it->is_array() || it->size() != count)
      fail(quoted(key) + " needs " + std::to_string(count) + " values");
    for (std::size_t i = 0; i < count; ++i)
      into[first + i] = static_cast<std::int32_t>(integer((*it)[i], quoted(key) + " value " + std::to_string(i + 1), lo, hi));
  }

  vm::KeptAcrossBattles keptValues(const Json& kept) const {
    if (!kept.is_object()) fail("\"kept\" is not a JSON object");
    vm::KeptAcrossBattles k;
    for (const auto& [key, table] : {std::pair{"history", &k.history}, std::pair{"savedHistory", &k.savedHistory}}) {
      const auto it = kept.find(key);
      if (it == kept.end() || !it->is_array() || it->size() != vm::kMaxRobots)
        fail(quoted(key) + " needs " + std::to_string(vm::kMaxRobots) + " histories");
      for (std::size_t slot = 1; slot <= vm::kMaxRobots; ++slot) {
        // Each slot's history is a list inside a list. Wrapping it in an object under the same key
        // lets perSlot find it and name the key in its messages.
        const Json one = Json{{key, (*it)[slot - 1]}};
        perSlot(one, key, (*table)[slot], 1, vm::kHistoryEntries);
      }
    }
    perSlot(kept, "pointsTotal", k.pointsTotal, 1, vm::kMaxRobots);
    // Start positions lie in the arena and a range target is a robot: the engine relies on both.
    perSlot(kept, "savedStartX", k.savedStartX, 1, vm::kMaxRobots, 0, kArenaSide);
    perSlot(kept, "savedStartY", k.savedStartY, 1, vm::kMaxRobots, 0, kArenaSide);
    perSlot(kept, "rangeTarget", k.rangeTarget, 1, vm::kMaxRobots, 0, vm::kMaxRobots);
    k.reverseOrder = flag(kept, "reverseOrder");
    return k;
  }

  // --- Chronon lines. False when the line starts the next battle of an old record.

  bool take(const Json& line) {
    // Chronons run from 0 without gaps, and several lines may share one. After chronon 5 a line
    // may say 5 or 6, while 4 or 7 is an error. In a record without header a return to 0 means the
    // next battle, reported by false; with a header it is an error, since there a new header marks
    // the next battle.
    const std::int64_t chronon = field(line, "chronon", 0, kMaxRecordChronons - 1);
    if (record_.frames.empty()) {
      if (chronon != 0) fail("the first chronon is " + std::to_string(chronon) + ", not 0");
      newFrame(0);
    } else {
      const std::int32_t last = record_.frames.back().chronon;
      if (chronon == 0 && last > 0 && !record_.drawingRecorded()) return false;
      if (chronon != last && chronon != last + 1)
        fail("chronon " + std::to_string(chronon) + " follows chronon " + std::to_string(last));
      if (chronon == last + 1) newFrame(static_cast<std::int32_t>(chronon));
    }
    if (line.contains("draw")) {
      drawLine(line["draw"]);
      // The fingerprint is optional and checked for its form alone; its value is not kept in the
      // record.
      if (const auto print = line.find("fingerprint");
          print != line.end() && (!print->is_string() || !isHex(print->get_ref<const std::string&>(), 16)))
        fail("\"fingerprint\" is not 16 hexadecimal digits");
    }
    else if (line.contains("robot"))
      robotLine(line);
    else if (line.contains("index"))
      projectileLine(line);
    else
      fail("neither a drawing, robot nor projectile line");
    return true;
  }

  // A frame starts with the figures of the one before, so a robot that has no line in this chronon
  // keeps its last known values. The first frame takes them from the header's robots, if there are
  // any.
  void newFrame(std::int32_t chronon) {
    if (!record_.drawingRecorded() && record_.frames.empty()) record_.version = 1;
    RecordedFrame frame;
    frame.chronon = chronon;
    if (!record_.frames.empty()) {
      frame.robots = record_.frames.back().robots;
    } else {
      for (int k = 1; k <= record_.robotCount(); ++k) frame.robots[static_cast<std::size_t>(k)] = record_.robots[static_cast<std::size_t>(k - 1)].figures;
    }
    // The frame's calls begin where the list ends now, and add() counts them up. If the first
    // frame gets 3 calls, the second starts at index 3.
    frame.firstCall = static_cast<std::uint32_t>(record_.calls.size());
    record_.frames.push_back(frame);
    drawLineSeen_ = false;
    perChronon_ = {};
    // Records without header hold no clear, so each of their frames begins with one. It must come
    // after the frame is pushed and the counters are reset, because add() counts the call in both.
    if (!record_.drawingRecorded()) add({DrawKind::Clear});
  }

  // Calls enter the list only here, which keeps a frame's callCount in step with it. The limits,
  // one for the whole record and others for each chronon, bound the memory and the drawing work a
  // record can demand. A frame must exist already.
  void add(const DrawCall& call) {
    if (record_.calls.size() == kMaxRecordDrawCalls)
      fail("the record holds more than " + std::to_string(kMaxRecordDrawCalls) + " drawing calls");
    const auto bound = [&](std::size_t& count, std::size_t limit, const char* what) {
      if (++count > limit)
        fail("chronon " + std::to_string(record_.frames.back().chronon) + " draws more than " + std::to_string(limit) +
             " " + what + ", more than a battle can");
    };
    switch (call.kind) {
      case DrawKind::Clear: bound(perChronon_.clears, kMaxRecordClearsPerChronon, "clears"); break;
      case DrawKind::Robot:
      case DrawKind::TakenOut: bound(perChronon_.robots, kMaxRecordRobotCallsPerChronon, "robots"); break;
      // A blast or nuke counts twice, against its own limit and then, by falling through, against
      // that of the shapes.
      case DrawKind::Shot:
        if (call.a == vm::kBlast || call.a == vm::kNuke)
          bound(perChronon_.blasts, kMaxRecordBlastsPerChronon, "blasts and nukes");
        [[fallthrough]];
      case DrawKind::Strike:
      case DrawKind::Laser: bound(perChronon_.shapes, kMaxRecordShapesPerChronon, "shots, strikes and lasers"); break;
      case DrawKind::Icon:
      case DrawKind::FragmentsMoved:
      case DrawKind::FragmentsHidden:
        bound(perChronon_.icons, kMaxRecordIconCallsPerChronon, "icons and fragments");
        break;
    }
    record_.calls.push_back(call);
    ++record_.frames.back().callCount;
  }

  // The figures go straight into the current frame. The reference stays valid to the end because
  // nothing below adds a frame; only robots and calls are appended.
  void robotLine(const Json& line) {
    const int k = robotNumber(line["robot"], "\"robot\"");
    RobotFigures& f = record_.frames.back().robots[static_cast<std::size_t>(k)];
    f.status = static_cast<std::int32_t>(field(line, "status"));
    f.energy = static_cast<std::int32_t>(field(line, "energy"));
    f.damage = static_cast<std::int32_t>(field(line, "damage"));
    const auto x = static_cast<std::int32_t>(field(line, "x", -kMaxRecordCoordinate, kMaxRecordCoordinate));
    const auto y = static_cast<std::int32_t>(field(line, "y", -kMaxRecordCoordinate, kMaxRecordCoordinate));
    // With a header the position was only checked, as the place where the robot is drawn comes
    // from the drawing line.
    if (record_.drawingRecorded()) return;
    // An old record: the robot count and set-up come from the first chronon, and a running
    // robot is drawn with the line turret its aim gives.
    const auto aim = static_cast<std::int32_t>(field(line, "aim"));
    // Fills the list up to robot k: if the first line is about robot 3, then robots 1 and 2 are
    // created with it and stay at their defaults until a line of the first chronon describes them.
    while (record_.robotCount() < k) {
      RecordedRobot robot;
      robot.name = "Robot " + std::to_string(record_.robotCount() + 1);
      record_.robots.push_back(std::move(robot));
    }
    const auto& turret = vm::directions().turret;
    // The remainder of a negative number is negative, hence the second step: an aim of -90 becomes
    // 270, and 450 becomes 90. The index thus lies in 0 to 359.
    const std::size_t angle = static_cast<std::size_t>(((aim % 360) + 360) % 360);
    const auto turretX = static_cast<std::int32_t>(std::lround(x + turret.sin[angle]));
    const auto turretY = static_cast<std::int32_t>(std::lround(y - turret.cos[angle]));
    if (record_.frames.size() == 1) {
      RecordedRobot& r = record_.robots[static_cast<std::size_t>(k - 1)];
      r.x = x, r.y = y, r.turretShape = 1, r.turretX = turretX, r.turretY = turretY, r.figures = f;
    }
    if (f.status == vm::kRunning) add({DrawKind::Robot, static_cast<std::uint8_t>(k), 0, float(x), float(y), 1, turretX, turretY});
  }

  // Index, kind and place are checked in every record, but with a header nothing is stored, since
  // the drawing line holds the shots. Heading and stamp are required only where the shot is built
  // from this line.
  void projectileLine(const Json& line) {
    const auto index = static_cast<std::int32_t>(field(line, "index", 1, vm::kProjectileCapacity));
    const auto kind = static_cast<std::int32_t>(field(line, "kind"));
    const float x = coordinateField(line, "x"), y = coordinateField(line, "y");
    if (record_.drawingRecorded()) return;
    const auto heading = static_cast<std::int32_t>(field(line, "heading"));
    const auto stamp = static_cast<std::int32_t>(field(line, "stamp"));
    if (kind >= vm::kHitPending) return;  // hits and lasers are not drawn
    checkBlastAge(kind, stamp);
    add({DrawKind::Shot, 0, index, x, y, kind, heading, stamp});
  }

  void checkBlastAge(std::int32_t kind, std::int32_t stamp) const {
    if (kind != vm::kBlast && kind != vm::kNuke) return;
    // Subtracting in 64 bits keeps a stamp near the 32-bit limits from overflowing. In chronon 100
    // a stamp of 90 gives age 10, while 101 gives -1, a blast from the future, and is refused.
    const std::int64_t age = std::int64_t{record_.frames.back().chronon} - stamp;
    if (age < 0 || age > kMaxBlastAge) fail("a blast " + std::to_string(age) + " chronons old");
  }

  // One drawing line per chronon holds all its calls in drawing order; newFrame() clears the mark
  // that tells a second one.
  void drawLine(const Json& calls) {
    if (!record_.drawingRecorded()) fail("a drawing line in a record without header");
    if (drawLineSeen_) fail("a second drawing line for chronon " + std::to_string(record_.frames.back().chronon));
    drawLineSeen_ = true;
    if (!calls.is_array()) fail("\"draw\" is not a list");
    for (std::size_t i = 0; i < calls.size(); ++i) drawCall(calls[i], "drawing call " + std::to_string(i + 1));
  }

  // A call is a list with its name first, so value i stands at index i: "robot" takes six values
  // and needs seven entries. expect() must run before the values are read, because indexing a
  // constant JSON list past its end is undefined.
  void drawCall(const Json& call, const std::string& what) {
    if (!call.is_array() || call.empty() || !call[0].is_string()) fail(what + " has no name");
    const std::string& name = call[0].get_ref<const std::string&>();
    const auto expect = [&](std::size_t n) {
      if (call.size() != n + 1) fail(what + " (" + lang::quotedForMessage(name) + ") needs " + std::to_string(n) + " values");
    };
    const auto value = [&](std::size_t i, std::int64_t lo = kInt32Min, std::int64_t hi = kInt32Max) {
      return static_cast<std::int32_t>(integer(call[i], what + " value " + std::to_string(i), lo, hi));
    };
    const auto place = [&](std::size_t i) { return coordinate(call[i], what + " value " + std::to_string(i)); };
    const auto robot = [&](std::size_t i) {
      return static_cast<std::uint8_t>(robotNumber(call[i], what + " robot"));
    };
    constexpr std::int32_t c = kMaxRecordCoordinate;
    DrawCall d;
    if (name == "clear") {
      expect(0);
    } else if (name == "robot") {
      expect(6);
      d = {DrawKind::Robot, robot(1), 0, place(2), place(3), value(4), value(5, -c, c), value(6, -c, c)};
    } else if (name == "icon") {
      expect(2);
      d = {DrawKind::Icon, robot(1), 0, 0, 0, value(2, 0, 9)};
    } else if (name == "shot") {
      expect(6);
      // The list's order differs from the struct's: index, kind, x, y, heading, stamp in the
      // record become index, x, y, then kind in a, heading in b and stamp in c. The age check and
      // add() read the kind from a.
      d = {DrawKind::Shot, 0, value(1, 0, vm::kProjectileCapacity), place(3), place(4), value(2), value(5), value(6)};
      checkBlastAge(d.a, d.c);
    } else if (name == "strike") {
      expect(3);
      d = {DrawKind::Strike, 0, 0, place(1), place(2), value(3, 0, 2)};
    } else if (name == "laser") {
      expect(6);
      // The two values ahead of the place are coordinates too and are bounded like them, but as
      // whole numbers in a and b.
      d = {DrawKind::Laser, robot(1), 0, place(4), place(5), value(2, -c, c), value(3, -c, c), value(6)};
    } else if (name == "out") {
      expect(4);
      d = {DrawKind::TakenOut, robot(1), 0, place(3), place(4), value(2, 1, 3)};
    } else if (name == "fragments") {
      expect(2);
      d = {DrawKind::FragmentsMoved, robot(1), 0, 0, 0, value(2, 1, kFragmentSteps)};
    } else if (name == "fragments hidden") {
      expect(1);
      d = {DrawKind::FragmentsHidden, robot(1)};
    } else {
      fail(what + " is an unknown call " + lang::quotedForMessage(name));
    }
    add(d);
  }

  std::streambuf& in_;
  const RecordProgress& progress_;
  // A total of 0 means that the size is not known.
  std::uint64_t total_ = 0, read_ = 0;
  std::int64_t line_ = 0;
  // Calls of the current chronon by group, set back by newFrame(); blasts are included in shapes
  // as well.
  struct {
    std::size_t clears = 0, robots = 0, shapes = 0, icons = 0, blasts = 0;
  } perChronon_;
  // Set once a line has been accepted. It tells the battle's own header from the header of a
  // following battle.
  bool started_ = false;
  bool drawLineSeen_ = false;
  // Collected robot by robot while the header is read, then moved into the record's run.
  std::vector<RecordedFile> files_;
  BattleRecord record_ = unversioned();

  static BattleRecord unversioned() {
    BattleRecord r;
    r.version = 0;  // set by the header, or 1 by the first line of a record without one
    return r;
  }
};

}  // namespace

// Returns false only if the stream ends before the first character, so an empty line and a last
// line without newline both count as lines. The number is raised before reading, which makes the
// error for an overlong line name that line. The limit keeps a stream without newlines from
// filling the memory.
bool readRecordLine(std::streambuf& in, std::string& text, std::int64_t& line) {
  text.clear();
  int c = in.sbumpc();
  if (c == std::char_traits<char>::eof()) return false;
  ++line;
  while (c != std::char_traits<char>::eof() && c != '\n') {
    if (text.size() == kMaxRecordLineBytes)
      throw BattleRecordError(line, "the line is longer than " + std::to_string(kMaxRecordLineBytes) + " bytes");
    text += static_cast<char>(c);
    c = in.sbumpc();
  }
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return true;
}

BattleRecord readBattleRecord(std::istream& in, const RecordProgress& progress) {
  return Reader(in, progress, 0).read();
}

BattleRecord readBattleRecordFile(const std::filesystem::path& file, const RecordProgress& progress) {
  // Binary mode leaves the line endings untranslated, so the bytes counted match the file's size;
  // the carriage returns are dropped by readRecordLine.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // If the size cannot be found, the file is still read and the progress gets a total of 0.
  return Reader(in, progress, ec ? 0 : size).read();
}

}  // namespace brakmor::record
