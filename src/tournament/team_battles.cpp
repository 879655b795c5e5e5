#include "tournament/team_battles.h"

namespace brakmor::tournament {

std::string teamTitle(std::size_t a, std::size_t b, std::int32_t duel, std::int32_t duels) {
  std::string t = "Brakmor 5 - Tournament: Team ";
  t += std::to_string(a);
  t += " vs Team ";
  t += std::to_string(b);
  t += " - Duel ";
  t += std::to_string(duel);
  t += " of ";
  t += std::to_string(duels);
  return t;
}

}  // namespace brakmor::tournament
