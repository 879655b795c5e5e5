/*
 * Turns a running battle into JSON Lines text and passes the calls on to the next observer.
 * Drawing calls that arrive during a chronon gather as JSON text in calls_; chrononEnded writes
 * them in one line with the state's fingerprint, adds the robot and projectile lines and empties
 * the buffer. The header is built in battleStarted but held back until the first chronon ends, so
 * battleComing has to come before battleStarted for the seed, rules and generator to get into it.
 * The JSON library builds only the header; the lines of a chronon are appended by hand to one
 * reused string.
 */
#include "record/battle_recorder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "record/base64.h"
#include "record/battle_record.h"
#include "vm/battle_fingerprint.h"
#include "vm/projectile.h"

namespace brakmor::record {

namespace {

using Json = nlohmann::ordered_json;

// Entry i names vars[i], so the order matters. X and Y are not among them: Z follows W, at index
// 23.
const char* const kRegisterNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L",
                                      "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "Z"};

// Always 16 digits, padded with zeros, so that several words can stand side by side without a
// separator: 255 gives 00000000000000ff.
std::string hex64(std::uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// The lines of every chronon are written straight into text, byte for byte as the JSON
// library writes the same values: a shown battle writes a line per robot and per live
// record each chronon, and building JSON values for them cost a hundred times the battle.
template <typename T>
void appendValue(std::string& text, T value) {
  // Formatting the float itself would give 0.1 for 0.1f; as a double it becomes
  // 0.10000000149011612, which is what the library writes.
  if constexpr (std::is_floating_point_v<T>) {
    const double v = value;  // the library keeps every float as a double
    // JSON has no NaN or infinity; the library writes null for them as well.
    if (!std::isfinite(v)) {
      text += "null";
      return;
    }
    char digits[64];
    text.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, v));
  } else {
    // The longest 64-bit integer takes 20 characters, sign included. to_chars sets no terminating
    // zero, so the text ends at the pointer it returns.
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
}

// One drawing call, ["tag",value,...], after those of the chronon so far.
template <typename... Values>
void appendCall(std::string& calls, std::string_view tag, Values... values) {
  // The brackets around the whole list are added in chrononEnded; here only the comma between
  // calls is needed. A clear followed by icon 5 of robot 2 gives ["clear"],["icon",2,5].
  if (!calls.empty()) calls += ',';
  calls += "[\"";
  // Tags, like the keys of LineText, are copied without escaping, so they must hold no quote or
  // backslash.
  calls += tag;
  calls += '"';
  ((calls += ',', appendValue(calls, values)), ...);
  calls += ']';
}

// An object line, field by field in the order given.
class LineText {
 public:
  // Starting a line discards the text of the one before but normally keeps its memory. Two
  // LineText objects must therefore not be in use on the same string at once.
  explicit LineText(std::string& text) : text_(text) { text_.assign(1, '{'); }
  template <typename T>
  LineText& field(std::string_view key, T value) {
    name(key);
    appendValue(text_, value);
    return *this;
  }
  template <typename Range>
  LineText& list(std::string_view key, const Range& values) {
    name(key);
    text_ += '[';
    bool first = true;
    for (const auto value : values) {
      if (!first) text_ += ',';
      first = false;
      appendValue(text_, value);
    }
    text_ += ']';
    return *this;
  }
  // The raw text of a value, written elsewhere.
  std::string& value(std::string_view key) {
    // The caller must append exactly one complete JSON value to the returned string before it adds
    // the next field or calls end().
    name(key);
    return text_;
  }
  const std::string& end() {
    text_ += '}';
    return text_;
  }

