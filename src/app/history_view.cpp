/*
 * Formats the slots' history counters and points totals as the strings the window displays,
 * without changing any of them.
 */
#include "app/history_view.h"

namespace brakmor::app {
namespace {

// Each slot's colour, as the arena shows it.
constexpr std::array<std::uint32_t, vm::kMaxRobots + 1> kSlotColours = {
    0, 0x00C000, 0x00C0C0, 0xFF0000, 0xFF8000, 0x0000C0, 0x404040};

}  // namespace

host::MessageBox noRobotLoadedMessage() {
  return {"To load a robot, choose 'Load Robot' from the file menu.", "No Robot Loaded", host::Buttons::Ok,
          host::Answer::Ok, host::Icon::None};
}

HistoryView historyView(const vm::KeptAcrossBattles& kept,
                        const std::array<std::string, vm::kMaxRobots + 1>& names,
                        const std::array<bool, vm::kMaxRobots + 1>& occupied) {
  HistoryView view;
  // Every slot's entries 1, 10 and 11 move together, so slot 1's stand for the battle.
  const auto& first = kept.history[1];
  view.generalStats = "Number of battles fought: " + std::to_string(first[1]) + "\n";
  view.generalStats += "Chronons in last battle: " + std::to_string(first[10]) + "\n";
  view.generalStats += "Chronons in all battles: " + std::to_string(first[11]) + "\n";
  for (int k = 1; k <= vm::kMaxRobots; ++k) {
    // Slot 1 gets its row even when empty; any other empty slot stays nullopt, as does index 0,
    // which the loop never reaches.
    if (k > 1 && !occupied[k]) continue;
    const auto& h = kept.history[k];
    // The values follow HistoryRow's field order, hence the indices 2, 4, 3, 5: kills and survival
    // points of the last battle, then the totals of both.
    view.rows[k] = HistoryRow{names[k],
                              std::to_string(h[2]),
                              std::to_string(h[4]),
                              std::to_string(h[3]),
                              std::to_string(h[5]),
                              std::to_string(kept.pointsTotal[k]),
                              kSlotColours[k]};
  }
  return view;
}

}  // namespace brakmor::app
