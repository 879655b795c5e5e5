#include "app/arena_model.h"

#include "app/startup.h"
#include "host/version.h"

namespace brakmor::app {

ArenaModel::ArenaModel(host::Prompter& prompter, host::ProgramFolder folder, std::optional<std::uint64_t> seed)
    : prompter_(prompter),
      folder_(std::move(folder)),
      preferences_(folder_),
      settings_(preferences_, prompter_),
      slots_(prompter_, folder_, [this] { resetHistory(); }),
      random_(seed ? vm::Random(*seed) : vm::Random::fromClock()),
      records_(preferences_, prompter_, folder_.battleRecords()) {
  resolutionChanged_ = startArenaWindow(preferences_, settings_).switchDisplay;
  // A first start gets the settings a player expects rather than every switch off:
  // battles end at 1500 chronons, sound plays except in the fast modes, and the code
  // editor colours the source.
  if (preferences_.created()) {
    preferences_.setChrononLimit(true);
    if (!settings_.autoNoSound()) settings_.toggleAutoNoSound();
    preferences_.setSounds(true);
    settings_.chooseSpeedMode(SpeedMode::Normal);
    preferences_.setSyntaxColoring(true);
  }
}

void ArenaModel::start(const std::vector<std::string>& arguments) {
  const auto robots = robotArguments(arguments);
  for (const auto& path : robots)
    if (!slots_.putRobot(slots_.occupiedCount() + 1, path)) break;
  slots_.nameLabelClicked(1);
}

bool ArenaModel::startBattle(vm::BattleObserver& observer, bool unattended) {
  if (running_ || runInProgress_) return false;
  auto roster = slots_.battleRoster();
  if (!roster) return false;
  battleSettings_ = settings_.battleSettings(unattended);
  resources_ = std::move(roster->resources);
  // A slot's points total is what its label shows: closing a slot moves the labels of
  // the robots after it up, and their totals with them.
  for (int k = 1; k <= kSlotCount; ++k) kept_.pointsTotal[k] = slots_.slot(k).pointsShown;
  std::vector<std::filesystem::path> files;
  for (int k = 1; k <= static_cast<int>(roster->entries.size()); ++k) files.push_back(slots_.slot(k).path);
  return beginBattle(roster->entries, files, kept_, random_, observer);
}

std::uint64_t ArenaModel::runSeed() {
  const auto half = [this] { return static_cast<std::uint64_t>(random_.next() * 4294967296.0); };
  const std::uint64_t high = half();
  return high << 32 | half();
}

bool ArenaModel::startRunBattle(std::span<const vm::RobotEntry> robots, std::span<const std::filesystem::path> files,
                                const vm::BattleSettings& rules, vm::KeptAcrossBattles& kept, vm::Random& random,
                                vm::BattleObserver& observer) {
  if (running_) return false;
  const int n = static_cast<int>(files.size());
  for (int k = 1; k <= n; ++k) {
    const auto& file = files[static_cast<std::size_t>(k - 1)];
    if (slots_.slot(k).occupied && slots_.slot(k).path == file) continue;
    if (slots_.occupiedCount() < k - 1 || !slots_.putRobot(k, file)) return false;
  }
  slots_.emptySlotsFrom(n + 1);
  for (int k = 1; k <= n; ++k) slots_.slot(k).team = robots[static_cast<std::size_t>(k - 1)].team;
  auto roster = slots_.battleRoster();
  if (!roster) return false;
  resources_ = std::move(roster->resources);
  battleSettings_ = rules;
  const vm::BattleSettings menus = settings_.battleSettings(true);
  battleSettings_.display = menus.display;
  battleSettings_.soundsOn = menus.soundsOn;
  battleSettings_.chrononWait = menus.chrononWait;
  battleSettings_.debugInstructionDeactivated = menus.debugInstructionDeactivated;
  return beginBattle(robots, files, kept, random, observer);
}

bool ArenaModel::beginBattle(std::span<const vm::RobotEntry> entries, std::span<const std::filesystem::path> files,
                             vm::KeptAcrossBattles& kept, vm::Random& random, vm::BattleObserver& observer) {
  gotoInstNr_ = 0;
  battleKept_ = &kept;
  battle_.reset();  // the last battle's observer may be gone
  // A battle shown is recorded as it plays, before its set-up draws the random numbers.
  vm::BattleObserver* shown = &observer;
  if (battleSettings_.display)
    shown = &records_.record({entries, files, battleSettings_, kept, random}, observer);
  else
    records_.skip();
  battle_ = std::make_unique<arena::Battle>(entries, battleSettings_, kept, random, *shown);
  running_ = true;
  over_ = false;
  haltPressed_ = false;
  paused_ = false;
  slots_.setLocked(true);
  return true;
}

bool ArenaModel::stepBattle() {
  if (!running_ || over_) return false;
  if (paused_) return true;  // frozen between chronons: nothing runs until Resume
  if (battleSettings_.display) battle_->followMenus(settings_.chrononWait(), settings_.soundOn());
  const vm::TurnEnd turnEnd = battle_->runChronon();
  switch (turnEnd) {
    case vm::TurnEnd::Continue: end_ = arena::BattleEnd::ChrononLimit; break;
    case vm::TurnEnd::StopBattle: end_ = arena::BattleEnd::Stopped; break;
    case vm::TurnEnd::AbandonBattle: end_ = arena::BattleEnd::Abandoned; break;
  }
  over_ = end_ != arena::BattleEnd::ChrononLimit || battle_->finished();
  return !over_;
}

arena::BattleResult ArenaModel::finishBattle() {
  const arena::BattleResult result = battle_->finish(end_);
  records_.battleEnded();
  running_ = false;
  paused_ = false;
  slots_.setLocked(false);

  const bool abandoned = result.end == arena::BattleEnd::Abandoned;
  if (abandoned) {
    slots_.nameLabelClicked(result.editorRobot);
    gotoInstNr_ = result.gotoInstNr;
  }
  // The player's answer to a move-and-shoot report outlives the battle.
  if (battleSettings_.showMoveAndShootMessages && !battle_->state().showMoveAndShootMessages)
    settings_.setShowMoveAndShootMessages(false);
  // The labels keep what the battle last showed: the robots' final energy and damage. An
  // abandoned battle scores nothing, so its result holds no figures: they come from the robots.
  for (int k = 1; k <= result.robotCount; ++k) {
    const vm::RobotState& robot = battle_->state().robot(k);
    slots_.slot(k).energyShown = abandoned ? robot.energy : result.robots[k].energy;
    slots_.slot(k).damageShown = abandoned ? robot.damage : result.robots[k].damage;
  }
  showTotals();
  // A run's kept values live with the run, which may end before the next battle here.
  battleKept_ = &kept_;
  return result;
}

std::optional<arena::BattleResult> ArenaModel::battle(vm::BattleObserver& observer, bool unattended) {
  if (running_) {
    halt();
    return std::nullopt;
  }
  if (!startBattle(observer, unattended)) return std::nullopt;
  while (stepBattle()) {
  }
  return finishBattle();
}

void ArenaModel::chooseColour() {
  if (!menusEnabled()) return;
  // Cancelling keeps the colour there was.
  if (const auto colour = prompter_.chooseColour(backgroundColour())) preferences_.setBackgroundColour(*colour);
}

void ArenaModel::about() {
  std::string text = "Version ";
  text += host::kVersion;
  text += "\r\rA programming game: robots written in a small stack language fight in the arena.";
  text += "\rBuilt by the Brakmor 5 team.";
  prompter_.message({text, "Brakmor 5 for Windows.", host::Buttons::Ok, host::Answer::Ok, host::Icon::Information});
}

void ArenaModel::knownBugs() {
  prompter_.message({"No known bugs. If a robot finds one, the Bug Alert says where.", "Know Bugs",
                     host::Buttons::Ok, host::Answer::Ok, host::Icon::Information});
}

void ArenaModel::halt() {
  if (!running_) return;
  battle_->halt();
  haltPressed_ = true;
  paused_ = false;  // a paused battle halted goes on to its end at once
}

void ArenaModel::setDebugDeactivated(bool on) {
  settings_.setDebugDeactivated(on);
  battleSettings_.debugInstructionDeactivated = on;
  if (running_) battle_->setDebugInstructionDeactivated(on);
}

void ArenaModel::useDebugger() {
  if (!slots_.hasSelectedRobot()) {
    endDebugging();
    return;
  }
  const int selected = slots_.selectedRobot();
  if (kept_.debugRobot == selected) {
    endDebugging();
    return;
  }
  kept_.debugRobot = selected;
  if (settings_.speedMode() == SpeedMode::NoDisplay) settings_.chooseSpeedMode(SpeedMode::Normal);
}

void ArenaModel::resetHistory() {
  if (!menusEnabled()) return;
  kept_.resetHistory();
  showTotals();
}

void ArenaModel::showTotals() {
  for (int k = 1; k <= kSlotCount; ++k) slots_.slot(k).pointsShown = battleKept_->pointsTotal[k];
}

std::optional<HistoryView> ArenaModel::showHistory() {
  if (!menusEnabled()) return std::nullopt;
  if (!slots_.slot(1).occupied) {
    prompter_.message(noRobotLoadedMessage());
    return std::nullopt;
  }
  std::array<std::string, vm::kMaxRobots + 1> names{};
  std::array<bool, vm::kMaxRobots + 1> occupied{};
  for (int k = 1; k <= kSlotCount; ++k) {
    occupied[k] = slots_.slot(k).occupied;
    names[k] = slots_.nameLabel(k);
  }
  return historyView(kept_, names, occupied);
}

}  // namespace brakmor::app
