#pragma once
// The progress line of a long run on the error stream (battles done, battles per second,
// time left), and Ctrl+C as "Stop Tournament".

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <thread>

#include "tournament/tournament_arena.h"

namespace brakmor::cli {

class RunProgress {
 public:
  // Reports on `out` while the run lasts; Ctrl+C stops the run between battles.
  RunProgress(tournament::RunControl& control, std::int64_t battles, std::ostream& out);
  ~RunProgress();  // the final line
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  double seconds() const;

 private:
  void report(bool last);

  tournament::RunControl& control_;
  std::int64_t battles_;
  std::ostream& out_;
  bool terminal_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::jthread reporter_;
};

}  // namespace brakmor::cli