 private:
  void name(std::string_view key) {
    // A fresh line holds only the opening brace, so any greater length means a field came before.
    if (text_.size() > 1) text_ += ',';
    text_ += '"';
    text_ += key;
    text_ += "\":";
  }
  std::string& text_;
};

// Robots count from 1 and slot 0 is left out, so robot k's value lands at k - 1 of the JSON list.
// Slots without a robot are written too, which keeps the length fixed.
template <typename Array>
Json slots(const Array& perSlot) {
  Json list = Json::array();
  for (int k = 1; k <= vm::kMaxRobots; ++k) list.push_back(perSlot[static_cast<std::size_t>(k)]);
  return list;
}

// Entry 0 is dropped on both levels: the robots' and that of each robot's history.
Json histories(const std::array<std::array<std::int32_t, vm::kHistoryEntries + 1>, vm::kMaxRobots + 1>& h) {
  Json list = Json::array();
  for (int k = 1; k <= vm::kMaxRobots; ++k)
    list.push_back(std::vector<std::int32_t>(h[static_cast<std::size_t>(k)].begin() + 1, h[static_cast<std::size_t>(k)].end()));
  return list;
}

Json keptJson(const vm::KeptAcrossBattles& kept) {
  return {{"history", histories(kept.history)},   {"savedHistory", histories(kept.savedHistory)},
          {"pointsTotal", slots(kept.pointsTotal)}, {"savedStartX", slots(kept.savedStartX)},
          {"savedStartY", slots(kept.savedStartY)}, {"rangeTarget", slots(kept.rangeTarget)},
          {"reverseOrder", kept.reverseOrder}};
}

// Adds to a header that already holds format and version; the ordered JSON type keeps the keys in
// the order they are set here.
void addRun(Json& header, const RecordedRun& run) {
  std::string random;
  for (const std::uint64_t word : run.random) random += hex64(word);
  const vm::BattleSettings& s = run.settings;
  header["seed"] = run.seed;
  header["battle"] = run.battle;
  header["random"] = random;
  // No chronon limit is written as null rather than as the constant. debugInstruction is the
  // setting turned round: true means the instruction works. fixedPositions comes from the run, not
  // from the settings.
  header["rules"] = {{"chronons", s.chrononLimit == vm::kNoChrononLimit ? Json() : Json(s.chrononLimit)},
                     {"moveAndShoot", s.moveAndShootAllowed},
                     {"overload", s.overloadEnforced},
                     {"scoring", s.scoring == vm::ScoringRule::Legacy ? "legacy" : "standard"},
                     {"display", s.display},
                     {"repeat", s.repeatMode},
                     {"unattended", s.unattended},
                     {"debugInstruction", !s.debugInstructionDeactivated},
                     {"fixedPositions", run.fixedPositions}};
  if (run.kept) header["kept"] = keptJson(*run.kept);
}

// Compares member by member, so a member that is to be recorded needs an entry here, in keptJson
// and in the copy made by battleComing.
bool keptIsDefault(const vm::KeptAcrossBattles& kept) {
  const vm::KeptAcrossBattles none;
  return kept.history == none.history && kept.savedHistory == none.savedHistory &&
         kept.pointsTotal == none.pointsTotal && kept.savedStartX == none.savedStartX &&
         kept.savedStartY == none.savedStartY && kept.rangeTarget == none.rangeTarget &&
         kept.reverseOrder == none.reverseOrder;
}

}  // namespace

BattleRecorder::BattleRecorder(std::ostream& out, std::string fileName, std::vector<Icons> icons,
                               vm::BattleObserver& next)
    : out_(out), fileName_(std::move(fileName)), icons_(std::move(icons)), next_(next) {}

void BattleRecorder::battleComing(RecordedRun run, int battle, const vm::KeptAcrossBattles& kept,
                                  const vm::Random& random) {
  run.battle = battle;
  run.random = random.state();
  // Whatever the caller left in run.kept is dropped; only the arena's state passed in counts, and
  // a default one puts no "kept" into the header.
  run.kept.reset();
  if (!keptIsDefault(kept)) {
    run.kept = vm::KeptAcrossBattles{};
    vm::KeptAcrossBattles& k = *run.kept;
    k.history = kept.history, k.savedHistory = kept.savedHistory, k.pointsTotal = kept.pointsTotal;
    k.savedStartX = kept.savedStartX, k.savedStartY = kept.savedStartY, k.rangeTarget = kept.rangeTarget;
    k.reverseOrder = kept.reverseOrder;
  }
  run_ = std::move(run);
}

// Keeps a pointer to the battle without owning it: the drawing calls read positions and the
// projectile table through it, so the state must live as long as they come. When a battle is
// announced again before its first chronon, the unwritten header is simply replaced, and run_ is
// still there to fill it.
void BattleRecorder::battleStarted(const vm::BattleState& battle) {
  battle_ = &battle;
  headerWritten_ = false;
  calls_.clear();
  writeHeader();
  next_.battleStarted(battle);
}

// The header holds the set-up; it is written with the first chronon, so that a caller that
// moves the robots before then can announce the battle again.
void BattleRecorder::writeHeader() {
  const vm::BattleState& b = *battle_;
  Json robots = Json::array();
  for (int k = 1; k <= b.robotCount; ++k) {
    const vm::RobotState& r = b.robot(k);
    Json icons = Json::array();
    for (std::size_t i = 0; i < 10; ++i) {
      // A robot beyond the end of icons_ and an empty icon both become null, so the list has ten
      // entries either way.
      const bool has = static_cast<std::size_t>(k) <= icons_.size() && !icons_[static_cast<std::size_t>(k - 1)][i].empty();
      icons.push_back(has ? Json(toBase64(icons_[static_cast<std::size_t>(k - 1)][i])) : Json());
    }
    Json robot = {{"robot", k},          {"name", b.names[static_cast<std::size_t>(k)]},
                  {"team", b.team[static_cast<std::size_t>(k)]},
                  {"x", r.posX},         {"y", r.posY},
                  {"turret", r.turretShape}, {"turretX", r.turretX}, {"turretY", r.turretY},
                  {"energy", r.energy},  {"damage", r.damage},
                  {"icons", icons}};
    // With fewer files than robots, the remaining robots get neither "file" nor "sha256".
    if (run_ && static_cast<std::size_t>(k) <= run_->files.size()) {
      const RecordedFile& file = run_->files[static_cast<std::size_t>(k - 1)];
      robot["file"] = file.name;
      robot["sha256"] = file.sha256;
    }
    robots.push_back(std::move(robot));
  }
  Json header = {{"format", kBattleRecordFormat}, {"version", kBattleRecordVersion}};
  if (run_) addRun(header, *run_);
  header["robots"] = std::move(robots);
  // dump() without an indent gives a single line and escapes line breaks inside names, as one
  // record line per object requires.
  header_ = header.dump();
}

void BattleRecorder::writeLine(const std::string& line) {
  // The stream may buffer, so a full disk can show up only some lines later; checking after each
  // line stops the battle soon after that.
  out_ << line << '\n';
  if (!out_) throw std::runtime_error("cannot write the trace file " + fileName_);
}

// The lines of the chronon just run: its drawing, then one line per robot and one per live
// projectile record, as they stand at its end.
void BattleRecorder::chrononEnded(const vm::BattleState& b) {
  // A battle that never completes a chronon leaves nothing in the stream, not even its header.
  if (!headerWritten_) {
    writeLine(header_);
    headerWritten_ = true;
    run_.reset();  // it holds for this battle only
  }
  // The record counts chronons from 0: a state count of 1 at this point is written as chronon 0.
  const std::int32_t chronon = b.chronon - 1;
  {
    LineText line(line_);
    line.field("chronon", chronon);
    // A chronon without drawing still gets its line, with an empty list, so that the fingerprint
    // is there for each chronon.
    line.value("draw").append(1, '[').append(calls_).append(1, ']');
    line.value("fingerprint").append(1, '"').append(hex64(vm::fingerprintOf(b))).append(1, '"');
    writeLine(line.end());
  }
  calls_.clear();
  for (int k = 1; k <= b.robotCount; ++k) {
    const vm::RobotState& r = b.robot(k);
    LineText line(line_);
    line.field("chronon", chronon).field("robot", k).field("status", r.status);
    line.field("x", r.posX).field("y", r.posY).field("energy", r.energy).field("damage", r.damage);
    line.field("shield", r.shield).field("aim", r.aim).field("look", r.look).field("scan", r.scan);
    line.field("speedx", r.speedX).field("speedy", r.speedY).field("ip", r.ip);
    // The stack is used from index 1: sp 3 writes stack[1] to stack[3], and sp 0 an empty list.
    line.list("stack", std::span(r.stack.begin() + 1, r.stack.begin() + 1 + r.sp));
    std::string& registers = line.value("registers");
    for (int i = 0; i < vm::kGeneralRegisters; ++i) {
      registers += i == 0 ? "{\"" : ",\"";
      registers += kRegisterNames[i];
      registers += "\":";
      appendValue(registers, r.vars[i]);
    }
    registers += '}';
    line.field("kills", b.kills[static_cast<std::size_t>(k)]);
    writeLine(line.end());
  }
  const vm::ProjectileTable& table = b.projectiles;
  for (int i = 1; i <= table.count; ++i) {
    const vm::Projectile& p = table[i];
    // count also covers freed records. Skipping them leaves gaps in the written indices, so
    // "index" is the place in the table and not a running number.
    if (p.kind == vm::kFreeRecord) continue;
    LineText line(line_);
    line.field("chronon", chronon).field("index", i).field("kind", p.kind).field("x", p.x).field("y", p.y);
    line.field("power", p.power).field("heading", p.heading).field("owner", p.owner).field("stamp", p.stamp);
    writeLine(line.end());
  }
  // Passed on last: if writing throws, the next observer does not hear of this chronon.
  next_.chrononEnded(b);
}

void BattleRecorder::arenaCleared() {
  appendCall(calls_, "clear");
  next_.arenaCleared();
}

void BattleRecorder::robotDrawn(int robot, const vm::RobotState& r) {
  appendCall(calls_, "robot", robot, r.posX, r.posY, r.turretShape, r.turretX, r.turretY);
  next_.robotDrawn(robot, r);
}

void BattleRecorder::iconShown(int robot, int icon) {
  appendCall(calls_, "icon", robot, icon);
  next_.iconShown(robot, icon);
}

void BattleRecorder::robotTakenOut(int robot, vm::Removal removal, std::int32_t chronon) {
  // The call brings no position, so it is read from the battle, before the next observer is told.
  // The chronon is not written, as the line that collects the calls carries it.
  const vm::RobotState& r = battle_->robot(robot);
  appendCall(calls_, "out", robot, static_cast<int>(removal), r.posX, r.posY);
  next_.robotTakenOut(robot, removal, chronon);
}

void BattleRecorder::fragmentsMoved(int robot, int step) {
  appendCall(calls_, "fragments", robot, step);
  next_.fragmentsMoved(robot, step);
}

void BattleRecorder::fragmentsHidden(int robot) {
  appendCall(calls_, "fragments hidden", robot);
  next_.fragmentsHidden(robot);
}

void BattleRecorder::projectileDrawn(const vm::Projectile& p, std::int32_t chronon) {
  // The record's index: a drone's picture follows the record from chronon to chronon.
  const vm::ProjectileTable& table = battle_->projectiles;
  // The distance from record 0 is the index: a reference to table[5] gives 5. Values outside
  // 1..kProjectileCapacity are written as 0.
  const std::ptrdiff_t index = &p - &table[0];
  appendCall(calls_, "shot", index >= 1 && index <= vm::kProjectileCapacity ? index : 0, p.kind, p.x, p.y, p.heading,
             p.stamp);
  next_.projectileDrawn(p, chronon);
}

void BattleRecorder::strikeShown(float x, float y, vm::StrikeMark mark) {
  // The mark is stored as its enum number, as the Removal is in robotTakenOut; renumbering either
  // would change what existing records mean.
  appendCall(calls_, "strike", x, y, static_cast<int>(mark));
  next_.strikeShown(x, y, mark);
}

void BattleRecorder::laserShown(int owner, const vm::Projectile& p) {
  // An owner outside 1..kMaxRobots reads slot 0 instead of running past the array; the owner's
  // number itself is written unchanged. The robot's position comes first, then the projectile's.
  const vm::RobotState& r = battle_->robot(owner >= 1 && owner <= vm::kMaxRobots ? owner : 0);
  appendCall(calls_, "laser", owner, r.posX, r.posY, p.x, p.y, p.stamp);
  next_.laserShown(owner, p);
}

}  // namespace brakmor::record
