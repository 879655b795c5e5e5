#include "app/chronon_pacer.h"

#include <chrono>
#include <algorithm>
#include <cmath>

namespace brakmor::app {

ChrononPacer::ChrononPacer(Clock clock) : clock_(std::move(clock)) {}

int ChrononPacer::sleepMilliseconds() const {
  // Timers wake late by a fraction of a millisecond: sleep one short, then look again
  // without sleeping until the pause is over.
  const double left = due_ - clock_();
  return left <= 0 ? 0 : std::max(0, static_cast<int>(std::floor(left * 1000.0)) - 1);
}

ChrononPacer::Clock ChrononPacer::steadyClock() {
  return [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
}

}  // namespace brakmor::app
