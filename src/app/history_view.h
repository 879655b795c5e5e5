#pragma once
// What the history window shows: three battle-wide figures and one row per occupied slot,
// taken from the slots' history records and points totals.

#include <array>
#include <optional>
#include <string>

#include "host/prompter.h"
#include "vm/kept_across_battles.h"

namespace brakmor::app {

struct HistoryRow {
  std::string name;
  std::string kills;                // last battle
  std::string survivalPoints;       // last battle
  std::string totalKills;           // all battles since the last reset
  std::string totalSurvivalPoints;  // all battles since the last reset
  std::string totalScore;           // the slot's points-total label
  std::uint32_t colour;             // 0xRRGGBB of the row's texts
};

struct HistoryView {
  std::string generalStats;
  std::array<std::optional<HistoryRow>, vm::kMaxRobots + 1> rows;  // 1..6; empty slots blank
};

// The message shown instead of the window when slot 1 is empty.
host::MessageBox noRobotLoadedMessage();

// `names[k]` is slot k's name label, empty for an empty slot; slot 1 always has a row.
HistoryView historyView(const vm::KeptAcrossBattles& kept,
                        const std::array<std::string, vm::kMaxRobots + 1>& names,
                        const std::array<bool, vm::kMaxRobots + 1>& occupied);

}  // namespace brakmor::app
