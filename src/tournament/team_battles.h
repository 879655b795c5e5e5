#pragma once
// A pairing of two teams: the first in slots 1 to 3 as team 1, the second in slots 4 to 6
// as team 2. Shared by the team tournament and the team test run.

#include <cstdint>
#include <span>
#include <string>

#include "tournament/tournament_arena.h"
#include "tournament/unit_runner.h"

namespace brakmor::tournament {

struct TeamPoints {
  std::int32_t home = 0;      // slots 1 to 3
  std::int32_t visitors = 0;  // slots 4 to 6
};

// "Brakmor 5 - Tournament: Team a vs Team b - Duel k of D".
std::string teamTitle(std::size_t a, std::size_t b, std::int32_t duel, std::int32_t duels);

// What each team of a played pairing earned.
TeamPoints teamPoints(const UnitOutcome& pairing);

// Resets the history, loads both teams and plays `duels` battles.
template <class Title>
void playTeamPairing(TournamentArena& arena, std::span<const vm::RobotEntry> home,
                           std::span<const vm::RobotEntry> visitors, std::int32_t duels, Title title) {
  arena.setRobotCount(6);
  arena.resetHistory();
  for (int k = 1; k <= 3; ++k) {
    arena.load(k, home[static_cast<std::size_t>(k - 1)], 1);
    arena.load(k + 3, visitors[static_cast<std::size_t>(k - 1)], 2);
  }
  for (std::int32_t k = 1; k <= duels; ++k)
    if (!arena.play([&] { return title(k); })) break;
}

}  // namespace brakmor::tournament
