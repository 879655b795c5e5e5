/*
 * Words the window title of one team duel and adds a played pairing's six slot scores into two
 * team sums, three slots each.
 */
#include "tournament/team_battles.h"

#include "tournament/joined_text.h"

namespace brakmor::tournament {

std::string teamTitle(std::size_t a, std::size_t b, std::int32_t duel, std::int32_t duels) {
  return joinedText("Brakmor 5 - Tournament: Team ", a, " vs Team ", b, " - Duel ", duel, " of ", duels);
}

TeamPoints teamPoints(const UnitOutcome& pairing) {
  return {pairing.slot(1) + pairing.slot(2) + pairing.slot(3), pairing.slot(4) + pairing.slot(5) + pairing.slot(6)};
}

}  // namespace brakmor::tournament
