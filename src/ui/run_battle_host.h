#pragma once
// Plays the battles of a tournament or test run in the arena window. The run's thread hands
// each battle over to the window's thread, which steps it from its event loop like any other
// battle, and waits until the window says it has ended. In No Display mode, and once the
// window has let go of the run, the battles are played on the run's thread without a display.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "tournament/tournament_arena.h"

namespace brakmor::ui {

// A battle waiting to be played by the window; valid until the window calls ended().
struct RunBattle {
  std::span<const vm::RobotEntry> robots;
  const vm::BattleSettings* rules;
  vm::KeptAcrossBattles* kept;
  vm::Random* random;
};

class RunBattleHost final : public tournament::BattleHost {
 public:
  // `show` starts a battle on `context`'s thread; the window calls ended() when it is over.
  // Battles played here unseen stand still while `control` holds the run.
  RunBattleHost(QObject* context, tournament::RunControl& control, std::function<void(const RunBattle&)> show);

  // Whether the next battles are shown (the speed mode is not No Display).
  void setDisplayed(bool displayed) { displayed_ = displayed; }
  // The window's side: the battle handed over has ended and been recorded.
  void ended();
  // The window's side: the battle handed over cannot be shown (a robot file could not be
  // read again). The run's thread plays it unseen, so the window never waits a battle long.
  void notShown();
  // The window closes: a battle handed over and not yet started is played without it, and
  // no more are handed over.
  void release();

  // The run's side.
  void play(std::span<const vm::RobotEntry> robots, const vm::BattleSettings& settings, vm::KeptAcrossBattles& kept,
            vm::Random& random) override;

 private:
  QObject* context_;
  std::function<void(const RunBattle&)> show_;
  tournament::HoldBetweenChronons hold_;
  std::atomic<bool> displayed_{true};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool waiting_ = false;   // a battle is with the window
  bool declined_ = false;  // the window handed it back unplayed
  bool released_ = false;
};

}  // namespace brakmor::ui
