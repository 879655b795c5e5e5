/*
 * Pins the exact characters of the tournament log, both as writeTournamentLog writes it in one go
 * and as LogStream builds it from units that end out of order. The tests turn short Robot lists
 * into LogRecords, write them into a temporary folder and compare the whole file with text put
 * together by hand. RecordingProgress sits between writer and test, keeping the percentages and
 * able to cancel. The stream is held to the whole-log writer's output, so both share one format. A
 * stream needs add for its units, then finish with the total record count, then commit, which
 * alone gives the log its name.
 */
#include "tournament/log_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace brakmor::tournament {
namespace {

using test::fileBytes;
using test::TempFolder;
using vm::LogRecord;

// Header and rows end in a lone CR; CR LF appears only where a written piece ends.
const std::string kHeader = "Name\t\t\t\t Killer\t\t\t\tDeath Time\tKill Points\tSurvival Points\r";
// The column is 25 characters wide, and the same padded form appears again when the robot is named
// as a killer.
const std::string kTank = "Tank                     ";
const std::string kDart = "Dart                     ";

// The defaults describe a survivor: killer 0 and death time 32767 each print as "-".
struct Robot {
  std::string name;
  std::int16_t killer = 0;
  std::int16_t deathTime = 32767;
  std::int16_t killPoints = 0;
  std::int16_t survivalPoints = 0;
};

// Slots count from 1, so a killer value of 1 means the first robot in the list, and slot 0 stays
// untouched. Slots past the list keep the record's own defaults. The list must fit the record, as
// its length is not checked here.
LogRecord battle(const std::vector<Robot>& robots) {
  LogRecord record;
  for (std::size_t k = 1; k <= robots.size(); ++k) {
    const Robot& r = robots[k - 1];
    record.name[k] = r.name;
    record.killer[k] = r.killer;
    record.deathTime[k] = r.deathTime;
    record.killPoints[k] = r.killPoints;
    record.survivalPoints[k] = r.survivalPoints;
  }
  return record;
}

// Records what the progress window would show, and presses Cancel at one report.
class RecordingProgress final : public LogProgress {
 public:
  // The default of -1 matches no report, because the index compared with it is 0 or more.
  explicit RecordingProgress(int cancelAtReport = -1) : cancelAt_(cancelAtReport) {}
  bool report(int percent) override {
    shown.push_back(percent);
    // The report is stored before the comparison, so size minus one is its index from 0, and
    // cancelAt 0 cancels the very first report. Returning true is the request to stop.
    return static_cast<int>(shown.size()) - 1 == cancelAt_;
  }
  std::vector<int> shown;

