#pragma once
// A battle record: what `bkr battle --trace` writes and the replay window plays. JSON Lines:
// a header line (format name, version, the robots with their names, icons and set-up),
// then for every chronon the display's drawing calls in order, one line per robot with its
// state, and one line per live projectile record. From version 3 the header also says how
// the battle was set up (seed, generator, rules, the robots' files and their SHA-256, what
// the arena kept from earlier battles) and every drawing line carries the fingerprint of the
// whole battle state, so that anyone holding the robot files can play the battle again and
// compare (record/battle_verifier.h). Records written before the header and
// the drawing calls existed (version 1: state lines only) are still read; their pictures
// are made from the state lines.
//
// Records come from other players: the reader bounds every size and value and refuses a
// malformed record with the line and the problem, never reading past what it checked.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include <optional>

#include "robotfile/robot_file.h"
#include "vm/battle_settings.h"
#include "vm/battle_state.h"
#include "vm/kept_across_battles.h"
#include "vm/projectile.h"
#include "vm/random.h"

namespace brakmor::record {

inline constexpr const char* kBattleRecordFormat = "brakmor battle record";
inline constexpr int kBattleRecordVersion = 3;
// The first version whose battles can be played again and compared.
inline constexpr int kFirstVerifiableRecordVersion = 3;

// Limits of what a record may hold.
inline constexpr std::size_t kMaxRecordLineBytes = 16u << 20;
inline constexpr std::size_t kMaxRecordIconBytes = 256u << 10;
inline constexpr std::size_t kMaxRecordNameBytes = 1000;
inline constexpr std::int32_t kMaxRecordChronons = 1'000'000;
inline constexpr std::size_t kMaxRecordDrawCalls = 8'000'000;
inline constexpr std::int32_t kMaxRecordCoordinate = 100'000;
// What one chronon of a battle can draw: every projectile record once and a mark where it
// strikes, each robot and its fall a few times, one clear. A line beyond these would cost
// the replay more than any chronon it stands for.
inline constexpr std::size_t kMaxRecordShapesPerChronon = 2 * vm::kProjectileCapacity;  // shots, strikes, lasers
inline constexpr std::size_t kMaxRecordRobotCallsPerChronon = 4 * vm::kMaxRobots;       // robots drawn, taken out
inline constexpr std::size_t kMaxRecordClearsPerChronon = 4;
inline constexpr std::size_t kMaxRecordIconCallsPerChronon = 4096;  // icons and fragments: no drawing of their own
// Blasts and nukes are the large shapes: every robot spending all its energy on explosive
// bullets in one chronon stays below this.
inline constexpr std::size_t kMaxRecordBlastsPerChronon = 4096;

// One call of the display, with what it needs to draw.
enum class DrawKind : std::uint8_t {
  Clear,            // arenaCleared
  Robot,            // robotDrawn: x, y; a turret shape, b turretX, c turretY
  Icon,             // iconShown: a the icon 0..9
  Shot,             // projectileDrawn: index, a kind, x, y, b heading, c stamp
  Strike,           // strikeShown: x, y, a the StrikeMark
  Laser,            // laserShown by `robot`: x, y the target, a/b the owner's position, c stamp
  TakenOut,         // robotTakenOut: a the Removal, x, y where the robot stood
  FragmentsMoved,   // a the step 1..24
  FragmentsHidden,
};

struct DrawCall {
  DrawKind kind = DrawKind::Clear;
  std::uint8_t robot = 0;
  std::int32_t index = 0;
  float x = 0, y = 0;
  std::int32_t a = 0, b = 0, c = 0;
};

// What the robot panels show after a chronon.
struct RobotFigures {
  std::int32_t status = vm::kRunning;
  std::int32_t energy = 0;
  std::int32_t damage = 0;
};

struct RecordedRobot {
  std::string name;
  int team = 0;
  // As the robot file holds them; empty where it has none (the slot's default shows).
  std::array<robotfile::Bytes, 10> icons;
  // The set-up: where the robot starts, its turret, its first figures.
  std::int32_t x = 0, y = 0, turretShape = 0, turretX = 0, turretY = 0;
  RobotFigures figures;
};

// A robot file that fought: its name without folder, and the SHA-256 of its bytes in
// lower-case hexadecimal.
struct RecordedFile {
  std::string name;
  std::string sha256;
};

// How a battle was set up, as far as playing it again needs: the header of a version 3
// record written with it.
struct RecordedRun {
  std::uint64_t seed = 0;    // the run's seed, for people; the generator below is what counts
  int battle = 1;            // the battle's number in its run (`bkr battle --repeat`)
  vm::Random::State random{};  // the generator as the battle's set-up found it
  // The rules; only those that change what a battle computes are kept.
  vm::BattleSettings settings;
  bool fixedPositions = false;  // the robots start where the header places them
  std::vector<RecordedFile> files;  // robot k's at k - 1
  // What the arena kept from earlier battles; absent when nothing was.
  std::optional<vm::KeptAcrossBattles> kept;
};

// Chronon `chronon` (counted from 0) of the battle: calls[firstCall, firstCall + callCount).
struct RecordedFrame {
  std::int32_t chronon = 0;
  std::uint32_t firstCall = 0, callCount = 0;
  std::array<RobotFigures, vm::kMaxRobots + 1> robots{};  // 1..robotCount
};

struct BattleRecord {
  int version = kBattleRecordVersion;
  std::vector<RecordedRobot> robots;  // robot k is robots[k - 1]
  std::optional<RecordedRun> run;     // from version 3, when the writer knew it
  std::vector<RecordedFrame> frames;
  std::vector<DrawCall> calls;
  // Version 1 holds no icons, turrets, marks, lasers or fragments.
  bool drawingRecorded() const { return version >= 2; }
  int robotCount() const { return static_cast<int>(robots.size()); }
  int length() const { return static_cast<int>(frames.size()); }
};

// A record refused: "line N: problem".
class BattleRecordError : public std::runtime_error {
 public:
  BattleRecordError(std::int64_t line, const std::string& problem)
      : std::runtime_error("line " + std::to_string(line) + ": " + problem), line_(line), problem_(problem) {}
  std::int64_t line() const { return line_; }
  const std::string& problem() const { return problem_; }

 private:
  std::int64_t line_;
  std::string problem_;
};

// The next line of a record into `text`, without its line end, counting it in `line`; false
// at the end. A line longer than kMaxRecordLineBytes throws BattleRecordError.
bool readRecordLine(std::streambuf& in, std::string& text, std::int64_t& line);

// The reading was stopped by its progress callback.
class BattleRecordCancelled : public std::runtime_error {
 public:
  BattleRecordCancelled() : std::runtime_error("the reading was cancelled") {}
};

// Told now and then how many bytes of how many (0 when unknown) have been read; false
// stops the reading with BattleRecordCancelled. May be called from a reading thread.
using RecordProgress = std::function<bool(std::uint64_t read, std::uint64_t total)>;

// Reads the first battle of a record (`bkr battle --repeat` writes several one after the
// other). Throws BattleRecordError.
BattleRecord readBattleRecord(std::istream& in, const RecordProgress& progress = {});
// Also throws std::runtime_error when the file cannot be opened.
BattleRecord readBattleRecordFile(const std::filesystem::path& file, const RecordProgress& progress = {});

}  // namespace brakmor::record
