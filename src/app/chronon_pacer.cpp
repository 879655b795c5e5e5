#include "app/chronon_pacer.h"

#include <chrono>
#include <algorithm>
#include <cmath>

namespace brakmor::app {

ChrononPacer::ChrononPacer(Clock clock) : clock_(std::move(clock)) {}

int ChrononPacer::sleepMilliseconds() const {
  // Timers wake late by a fraction of a millisecond: sleep one short, then look again
  // without sleeping until the pause is over.
  // At most a minute at a time, so that any wait fits the timer's milliseconds.
  const double left = std::min(due_ - clock_(), 60.0);
  return left <= 0 ? 0 : std::max(0, static_cast<int>(std::floor(left * 1000.0)) - 1);
}

ChrononPacer::Clock ChrononPacer::steadyClock() {
  return [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
}

}  // namespace brakmor::app
