#include "app/chronon_pacer.h"

#include <chrono>
#include <cmath>

namespace brakmor::app {

ChrononPacer::ChrononPacer(Clock clock) : clock_(std::move(clock)) {}

int ChrononPacer::sleepMilliseconds() const {
  const double left = due_ - clock_();
  return left <= 0 ? 0 : static_cast<int>(std::floor(left * 1000.0));
}

ChrononPacer::Clock ChrononPacer::steadyClock() {
  return [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
}

}  // namespace brakmor::app
