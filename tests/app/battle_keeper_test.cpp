// The records of the battles the game shows: each displayed battle is recorded as it plays,
// kept in the battle-records folder under a name that says when and who, and verifies
// against the robot files that fought; battles without display are not recorded.

#include "app/battle_keeper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/arena_menus.h"
#include "app/arena_model.h"
#include "host/robot_entry.h"
#include "host/temp_program_folder.h"
#include "lang/compiler.h"
#include "record/battle_record.h"
#include "record/battle_verifier.h"
#include "support/robot_test.h"
#include "support/scripted_prompter.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;

std::tm dayAndTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
  t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
  return t;
}

TEST(BattleRecordName, SaysWhenAndWhoAsOneFileName) {
  const std::tm when = dayAndTime(2026, 12, 16, 14, 3, 7);
  const std::string longName(300, 'x');
  // A name cut in the middle of a two-byte character loses the whole character.
  const std::string accented = std::string(159, 'a') + "\xC3\xA9" + "tail";
  const struct {
    const char* name;
    std::vector<std::string> robots;
    std::string expected;
  } cases[] = {
      {"three robots", {"Alpha", "Beta", "Gamma"}, "2026-12-16 14-03-07 Alpha vs Beta vs Gamma.jsonl"},
      {"separators and control characters",
       {"../../etc/passwd", "Tab\tBell\x07\\Del\x7F"},
       "2026-12-16 14-03-07 ....etcpasswd vs TabBellDel.jsonl"},
      {"nothing left of a name", {"/", "Beta"}, "2026-12-16 14-03-07 Beta.jsonl"},
      {"long names", {longName}, "2026-12-16 14-03-07 " + std::string(160, 'x') + ".jsonl"},
      {"a character not split", {accented}, "2026-12-16 14-03-07 " + std::string(159, 'a') + ".jsonl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::battleRecordName(when, c.robots), c.expected);
  }
}

struct Arena {
  TempProgramFolder program;
  ScriptedPrompter prompter;
  app::ArenaModel model{prompter, program.folder(), 11};
  std::vector<fs::path> robots;

  Arena() {
    model.settings().chooseSpeedMode(app::SpeedMode::Fast);  // shown, and no pacing to wait for
    model.preferences().setChrononLimit(true);
    model.battleRecords().setClock([] { return dayAndTime(2026, 12, 16, 14, 3, 7); });
    const fs::path folder = program.folder().robots();
    robots.push_back(writeRobot(folder, "Shooter", "loop: 7 AIM' STORE 20 FIRE' STORE 5 SPEEDX' STORE SYNC loop JUMP"));
    robots.push_back(writeRobot(folder, "Target", "loop: -3 SPEEDY' STORE SYNC loop JUMP"));
    for (int k = 1; k <= 2; ++k) EXPECT_TRUE(model.slots().putRobot(k, robots[static_cast<std::size_t>(k - 1)]));
  }
  bool saveEnabled() { return app::menuEnabled(model, app::menuItem(app::Command::SaveBattleRecord)); }
  // Verifies a record against the robot files; its chronons.
  int verify(const fs::path& record) {
    int chronons = 0;
    record::verifyBattleRecordFile(record, robots, [&](int battle, int n) {
      EXPECT_EQ(battle, 1);
      chronons = n;
    });
    return chronons;
  }
};

TEST(BattleKeeper, TheBattleShownIsSavedAndVerifiesAgainstItsRobots) {
  Arena a;
  EXPECT_FALSE(a.saveEnabled());  // nothing fought yet
  const auto result = a.model.battle();
  ASSERT_TRUE(result);
  EXPECT_TRUE(a.saveEnabled());

  const fs::path file = a.program.folder().root() / "mine.jsonl";
  a.prompter.chosen.push_back(file);
  EXPECT_FALSE(app::perform(a.model, app::Command::SaveBattleRecord));
  ASSERT_EQ(a.prompter.dialogs.size(), 1u);
  const host::FileDialog& asked = a.prompter.dialogs[0];
  EXPECT_EQ(asked.kind, host::FileDialog::Kind::Save);
  EXPECT_EQ(asked.title, "Save Battle Record");
  EXPECT_EQ(asked.fileName, "2026-12-16 14-03-07 Shooter vs Target.jsonl");
  EXPECT_EQ(host::defaultSuffix(asked), "jsonl");
  EXPECT_TRUE(a.prompter.messages.empty());

  EXPECT_EQ(a.verify(file), result->chronons);
  const record::BattleRecord saved = record::readBattleRecordFile(file);
  EXPECT_EQ(saved.length(), result->chronons);
  // The display's drawing is in it: the shots fired.
  EXPECT_TRUE(
      std::ranges::any_of(saved.calls, [](const record::DrawCall& c) { return c.kind == record::DrawKind::Shot; }));
  // Written beside and renamed: nothing else is left in the folder.
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".mine"), std::string::npos) << entry.path();

  // An unwritable place is refused with the reason, and the record stays to be saved.
  a.prompter.chosen.push_back(a.program.folder().root() / "missing" / "mine.jsonl");
  app::perform(a.model, app::Command::SaveBattleRecord);
  ASSERT_EQ(a.prompter.messages.size(), 1u);
  EXPECT_EQ(a.prompter.messages[0].title, "Save Battle Record");
  EXPECT_NE(a.prompter.messages[0].text.find("cannot be saved"), std::string::npos);
  EXPECT_TRUE(a.saveEnabled());

  // A battle without display is not recorded, and the last record is not its record.
  a.model.settings().chooseSpeedMode(app::SpeedMode::NoDisplay);
  ASSERT_TRUE(a.model.battle());
  EXPECT_FALSE(a.saveEnabled());
}

