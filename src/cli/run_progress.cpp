/*
 * Shows how far a run has got and lets Ctrl+C end it. The constructor hooks the interrupt and, on
 * a terminal, starts a reporting thread; the destructor undoes both and writes the closing line.
 * Run and display meet in the RunControl, through its battle count and stop flag. One global
 * pointer names the control to stop, so only one RunProgress may live at a time.
 */
#include "cli/run_progress.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <ostream>

namespace brakmor::cli {
namespace {

std::atomic<tournament::RunControl*> interruptible{nullptr};

// A signal handler may do very little, so this one only sets an atomic flag for the run to notice.
extern "C" void stopOnInterrupt(int) {
  if (tournament::RunControl* control = interruptible.load()) control->stop.store(true);
}

std::string duration(double seconds) {
  // Rounds to the nearest second: 59.6 becomes 60 and prints as 1:00, while 3725 prints as
  // 1:02:05.
  const auto s = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  return text;
}

}  // namespace

RunProgress::RunProgress(tournament::RunControl& control, std::int64_t battles, std::ostream& out)
    : control_(control), battles_(battles), out_(out), terminal_(isatty(STDERR_FILENO) != 0) {
  // The pointer is set before the handler goes in, so no interrupt finds it null.
  interruptible = &control_;
  std::signal(SIGINT, stopOnInterrupt);
  if (terminal_)
    reporter_ = std::jthread([this](std::stop_token stop) {
      while (!stop.stop_requested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (!stop.stop_requested()) report(false);
      }
    });
}

RunProgress::~RunProgress() {
  if (reporter_.joinable()) {
    // Joining first keeps the thread from writing over the final line; the wait can last one
    // sleep, 250 ms.
    reporter_.request_stop();
    reporter_.join();
  }
  report(true);
  std::signal(SIGINT, SIG_DFL);
  interruptible = nullptr;
}

double RunProgress::seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RunProgress::report(bool last) {
  const std::int64_t done = control_.battlesDone.load();
  const double elapsed = seconds();
  const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0.0;
  char line[160];
  if (last) {
    std::snprintf(line, sizeof line, "%lld of %lld battles in %s (%.0f battles/s)%s",
                  static_cast<long long>(done), static_cast<long long>(battles_), duration(elapsed).c_str(), rate,
                  control_.stop ? ", stopped" : "");
  } else {
    // With no battle done yet the rate is 0, and the time left shows as 0:00.
    const double left = rate > 0 ? static_cast<double>(battles_ - done) / rate : 0.0;
    std::snprintf(line, sizeof line, "%lld of %lld battles, %.0f battles/s, %s left",
                  static_cast<long long>(done), static_cast<long long>(battles_), rate, duration(left).c_str());
  }
  // On a terminal the line is rewritten in place; elsewhere only the final line is written.
  if (terminal_) out_ << "\r\033[K";
  out_ << line;
  if (last) out_ << "\n";
  out_.flush();
}

}  // namespace brakmor::cli
