#pragma once
// The arena window's battle menus without widgets: the speed mode and the game-speed factor
// with the pacing wait they give, "Set Game Speed", the sound switches, and what a battle
// takes from the menus. The stored switches live in the preference file alone (the menus
// read and write them there); kept here are the values with rules of their own and the
// ones kept for the run only.

#include <string>

#include "app/speed_settings.h"
#include "host/preferences.h"
#include "host/prompter.h"
#include "vm/battle_settings.h"

namespace brakmor::app {

inline constexpr const char* kScoringStandardCaption = "Scoring: Standard";
inline constexpr const char* kScoringLegacyCaption = "Scoring: Legacy (4.5.2)";

class ArenaSettings {
 public:
  // Starts in the menus' designed state (Normal, factor 1, "Deactivate the \"Debug\" inst"
  // and "Show Move + shoot messages" checked); applyPreferences() then reads the file.
  ArenaSettings(host::Preferences& preferences, host::Prompter& prompter);

  // Start-up: the stored speed mode and game-speed factor, made usable. Nothing is written
  // back.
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
  bool soundsChecked() const { return prefs_.sounds(); }
  void setSounds(bool on) { prefs_.setSounds(on); }
  bool autoNoSound() const { return prefs_.autoNoSound(); }
  // The "Auto No Sound" menu item: checking is immediate, unchecking asks first.
  void toggleAutoNoSound();
  // Whether the "Sounds" item can be clicked.
  bool soundsEnabled() const;
  // What a battle hears: "Sounds", silenced by Auto No Sound in the fast modes.
  bool soundOn() const { return soundsChecked() && soundsEnabled(); }

  const char* scoringCaption() const;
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

  // The stored code and factor as the menus use them: an unknown code is Normal, and a
  // factor out of range is brought within it.
  SpeedMode mode_ = SpeedMode::Normal;
  float factor_ = host::kDefaultGameSpeedFactor;
  bool repeatBattle_ = false;
  bool showMoveAndShootMessages_ = true;
  bool debugDeactivated_ = true;
};

}  // namespace brakmor::app
