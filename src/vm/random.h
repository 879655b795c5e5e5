#pragma once
// The battle's one source of chance: uniform numbers in [0, 1). Seeded from the clock
// for play, from an explicit seed for tests and reproducible runs; the same seed, robots
// and settings give the same battle bit for bit on every platform (no std distributions,
// whose output differs between standard libraries).

#include <cstdint>

namespace brakmor::vm {

class Random {
 public:
  explicit Random(std::uint64_t seed);
  static Random fromClock();

  // Uniform in [0, 1) with 53 random bits.
  double next();

 private:
  std::uint64_t s_[4];
};

}  // namespace brakmor::vm
