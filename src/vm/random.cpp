/*
 * Keeps four 64-bit words of state, filled in full by either way of building a generator and
 * stepped once by each next(), so equal states yield equal sequences.
 */
#include "vm/random.h"

#include <chrono>

namespace brakmor::vm {
namespace {

std::uint64_t splitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(std::uint64_t seed) {
  // xoshiro256** state filled from splitmix64, as its authors recommend.
  for (auto& s : s_) s = splitMix64(seed);
}

Random Random::fromClock() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return Random(static_cast<std::uint64_t>(now));
}

Random Random::fromState(const State& state) {
  Random r;
  for (std::size_t i = 0; i < 4; ++i) r.s_[i] = state[i];
  return r;
}

double Random::next() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  // The top 53 bits form an integer a double holds exactly, so the largest result is 1 - 2^-53 and
  // scaling cannot round up to 1.
  return static_cast<double>(result >> 11) * 0x1.0p-53;
}

}  // namespace brakmor::vm
