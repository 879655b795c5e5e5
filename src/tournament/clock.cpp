/*
 * Supplies the time of day and the date line, and does the arithmetic on run times. Both readings
 * of the system clock first look for a fixed time in the environment and fall back to the real
 * clock without one. The two minute helpers hold no state and work on values the caller has kept.
 */
#include "tournament/clock.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

namespace brakmor::tournament {
namespace {

// SOURCE_DATE_EPOCH, the reproducible-builds convention, holds the clock still at that
// second, so that a run's results file comes out the same byte for byte each time.
std::optional<std::time_t> fixedTime() {
  // Looked up at each call, so a change to the environment takes effect at the next reading.
  const char* value = std::getenv("SOURCE_DATE_EPOCH");
  if (!value) return std::nullopt;
  const std::string_view text(value);
  long long seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // A value that is not wholly a number counts as unset, so the clock runs on normally.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return static_cast<std::time_t>(seconds);
}

class SystemClock final : public Clock {
 public:
  double secondsSinceMidnight() override {
    if (const auto fixed = fixedTime()) {
      std::tm local{};
      // Local time depends on the time zone, so a fixed second gives the same text only under the
      // same zone.
      localtime_r(&*fixed, &local);
      return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The broken-down time holds whole seconds only; the part beyond t is added back from the same
    // reading, so the two cannot disagree.
    const double fraction =
        std::chrono::duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  }

  std::string dateAndTime() override {
    const std::time_t t = fixedTime().value_or(std::time(nullptr));
    std::tm local{};
    localtime_r(&t, &local);
    char date[64] = {}, time[64] = {};
    // The %x and %X forms follow the C locale in force.
    std::strftime(date, sizeof date, "%x", &local);
    std::strftime(time, sizeof time, "%X", &local);
    std::string line = date;
    line += ", ";
    line += time;
    return line;
  }
};

}  // namespace

Clock& systemClock() {
  // Built on first use and shared by later callers, so the returned reference stays good until the
  // program exits.
  static SystemClock clock;
  return clock;
}

float minutesBetween(double startSeconds, double endSeconds) {
  double seconds = endSeconds - startSeconds;
  // From 23:59 (86340) to 00:02 (120) gives -86220, and adding 86400 makes 180 seconds, or 3.0
  // minutes. Only one midnight can be made up for, so a run of over a day loses its whole days.
  if (seconds < 0) seconds += 24.0 * 3600.0;
  return std::round(static_cast<float>(seconds / 60.0) * 10.0f) / 10.0f;
}

float addMinutes(float minutes, double earlierMinutes) {
  // Summed and rounded in double, then narrowed: 2.3 and 1.47 give 3.8.
  return static_cast<float>(std::round((minutes + earlierMinutes) * 10.0) / 10.0);
}

}  // namespace brakmor::tournament