TEST(BattleKeeper, EveryBattleIsKeptInTheFolderWhenThePlayerAsks) {
  Arena a;
  ASSERT_TRUE(a.model.battle());
  EXPECT_FALSE(fs::exists(a.program.folder().battleRecords()));  // not asked for

  EXPECT_FALSE(app::menuChecked(a.model, app::Command::KeepBattleRecords));
  app::perform(a.model, app::Command::KeepBattleRecords);
  EXPECT_TRUE(app::menuChecked(a.model, app::Command::KeepBattleRecords));
  EXPECT_TRUE(a.model.preferences().keepBattleRecords());

  // Two battles in the same second: a file each.
  const auto first = a.model.battle();
  const auto second = a.model.battle();
  ASSERT_TRUE(first && second);
  const fs::path folder = a.program.folder().battleRecords();
  const fs::path one = folder / "2026-12-16 14-03-07 Shooter vs Target.jsonl";
  const fs::path two = folder / "2026-12-16 14-03-07 Shooter vs Target (2).jsonl";
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
  EXPECT_EQ(a.verify(one), first->chronons);
  EXPECT_EQ(a.verify(two), second->chronons);
  EXPECT_EQ(a.model.battleRecords().lastKept(), two);
  EXPECT_TRUE(a.prompter.messages.empty());
  // Saved by hand as well, it is offered a place outside the folder that keeps it already.
  a.prompter.chosen.push_back(std::nullopt);
  app::perform(a.model, app::Command::SaveBattleRecord);
  ASSERT_EQ(a.prompter.dialogs.size(), 1u);
  EXPECT_EQ(a.prompter.dialogs[0].folder, a.program.folder().root());
}

// The battles of a tournament shown in the window fight with the run's own kept values and
// random numbers: each is kept, and each verifies.
TEST(BattleKeeper, TheShownBattlesOfARunAreKeptOneFileEach) {
  Arena a;
  a.model.preferences().setKeepBattleRecords(true);
  std::vector<vm::RobotEntry> entries;
  for (const fs::path& file : a.robots) entries.push_back(host::robotEntryFromFile(file));
  vm::BattleSettings rules;
  rules.unattended = true;
  vm::KeptAcrossBattles kept;
  vm::Random random(5);
  a.model.beginRun();
  std::vector<int> chronons;
  for (int battle = 1; battle <= 2; ++battle) {
    a.model.battleRecords().setClock([battle] { return dayAndTime(2027, 1, 2, 3, 4, battle); });
    ASSERT_TRUE(a.model.startRunBattle(entries, a.robots, rules, kept, random, vm::noObserver()));
    while (a.model.stepBattle()) {}
    chronons.push_back(a.model.finishBattle().chronons);
  }
  a.model.endRun();
  const fs::path folder = a.program.folder().battleRecords();
  EXPECT_EQ(a.verify(folder / "2027-01-02 03-04-01 Shooter vs Target.jsonl"), chronons[0]);
  EXPECT_EQ(a.verify(folder / "2027-01-02 03-04-02 Shooter vs Target.jsonl"), chronons[1]);
}

// The slot fights with its working copy: when that is no longer what its file holds, the
// record still plays, but says it cannot be verified rather than naming the wrong file.
TEST(BattleKeeper, ARobotThatIsNotWhatItsFileHoldsIsRecordedWithoutItsFile) {
  Arena a;
  writeRobot(a.program.folder().robots(), "Target", "loop: 3 SPEEDX' STORE SYNC loop JUMP");
  ASSERT_TRUE(a.model.battle());
  const fs::path file = a.program.folder().root() / "changed.jsonl";
  a.model.battleRecords().saveTo(file);
  EXPECT_EQ(record::readBattleRecordFile(file).robots.size(), 2u);
  try {
    a.verify(file);
    ADD_FAILURE() << "verified";
  } catch (const record::RecordNotVerified& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be verified"), std::string::npos) << e.what();
  }
}

TEST(BattleKeeper, AFolderThatCannotBeMadeIsNamedOnceAndTheBattlesGoOn) {
  Arena a;
  a.model.preferences().setKeepBattleRecords(true);
  std::ofstream(a.program.folder().battleRecords()) << "a file where the folder should be";
  ASSERT_TRUE(a.model.battle());
  ASSERT_TRUE(a.model.battle());
  ASSERT_EQ(a.prompter.messages.size(), 1u);
  EXPECT_NE(a.prompter.messages[0].text.find("cannot be kept in " + a.program.folder().battleRecords().string()),
            std::string::npos);
  EXPECT_TRUE(a.saveEnabled());  // still there to save by hand
}

}  // namespace
}  // namespace brakmor::test
