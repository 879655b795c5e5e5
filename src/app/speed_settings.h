#pragma once
// The arena window's battle menus without widgets: the seven speed modes, the game-speed
// factor and the pacing wait it gives, "Set Game Speed", the sound switches and the other
// check marks a battle reads. Every change that has a place in the preference file is
// written there at once.

#include <array>
#include <optional>
#include <string>

#include "host/preferences.h"
#include "host/prompter.h"
#include "vm/battle_settings.h"

namespace brakmor::app {

// The codes are the ones stored in the preference file.
enum class SpeedMode {
  Slowest = 1,
  Slower = 2,
  Slow = 3,
  Normal = 4,
  Fast = 5,
  AutoRedrawFast = 6,
  NoDisplay = 7,
};

inline constexpr std::array kSpeedModes{SpeedMode::Slowest, SpeedMode::Slower,
                                        SpeedMode::Slow,    SpeedMode::Normal,
                                        SpeedMode::Fast,    SpeedMode::AutoRedrawFast,
                                        SpeedMode::NoDisplay};

const char* speedModeCaption(SpeedMode mode);
// The modes that pace the battle with a wait after every chronon.
bool hasWait(SpeedMode mode);
// Seconds to wait after each chronon at game-speed factor f, or vm::kNoWait.
float chrononWait(SpeedMode mode, float factor);
// The arena's keys "1" to "7" on the main keyboard.
std::optional<SpeedMode> speedModeForKey(char key);

inline constexpr const char* kScoringStandardCaption = "Scoring: Standard";
inline constexpr const char* kScoringLegacyCaption = "Scoring: Legacy (4.5.2)";

class ArenaSettings {
 public:
  // Starts in the menus' designed state (Normal, factor 1, "Deactivate the \"Debug\" inst"
  // and "Show Move + shoot messages" checked); applyPreferences() then reads the file.
  ArenaSettings(host::Preferences& preferences, host::Prompter& prompter);

  // Start-up: the menu preferences in the order the arena window applies them. Nothing is
  // written back.
  void applyPreferences();

  // Speed menu.
  SpeedMode speedMode() const { return mode_; }
  bool isChecked(SpeedMode mode) const { return mode_ == mode; }
  void chooseSpeedMode(SpeedMode mode);
  float gameSpeedFactor() const { return factor_; }
  float chrononWait() const { return app::chrononWait(mode_, factor_); }
  // "Set Game Speed": asks for a relative speed until it is valid, cancelled or given up.
  void setGameSpeed();
  // The value the "Set Game Speed" box offers: 100 divided by the factor.
  std::string gameSpeedText() const;

  // Sound.
  bool soundsChecked() const { return sounds_; }
  void setSounds(bool on);
  bool autoNoSound() const { return autoNoSound_; }
  // The "Auto No Sound" menu item: checking is immediate, unchecking asks first.
  void toggleAutoNoSound();
  // Whether the "Sounds" item can be clicked.
  bool soundsEnabled() const;
  // What a battle hears: "Sounds", silenced by Auto No Sound in the fast modes.
  bool soundOn() const { return sounds_ && soundsEnabled(); }

  // Other battle menus.
  bool chrononLimit() const { return chrononLimit_; }  // "1500 Chronors Limit"
  void setChrononLimit(bool on);
  bool disallowMoveAndShoot() const { return disallowMoveAndShoot_; }
  void setDisallowMoveAndShoot(bool on);
  bool allowOverload() const { return allowOverload_; }  // "Allow less than -200 Energy"
  void setAllowOverload(bool on);
  bool legacyScoring() const { return legacyScoring_; }
  void setLegacyScoring(bool on);
  const char* scoringCaption() const;
  bool autoChangeResolution() const { return autoChangeResolution_; }
  void setAutoChangeResolution(bool on);
  // Kept for the run only.
  bool repeatBattle() const { return repeatBattle_; }
  void setRepeatBattle(bool on) { repeatBattle_ = on; }
  bool showMoveAndShootMessages() const { return showMoveAndShootMessages_; }
  void setShowMoveAndShootMessages(bool on) { showMoveAndShootMessages_ = on; }
  bool debugDeactivated() const { return debugDeactivated_; }  // "Deactivate the \"Debug\" inst"
  void setDebugDeactivated(bool on) { debugDeactivated_ = on; }

  // What a battle started now takes from the menus.
  vm::BattleSettings battleSettings(bool unattended = false) const;
  // A tournament or test run switches the menus to the rules it plays under, so that they
  // are saved in the preferences and stay in force after the run.
  void adoptRunRules(const vm::BattleSettings& run);

 private:
  host::Preferences& prefs_;
  host::Prompter& prompter_;

  SpeedMode mode_ = SpeedMode::Normal;
  float factor_ = host::kDefaultGameSpeedFactor;
  bool sounds_ = false;
  bool autoNoSound_ = false;
  bool chrononLimit_ = false;
  bool disallowMoveAndShoot_ = false;
  bool allowOverload_ = false;
  bool legacyScoring_ = false;
  bool autoChangeResolution_ = false;
  bool repeatBattle_ = false;
  bool showMoveAndShootMessages_ = true;
  bool debugDeactivated_ = true;
};

}  // namespace brakmor::app
