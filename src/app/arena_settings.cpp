#include "app/arena_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

namespace brakmor::app {

namespace {

constexpr double kHighestGameSpeed = 2000000000.0;
// A thousandth of the standard speed: Slowest then waits 500 s a chronon. Slower is no game.
constexpr double kLowestGameSpeed = 0.1;

// A number as the player types it: surrounding spaces, an optional sign, decimals and an
// exponent are fine; anything else, infinities and NaN included, is not a number.
std::optional<double> parseNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::string shortestText(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  // Whole numbers too large for %g's plain form are still offered as digits.
  if (std::string_view(buf).find('e') != std::string_view::npos && std::fabs(value) >= 1.0f) {
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
  }
  return buf;
}

}  // namespace

ArenaSettings::ArenaSettings(host::Preferences& preferences, host::Prompter& prompter)
    : prefs_(preferences), prompter_(prompter) {}

void ArenaSettings::applyPreferences() {
  // A factor no one could have typed (zero, negative, not a number) would stop or freeze
  // the paced modes; the standard speed replaces it. One beyond what "Set Game Speed"
  // accepts is brought within it.
  const float f = prefs_.gameSpeedFactor();
  factor_ = std::isfinite(f) && f > 0 ? std::clamp(f, static_cast<float>(100.0 / kHighestGameSpeed),
                                                   static_cast<float>(100.0 / kLowestGameSpeed))
                                      : host::kDefaultGameSpeedFactor;
  // An unknown code leaves Normal checked.
  const std::int32_t code = prefs_.speedMode();
  if (code >= 1 && code <= 7) mode_ = static_cast<SpeedMode>(code);
}

void ArenaSettings::chooseSpeedMode(SpeedMode mode) {
  mode_ = mode;
  prefs_.setSpeedMode(static_cast<std::int32_t>(mode));
}

std::string ArenaSettings::gameSpeedText() const { return shortestText(100.0f / factor_); }

void ArenaSettings::setGameSpeed() {
  std::string prompt =
      "Please type the in how fast you would like the game running (relative value). "
      "Standard = 100.";
  prompt += "\r\r";
  prompt += "Will only affect the game when Normal, Slower or Slowest is chosen.";
  for (;;) {
    const std::optional<std::string> typed = prompter_.input({prompt, "Set Speed", gameSpeedText()});
    if (!typed || typed->empty()) return;
    const std::optional<double> v = parseNumber(*typed);
    if (v && *v >= kLowestGameSpeed && *v <= kHighestGameSpeed) {
      factor_ = static_cast<float>(100.0 / *v);
      prefs_.setGameSpeedFactor(factor_);
      // The wait of the checked mode follows from the factor; the fast modes keep none.
      return;
    }
    const host::Answer again = prompter_.message(
        {"Invalid value entered. Highest allowed is 2 000 000 000. Would you like to try again?",
         "Set Speed", host::Buttons::YesNo, host::Answer::Yes, host::Icon::Question});
    if (again != host::Answer::Yes) return;
  }
}

bool ArenaSettings::soundsEnabled() const { return !(autoNoSound() && !hasWait(mode_)); }

void ArenaSettings::toggleAutoNoSound() {
  if (!autoNoSound()) {
    prefs_.setAutoNoSound(true);
    return;
  }
  std::string text = "You've selected AutoNoSound to disabeld.";
  for (const char* line : {"This is not recommended if you have a fast computer.", "",
                           "Auto no sound automacticly disables sound if you set the battlespeed to fast.",
                           "Sound will bug out if battlespeed is over 50 chronons per second",
                           "because then there will simply be too many sounds at one time.", "",
                           "Since sounds are automaticly switched off if fast is choosen",
                           "keeping the auto no sound option prevent this problem.", "",
                           "Are you sure you want to disable Auto No Sound?"}) {
    text += '\r';
    text += line;
  }
  const host::Answer sure = prompter_.message({text, "Sound problems can occur if Auto No Sound is switched off",
                                         host::Buttons::YesNo, host::Answer::No, host::Icon::Warning});
  if (sure != host::Answer::Yes) return;
  prefs_.setAutoNoSound(false);
}

const char* ArenaSettings::scoringCaption() const {
  return prefs_.legacyScoring() ? kScoringLegacyCaption : kScoringStandardCaption;
}

vm::BattleSettings ArenaSettings::battleSettings(bool unattended) const {
  vm::BattleSettings s;
  s.chrononLimit = prefs_.chrononLimit() ? 1500 : vm::kNoChrononLimit;
  s.moveAndShootAllowed = !prefs_.disallowMoveAndShoot();
  s.overloadEnforced = !prefs_.allowOverload();
  s.soundsOn = soundOn();
  s.debugInstructionDeactivated = debugDeactivated_;
  s.showMoveAndShootMessages = showMoveAndShootMessages_;
  s.unattended = unattended;
  s.repeatMode = repeatBattle_;
  s.display = mode_ != SpeedMode::NoDisplay;
  s.chrononWait = chrononWait();
  s.scoring = prefs_.legacyScoring() ? vm::ScoringRule::Legacy : vm::ScoringRule::Standard;
  return s;
}

void ArenaSettings::adoptRunRules(const vm::BattleSettings& run) {
  prefs_.setChrononLimit(run.chrononLimit != vm::kNoChrononLimit);
  prefs_.setDisallowMoveAndShoot(!run.moveAndShootAllowed);
  prefs_.setLegacyScoring(run.scoring == vm::ScoringRule::Legacy);
  setRepeatBattle(run.repeatMode);
  prefs_.setAllowOverload(!run.overloadEnforced);
}

}  // namespace brakmor::app
