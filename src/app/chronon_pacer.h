#pragma once
// The pause after a displayed chronon, measured on a monotonic clock. A window's timer asks
// how long to sleep and wakes until the pause is over, handling the player's input in
// between; a timer alone would round every pause to whole milliseconds (1/70 s is 14.29).

#include <functional>

namespace brakmor::app {

class ChrononPacer {
 public:
  using Clock = std::function<double()>;  // seconds, monotonic

  explicit ChrononPacer(Clock clock = steadyClock());

  // A chronon has ended; the next may start `seconds` from now.
  void waitFor(double seconds) { due_ = clock_() + seconds; }
  // Halt ends the wait at once.
  void cancel() { due_ = 0; }
  bool due() const { return clock_() >= due_; }
  // Whole milliseconds the timer may sleep before asking again: one less than are left,
  // 0 once less than two are left.
  int sleepMilliseconds() const;

  static Clock steadyClock();

 private:
  Clock clock_;
  double due_ = 0;
};

}  // namespace brakmor::app
