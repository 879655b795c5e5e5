#include "ui/run_battle_host.h"

#include "arena/battle.h"

namespace brakmor::ui {

namespace {

// Plays a run's battle to its end without display or sound, recording it in `kept`.
void playUnseen(std::span<const vm::RobotEntry> robots, vm::BattleSettings settings, vm::KeptAcrossBattles& kept,
                vm::Random& random, vm::BattleObserver& observer) {
  settings.display = false;
  settings.soundsOn = false;
  arena::playBattle(robots, settings, kept, random, observer);
}

}  // namespace

RunBattleHost::RunBattleHost(QObject* context, tournament::RunControl& control,
                             std::function<void(const RunBattle&)> show)
    : context_(context), show_(std::move(show)), hold_(control) {}

void RunBattleHost::play(std::span<const vm::RobotEntry> robots, const vm::BattleSettings& settings,
                         vm::KeptAcrossBattles& kept, vm::Random& random) {
  std::unique_lock lock(mutex_);
  if (!displayed_ || released_) {
    lock.unlock();
    playUnseen(robots, settings, kept, random, hold_);
    return;
  }
  waiting_ = true;
  const RunBattle battle{robots, &settings, &kept, &random};
  // The run's thread waits below, so the battle's robots and values stay put meanwhile.
  // release() runs on the window's thread too, so it cannot come between the check and show.
  QMetaObject::invokeMethod(context_, [this, battle] {
    {
      const std::lock_guard check(mutex_);
      if (released_) return;
    }
    show_(battle);
  }, Qt::QueuedConnection);
  changed_.wait(lock, [this] { return !waiting_ || released_; });
  if (waiting_ || declined_) {
    // Released before the window played it, or handed back: played here, unseen.
    waiting_ = false;
    declined_ = false;
    lock.unlock();
    playUnseen(robots, settings, kept, random, hold_);
  }
}

void RunBattleHost::ended() {
  {
    const std::lock_guard lock(mutex_);
    waiting_ = false;
  }
  changed_.notify_all();
}

void RunBattleHost::notShown() {
  {
    const std::lock_guard lock(mutex_);
    declined_ = true;
    waiting_ = false;
  }
  changed_.notify_all();
}

void RunBattleHost::release() {
  {
    const std::lock_guard lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

}  // namespace brakmor::ui
