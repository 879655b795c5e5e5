/*
 * Draws groups of distinct robot indices from a random source by drawing again on a repeat. The
 * source is shared by reference, so the order of calls determines the groups.
 */
#include "tournament/group_draw.h"

#include <algorithm>
#include <stdexcept>

namespace brakmor::tournament {

Group drawGroup(vm::Random& random, std::size_t n, std::size_t size) {
  // More than 6 would overrun the array, and fewer robots than places would leave the redraw loop
  // without an end.
  if (size > 6 || n < size) throw std::invalid_argument("a group needs more robots to draw from");
  // Places from size onwards stay 0, which is also a valid index, so callers must read only the
  // first size places.
  Group group{};
  for (std::size_t k = 0; k < size; ++k) {
    std::size_t drawn;
    do {
      // With n = 10 a draw of 0.37 gives index 3; the min keeps a product that reaches n within
      // range.
      drawn = std::min(n - 1, static_cast<std::size_t>(static_cast<double>(n) * random.next()));
    } while (std::find(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(k), drawn) !=
             group.begin() + static_cast<std::ptrdiff_t>(k));
    group[k] = drawn;
  }
  return group;
}

std::vector<Group> drawGroups(vm::Random& random, std::size_t n, std::size_t count, std::size_t size) {
  std::vector<Group> groups;
  groups.reserve(count);
  for (std::size_t g = 0; g < count; ++g) groups.push_back(drawGroup(random, n, size));
  return groups;
}

}  // namespace brakmor::tournament
