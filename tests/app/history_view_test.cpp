// The history window's figures.

#include "app/history_view.h"

#include <gtest/gtest.h>

#include "support/robot_test.h"

namespace brakmor::test {
namespace {

TEST(HistoryView, FreshSlotOneShowsZeros) {
  vm::KeptAcrossBattles kept;
  // Both arrays hold seven elements so that the index is the slot number: 1 to 6 stand for the
  // slots and element 0 stays unused.
  std::array<std::string, 7> names{};
  names[1] = "Spinner";
  std::array<bool, 7> occupied{};
  occupied[1] = true;
  const app::HistoryView view = app::historyView(kept, names, occupied);
  EXPECT_EQ(view.generalStats,
            "Number of battles fought: 0\nChronons in last battle: 0\nChronons in all battles: 0\n");
  ASSERT_TRUE(view.rows[1]);
  EXPECT_EQ(view.rows[1]->name, "Spinner");
  EXPECT_EQ(view.rows[1]->totalScore, "0");
  EXPECT_EQ(view.rows[1]->colour, 0x00C000u);
  // A row exists only where occupied is true, so an empty slot yields no row rather than a row of
  // zeros.
  for (int k = 2; k <= 6; ++k) EXPECT_FALSE(view.rows[k]) << k;
}

TEST(HistoryView, FiguresAfterBattlesAndAfterAReset) {
  vm::KeptAcrossBattles kept;
  vm::Random random(3);
  const std::vector robots = {robotFromTokens("SYNC 0 JUMP"), robotFromTokens("5 0 /")};
  vm::BattleSettings headless;
  headless.display = false;
  headless.unattended = true;
  // Both battles go through the same kept, which is where the figures add up: 20 chronons in the
  // last battle and 20 + 20 = 40 in all.
  arena::playBattle(robots, headless, kept, random);
  arena::playBattle(robots, headless, kept, random);

  std::array<std::string, 7> names{"", "Idle", "Crasher"};
  std::array<bool, 7> occupied{false, true, true};
  const app::HistoryView view = app::historyView(kept, names, occupied);
  EXPECT_EQ(view.generalStats,
            "Number of battles fought: 2\nChronons in last battle: 20\nChronons in all battles: 40\n");
  ASSERT_TRUE(view.rows[2]);
  const app::HistoryRow& idle = *view.rows[1];
  // The idle robot gets one survival point per battle and no kill, so the last battle shows 1, the
  // sum 2, and the total score 0 + 2 = 2.
  EXPECT_EQ((std::vector<std::string>{idle.kills, idle.survivalPoints, idle.totalKills,
                                      idle.totalSurvivalPoints, idle.totalScore}),
            (std::vector<std::string>{"0", "1", "0", "2", "2"}));
  EXPECT_EQ(view.rows[2]->colour, 0x00C0C0u);

  kept.resetHistory();
  const app::HistoryView reset = app::historyView(kept, names, occupied);
  EXPECT_EQ(reset.rows[1]->totalScore, "0");
  EXPECT_EQ(reset.rows[1]->totalSurvivalPoints, "0");
}

}  // namespace
}  // namespace brakmor::test
