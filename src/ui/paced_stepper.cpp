/*
 * Each timeout either sets the timer again for the rest of the pause, or runs one step and
 * schedules the next look.
 */
#include "ui/paced_stepper.h"

namespace brakmor::ui {

PacedStepper::PacedStepper(app::ChrononPacer::Clock clock, Step step)
    : pacer_(std::move(clock)), step_(std::move(step)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { tick(); });
}

void PacedStepper::restart() {
  pacer_.cancel();
  timer_.start(0);
}

void PacedStepper::tick() {
  if (!pacer_.due()) {
    timer_.start(pacer_.sleepMilliseconds());
    return;
  }
  const std::optional<double> pause = step_();
  // With no result the timer stays unset, so the loop rests until restart or wake.
  if (!pause) return;
  if (*pause > 0) pacer_.waitFor(*pause);
  timer_.start(pacer_.sleepMilliseconds());
}

}  // namespace brakmor::ui
