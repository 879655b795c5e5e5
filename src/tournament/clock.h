#pragma once
// The time of day and the date line of results files. The system clock for play; tests
// give a fixed one so that result files come out the same every run.

#include <string>

namespace brakmor::tournament {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since midnight, local time.
  virtual double secondsSinceMidnight() = 0;
  // The date in the short date format, ", ", and the time in the long time format.
  virtual std::string dateAndTime() = 0;
};

// The machine's clock; held still at SOURCE_DATE_EPOCH (seconds since 1970) when set.
Clock& systemClock();

// Minutes between two times of day, rounded to one decimal as a single-precision value.
// A run that passes midnight counts the time of day from 0 again.
float minutesBetween(double startSeconds, double endSeconds);
// A run's minutes with those its shards took elsewhere, to one decimal as the footer shows.
float addMinutes(float minutes, double earlierMinutes);

}  // namespace brakmor::tournament
