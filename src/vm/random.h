#pragma once
// The battle's one source of chance: uniform numbers in [0, 1). Seeded from the clock
// for play, from an explicit seed for tests and reproducible runs; the same seed, robots
// and settings give the same battle bit for bit on every platform (no std distributions,
// whose output differs between standard libraries).

#include <array>
#include <cstdint>

namespace brakmor::vm {

class Random {
 public:
  explicit Random(std::uint64_t seed);
  static Random fromClock();

  // Uniform in [0, 1) with 53 random bits.
  double next();

  // The generator as it stands, and one that goes on from there: a battle record keeps it,
  // so that any battle of a run can be played again on its own.
  using State = std::array<std::uint64_t, 4>;
  State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
  static Random fromState(const State& state);

 private:
  Random() = default;
  std::uint64_t s_[4];
};

}  // namespace brakmor::vm