 private:
  int cancelAt_;
};

// Returns the file's bytes whether or not the run was cancelled; the writer's own verdict goes out
// through completed when the caller wants it.
std::string writeLog(const TempFolder& tmp, const std::vector<LogRecord>& records, LogProgress& progress,
                     bool* completed = nullptr) {
  const auto file = tmp.path("TournamentLog.txt");
  const bool done = writeTournamentLog(records, file, progress);
  if (completed != nullptr) *completed = done;
  return fileBytes(file);
}

TEST(TournamentLog, WorkedExampleOfOneDuel) {
  TempFolder tmp;
  // The buffer holds one record more than the battles played; it stays empty.
  const std::vector<LogRecord> records = {
      battle({{"Tank", 0, 32767, 2, 3}, {"Dart", 1, 812, 0, 1}}),
      LogRecord{},
  };
  RecordingProgress progress;
  bool completed = false;
  // After the rows each record adds one CR, so the battle and the empty record give two, and the
  // closing CR LF follows. Dart's killer value 1 is printed as the name in slot 1, Tank.
  EXPECT_EQ(writeLog(tmp, records, progress, &completed),
            kHeader +
                kTank + "-\t\t\t\t\t-\t\t2\t\t3\r" +
                kDart + kTank + "\t812\t\t0\t\t1\r"
                "\r"
                "\r"
                "\r\n");
  EXPECT_TRUE(completed);
  EXPECT_EQ(progress.shown, (std::vector<int>{0, 100}));
}

TEST(TournamentLog, KillerAndDeathColumns) {
  TempFolder tmp;
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  // Values 253, 254 and 255 print as words instead of a robot's name, while their death times
  // print as usual. Other killers are looked up by slot and get the same cut to 23 letters plus
  // two spaces as in the name column.
  const std::vector<LogRecord> records = {battle({
      {"Tank", 253, 100, -3, 0},
      {"Dart", 254, 99, 0, 0},
      {"Rover", 255, 412, 0, 0},
      {longName, 0, 32767, 5, 7},
      {"Spinner", 4, 1500, 0, 0},  // killed by the slot with the long name
      {"Dodger", 6, 20, 0, 0},     // credited to its own slot
  })};
  SilentLogProgress progress;
  EXPECT_EQ(writeLog(tmp, records, progress),
            kHeader +
                kTank + "Overloaded\t\t\t\t100\t\t-3\t\t0\r" +
                kDart + "Bugged\t\t\t\t99\t\t0\t\t0\r"
                "Rover                    Collision/Suicide\t\t412\t\t0\t\t0\r"
                "ABCDEFGHIJKLMNOPQRSTUVW  -\t\t\t\t\t-\t\t5\t\t7\r"
                "Spinner                  ABCDEFGHIJKLMNOPQRSTUVW  \t1500\t\t0\t\t0\r"
                "Dodger                   Dodger                   \t20\t\t0\t\t0\r"
                "\r"
                "\r\n");
}

TEST(TournamentLog, RowsStopAtTheFirstEmptySlot) {
  TempFolder tmp;
  // Dart sits in slot 3 behind an empty name, so it must not appear in the log.
  LogRecord record = battle({{"Tank"}, {""}, {"Dart"}});
  SilentLogProgress progress;
  EXPECT_EQ(writeLog(tmp, {record}, progress), kHeader + kTank + "-\t\t\t\t\t-\t\t0\t\t0\r\r\r\n");
}

TEST(TournamentLog, ProgressIsTheShareOfRecordsDone) {
  TempFolder tmp;
  RecordingProgress four;
  writeLog(tmp, std::vector<LogRecord>(4), four);
  // Record k of n, counted from 0, reports k / (n - 1) as a percentage: of four records, 1/3 gives
  // 33 and 2/3 gives 67. A single record would make the divisor zero, and 100 is expected for it.
  EXPECT_EQ(four.shown, (std::vector<int>{0, 33, 67, 100}));
  RecordingProgress one;
  writeLog(tmp, std::vector<LogRecord>(1), one);
  EXPECT_EQ(one.shown, (std::vector<int>{100}));
}

// Six robots alive at the end: 39 characters a row, 235 a battle.
const LogRecord kFullBattle =
    battle({{"Tank"}, {"Dart"}, {"Tank"}, {"Dart"}, {"Tank"}, {"Dart"}});
std::string fullBattleText() {
  std::string text;
  for (int i = 0; i < 3; ++i) {
    text += kTank + "-\t\t\t\t\t-\t\t0\t\t0\r";
    text += kDart + "-\t\t\t\t\t-\t\t0\t\t0\r";
  }
  return text + "\r";
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// 58 header characters, 106 full battles and 32 empty ones make exactly 25000: that record
// writes the first piece, and the pending text starts again from one CR.
TEST(TournamentLog, WritesAPieceOnReaching25000Characters) {
  // 58 + 106 * 235 + 32 = 25000. This stops the test early if a change of row width moves the
  // boundary, which would make the expected text below meaningless.
  ASSERT_EQ(kHeader.size() + 106 * fullBattleText().size() + 32, 25000u);
  std::vector<LogRecord> records(106, kFullBattle);
  records.resize(106 + 32);
  // These records fall after the boundary, so they belong to the second piece, which ends with the
  // last empty record's CR and its own CR LF.
  records.insert(records.end(), 3, kFullBattle);
  records.emplace_back();

  TempFolder tmp;
  SilentLogProgress progress;
  EXPECT_EQ(writeLog(tmp, records, progress),
            kHeader + repeated(fullBattleText(), 106) + std::string(32, '\r') + "\r\n" +
                "\r" + repeated(fullBattleText(), 3) + "\r" + "\r\n");
}

// With full battles the pieces are written after records 106 and 213 (counting from 0).
TEST(TournamentLog, CancelEndsAfterTheCurrentRecordAndDropsThePendingText) {
  // 58 + 106 * 235 = 24968 is still short of 25000, and the 107th battle takes it to 25203. The
  // next piece starts with one CR, so 106 battles give 24911 and again the 107th is needed.
  const std::vector<LogRecord> records(400, kFullBattle);
  const std::string firstPiece = kHeader + repeated(fullBattleText(), 107) + "\r\n";
  std::string secondPiece(1, '\r');
  secondPiece += repeated(fullBattleText(), 107) + "\r\n";
  struct Case {
    int cancelAt;
    std::string file;
  };
  const Case cases[] = {
      {0, ""},                         // before any piece: the file is there, empty
      {150, firstPiece},
      {212, firstPiece},
      {213, firstPiece + secondPiece},  // its piece is still written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancelAt);
    TempFolder tmp;
    RecordingProgress progress(c.cancelAt);
    // Starts as true so that the check for false proves the writer's result arrived.
    bool completed = true;
    EXPECT_EQ(writeLog(tmp, records, progress, &completed), c.file);
    EXPECT_FALSE(completed);
    // No report may follow the one that cancelled.
    EXPECT_EQ(progress.shown.size(), static_cast<std::size_t>(c.cancelAt + 1));
  }
}

TEST(TournamentLog, ReplacesAnExistingFile) {
  TempFolder tmp;
  // The old content is longer than the new log, so leftover bytes would show at the end.
  test::writeBytes(tmp.path("TournamentLog.txt"), std::string(30000, 'x'));
  SilentLogProgress progress;
  EXPECT_EQ(writeLog(tmp, {LogRecord{}}, progress), kHeader + "\r\r\n");
}

TEST(TournamentLog, FailureNamesThePath) {
  TempFolder tmp;
  const auto file = tmp.path("missing folder") / "TournamentLog.txt";
  SilentLogProgress progress;
  try {
    writeTournamentLog({LogRecord{}}, file, progress);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

// A run's units end in any order; the log streamed from them is the log written at the end,
// piece for piece, with the units that wait for an earlier one kept within a bound.
TEST(LogStream, WritesWhatTheWholeLogWriterWritesWhateverTheOrderUnitsEnd) {
  // The fixed seed draws the same numbers on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<std::vector<LogRecord>> units(6000);
  for (std::size_t u = 0; u < units.size(); ++u) {
    const int records = static_cast<int>(random() % 5);  // some units log nothing
    for (int r = 0; r < records; ++r) {
      // Each battle has 2 to 6 robots, so the killer values 1 and 2 drawn below always point at a
      // filled slot. Names of 1 to 30 letters cover both padding and cutting.
      std::vector<Robot> robots;
      const int slots = 2 + static_cast<int>(random() % 5);
      for (int k = 0; k < slots; ++k)
        robots.push_back({std::string(1 + random() % 30, static_cast<char>('A' + k)),
                          static_cast<std::int16_t>(random() % 2 ? 1 + k % 2 : 255),
                          static_cast<std::int16_t>(random() % 2 ? 32767 : random() % 1500), 1, 3});
      units[u].push_back(battle(robots));
    }
  }
  std::vector<LogRecord> all;
  for (const auto& unit : units) all.insert(all.end(), unit.begin(), unit.end());
  const std::size_t records = all.size() + 5;  // the buffer's spare records stay empty
  all.resize(records);
  TempFolder whole;
  SilentLogProgress progress;
  const std::string expected = writeLog(whole, all, progress);
  // 2u << 20 is 2097152 bytes, twice the waiting limit checked below. With a short log that limit
  // could hold without being put to the test.
  ASSERT_GT(expected.size(), 2u << 20) << "enough to make waiting units go to disk";

  std::vector<std::size_t> shuffled(units.size());
  std::iota(shuffled.begin(), shuffled.end(), std::size_t{0});
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  std::vector<std::size_t> lastFirst(units.size());
  std::iota(lastFirst.begin(), lastFirst.end(), std::size_t{0});
  // The order becomes 1, 2, ... 5999, 0. Nothing can be written in sequence until the final add,
  // which is the hardest case for the waiting limit.
  std::rotate(lastFirst.begin(), lastFirst.begin() + 1, lastFirst.end());  // unit 0 ends last
  for (const auto* order : {&shuffled, &lastFirst}) {
    TempFolder tmp;
    LogStream stream(tmp.path("TournamentLog.txt"));
    std::size_t mostWaiting = 0;
    for (const std::size_t u : *order) {
      stream.add(u, units[u]);
      mostWaiting = std::max(mostWaiting, stream.waitingBytes());
    }
    EXPECT_LE(mostWaiting, (1u << 20) + 4096) << "units waiting for an earlier one stay within about 1 MB";
    // The total includes the five spare records that were never added, so finish has to supply
    // their empty entries.
    stream.finish(records);
    EXPECT_FALSE(std::filesystem::exists(tmp.path("TournamentLog.txt"))) << "named only on commit";
    stream.commit();
    EXPECT_EQ(fileBytes(tmp.path("TournamentLog.txt")), expected);
  }
}

// A stopped or failed run drops its stream: the log that was there stays, nothing is left.
TEST(LogStream, OnlyACommittedLogReplacesTheLogThere) {
  TempFolder tmp;
  const auto file = tmp.path("TournamentLog.txt");
  test::writeBytes(file, "the last run's log");
  {
    // The scope ends without finish or commit, and the destructor must then leave the old log as
    // it was.
    LogStream stream(file);
    stream.add(0, {battle({{"Tank"}})});
  }
  EXPECT_EQ(fileBytes(file), "the last run's log");
  // Counts the folder's entries: the log alone, with no working file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.root()), std::filesystem::directory_iterator()), 1);
  {
    LogStream stream(file);
    stream.add(0, {battle({{"Tank"}})});
    // One record was added but two are announced, so the second is logged as an empty one and
    // gives the extra CR expected below.
    stream.finish(2);
    stream.commit();
  }
  EXPECT_EQ(fileBytes(file), kHeader + kTank + "-\t\t\t\t\t-\t\t0\t\t0\r\r\r\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.root()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace brakmor::tournament
