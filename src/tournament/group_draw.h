#pragma once
// Drawing the robots of a six-robot group (or the five opponents of a test group).

#include <array>
#include <cstddef>
#include <vector>

#include "vm/random.h"

namespace brakmor::tournament {

using Group = std::array<std::size_t, 6>;

// `size` distinct indices below n (n >= size), each drawn as floor(n * r) and drawn again
// while it repeats one already drawn; the k-th drawn goes to place k.
Group drawGroup(vm::Random& random, std::size_t n, std::size_t size = 6);

// `count` groups drawn one after another.
std::vector<Group> drawGroups(vm::Random& random, std::size_t n, std::size_t count, std::size_t size = 6);

}  // namespace brakmor::tournament
