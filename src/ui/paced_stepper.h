#pragma once
// The paced loop of a window that shows a battle chronon by chronon (the arena's battle, a
// record's replay): a single-shot timer runs one step once the pause after the last one is
// over, and the player's input is handled in between, so the window never waits inside an
// event.

#include <QTimer>
#include <functional>
#include <optional>

#include "app/chronon_pacer.h"

namespace brakmor::ui {

class PacedStepper {
 public:
  // One step: the seconds to pause after it (none when 0 or less), or nothing when the loop
  // ends here.
  using Step = std::function<std::optional<double>()>;

  PacedStepper(app::ChrononPacer::Clock clock, Step step);

  // The next step at once, any pause ended: start, resume, halt.
  void restart();
  // Look again now; the step still waits for the pause to end.
  void wake() { timer_.start(0); }
  void stop() { timer_.stop(); }
  bool active() const { return timer_.isActive(); }

 private:
  void tick();

  QTimer timer_;
  app::ChrononPacer pacer_;
  Step step_;
};

}  // namespace brakmor::ui
