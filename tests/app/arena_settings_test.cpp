/*
 * Runs the arena's settings and the start-up code against a preferences file in a temporary
 * folder, with a prompter that hands out queued replies and records each box shown. Replies must
 * be queued before the call that asks for them. A change is then checked in up to three places:
 * the live settings, the battle settings built from them, and the stored bytes or a second reader
 * of the same folder. A typed speed becomes the factor 100 / speed, which scales the wait of the
 * paced modes. Some tests write the file's bytes first, to see how stored values are taken up.
 */
#include "app/arena_settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <vector>

#include "app/chronon_pacer.h"
#include "app/startup.h"
#include "host/temp_program_folder.h"
#include "support/scripted_prompter.h"

namespace brakmor::app {
namespace {

using Bytes = std::vector<unsigned char>;
using test::bytesAt;
using test::putAt;

// Compared character for character with the recorded prompt, so the carriage returns that break
// the lines belong to the expected text.
constexpr const char* kSpeedPrompt =
    "Please type the in how fast you would like the game running (relative value). Standard = 100."
    "\r\rWill only affect the game when Normal, Slower or Slowest is chosen.";
constexpr const char* kInvalidSpeed =
    "Invalid value entered. Highest allowed is 2 000 000 000. Would you like to try again?";

// The arena's settings over a fresh program folder, as start-up leaves them.
struct Arena {
  // Members are built in the order they are declared: the preferences need the folder, and the
  // settings need the preferences and the prompter. Reordering them would hand a constructor
  // something that does not exist yet.
  test::TempProgramFolder tmp;
  std::unique_ptr<host::Preferences> prefs = std::make_unique<host::Preferences>(tmp.folder());
  test::ScriptedPrompter prompter;
  ArenaSettings settings{*prefs, prompter};
  // Takes up the preferences at once, so a test starts with the Normal mode checked and a factor
  // of 1 without having to call this itself.
  Arena() { settings.applyPreferences(); }
  // What the next run would read.
  host::Preferences reopened() const { return host::Preferences(tmp.folder()); }
};

TEST(SpeedModes, EachModeChecksAloneStoresItsCodeAndSetsTheWait) {
  struct Case {
    SpeedMode mode;
    int key;
    // Zero is a marker for this table. The value expected from the settings in that case is
    // vm::kNoWait, compared exactly further down.
    double wait;  // seconds at the standard speed; 0 for no wait
  };
  const Case cases[] = {
      {SpeedMode::Slowest, '1', 0.5},        {SpeedMode::Slower, '2', 1.0 / 12},
      {SpeedMode::Slow, '3', 1.0 / 30},      {SpeedMode::Normal, '4', 1.0 / 70},
      {SpeedMode::Fast, '5', 0},             {SpeedMode::AutoRedrawFast, '7', 0},
      {SpeedMode::NoDisplay, '6', 0},
  };
  Arena a;
  for (const Case& c : cases) {
    SCOPED_TRACE(speedModeCaption(c.mode));
    a.settings.chooseSpeedMode(c.mode);
    int checked = 0;
    // The modes behave as one group: counting the checks over all of them shows that choosing a
    // mode also unchecked the one chosen in the previous round, since the same arena is used
    // throughout.
    for (SpeedMode m : kSpeedModes) checked += a.settings.isChecked(m) ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(a.settings.isChecked(c.mode));
    EXPECT_EQ(speedModeForKey(static_cast<char>(c.key)), c.mode);
    EXPECT_EQ(a.prefs->speedMode(), static_cast<int>(c.mode));
    // The code is stored at offset 11000 as four bytes, lowest first, so a small code fills the
    // first byte and leaves the other three zero.
    EXPECT_EQ(bytesAt(a.tmp.prefsBytes(), 11000, 4),
              (Bytes{static_cast<unsigned char>(c.mode), 0, 0, 0}));

    const vm::BattleSettings battle = a.settings.battleSettings();
    EXPECT_EQ(battle.display, c.mode != SpeedMode::NoDisplay);
    if (c.wait == 0) {
      EXPECT_EQ(a.settings.chrononWait(), vm::kNoWait);
      EXPECT_EQ(battle.chrononWait, vm::kNoWait);
    } else {
      // The expected wait is a double, while waits are handled as floats here. Rounding 1/12 to a
      // float moves it by less than 4e-9, so 1e-8 allows for that and for nothing larger.
      EXPECT_NEAR(a.settings.chrononWait(), c.wait, 1e-8);
      EXPECT_EQ(battle.chrononWait, a.settings.chrononWait());
    }
  }
  // '0' and '8' lie just outside the keys '1' to '7', so they show that both ends of the range are
  // checked.
  EXPECT_EQ(speedModeForKey('8'), std::nullopt);
  EXPECT_EQ(speedModeForKey('0'), std::nullopt);
}

TEST(SpeedModes, GameSpeed200HalvesEveryWait) {
  Arena a;
  std::vector<float> standard;
  // Taken while the factor is still 1. Reading these after the speed change would give waits that
  // are already halved and make the comparison below meaningless.
  for (SpeedMode m : kSpeedModes) standard.push_back(chrononWait(m, a.settings.gameSpeedFactor()));

  a.settings.chooseSpeedMode(SpeedMode::Slow);
  a.prompter.typed.push_back("200");
  a.settings.setGameSpeed();
  EXPECT_EQ(a.settings.gameSpeedFactor(), 0.5f);
  // Index 2 is Slow, so 1/30 s becomes 1/60 s without choosing the mode again. Halving a float of
  // this size is exact, which is why plain equality works.
  EXPECT_EQ(a.settings.chrononWait(), standard[2] / 2);  // the checked mode follows at once

  for (std::size_t i = 0; i < kSpeedModes.size(); ++i) {
    SCOPED_TRACE(speedModeCaption(kSpeedModes[i]));
    a.settings.chooseSpeedMode(kSpeedModes[i]);
    // Modes without a wait keep vm::kNoWait whatever the factor; it is a marker and must not be
    // scaled.
    const float expected = hasWait(kSpeedModes[i]) ? standard[i] / 2 : vm::kNoWait;
    EXPECT_EQ(a.settings.chrononWait(), expected);
    EXPECT_EQ(a.settings.battleSettings().chrononWait, expected);
  }
}

TEST(SetGameSpeed, AsksWithTheExactBoxAndStoresTheFactor) {
  Arena a;
  a.prompter.typed.push_back("200");
  a.settings.setGameSpeed();
  // Stops the test here if no box was shown, because the next lines index the first entry.
  ASSERT_EQ(a.prompter.inputs.size(), 1u);
  EXPECT_EQ(a.prompter.inputs[0].prompt, kSpeedPrompt);
  EXPECT_EQ(a.prompter.inputs[0].title, "Set Speed");
  EXPECT_EQ(a.prompter.inputs[0].defaultValue, "100");
  EXPECT_TRUE(a.prompter.messages.empty());
  // Speed 200 gives the factor 100 / 200 = 0.5, whose float bits are 0x3F000000; stored lowest
  // byte first, that ends in 0x3F.
  EXPECT_EQ(bytesAt(a.tmp.prefsBytes(), 12500, 4), (Bytes{0x00, 0x00, 0x00, 0x3F}));
  EXPECT_EQ(a.reopened().gameSpeedFactor(), 0.5f);

  // The next box offers the speed now in force.
  a.prompter.typed.push_back(std::nullopt);
  // An empty optional stands for Cancel. The box is still recorded with its default, 100 / 0.5 =
  // 200, and the speed stays as it was.
  a.settings.setGameSpeed();
  EXPECT_EQ(a.prompter.inputs[1].defaultValue, "200");
}

TEST(SetGameSpeed, AcceptsEveryPositiveNumberUpToTheHighest) {
  // Each factor is 100 divided by the typed speed, so 0.5 gives 200 and 400 gives 0.25, with the
  // blanks around it ignored. The speed 3 gives 33.33..., which a float cannot hold exactly, yet
  // it must be offered again as "3" and not as a nearby fraction. The last row is the highest
  // speed accepted.
  const struct {
    const char* typed;
    float factor;
    const char* offeredNext;
  } cases[] = {
      {"100", 1.0f, "100"},
      {"50", 2.0f, "50"},
      {"0.5", 200.0f, "0.5"},
      {" 400 ", 0.25f, "400"},
      {"3", static_cast<float>(100.0 / 3), "3"},
      {"2000000000", static_cast<float>(100.0 / 2000000000.0), "2000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Arena a;
    a.prompter.typed.push_back(c.typed);
    a.settings.setGameSpeed();
    EXPECT_EQ(a.settings.gameSpeedFactor(), c.factor);
    EXPECT_EQ(a.reopened().gameSpeedFactor(), c.factor);
    EXPECT_EQ(a.settings.gameSpeedText(), c.offeredNext);
    EXPECT_TRUE(a.prompter.messages.empty());
  }
}

TEST(SetGameSpeed, RefusesAnythingElseAndNoGivesUp) {
  // These cover zero and negative speeds, text that is no number or has letters after one, and
  // values over the limit, the closest being one above it. "inf" and "nan" are listed because
  // common number parsers accept them. A single blank counts as a bad entry, unlike the empty text
  // that a later test treats as giving up.
  for (const char* typed : {"0", "-5", "-0.1", "abc", "12abc", "2000000001", "1e10", "inf", "nan", " "}) {
    SCOPED_TRACE(typed);
    Arena a;
    a.prompter.typed.push_back(typed);
    a.prompter.answers.push_back(host::Answer::No);
    a.settings.setGameSpeed();
    ASSERT_EQ(a.prompter.messages.size(), 1u);
    EXPECT_EQ(a.prompter.messages[0].text, kInvalidSpeed);
    EXPECT_EQ(a.prompter.messages[0].buttons, host::Buttons::YesNo);
    EXPECT_EQ(a.prompter.inputs.size(), 1u);
    EXPECT_EQ(a.settings.gameSpeedFactor(), 1.0f);
    EXPECT_EQ(a.tmp.prefsBytes().size(), 0u);  // nothing written
  }
}

TEST(SetGameSpeed, YesAsksAgainUntilTheValueIsGood) {
  Arena a;
  // Three entries need two answers: "abc" and "0" are each refused and answered with Yes, then
  // "50" is accepted and gives the factor 100 / 50 = 2.
  a.prompter.typed = {"abc", "0", "50"};
  a.prompter.answers = {host::Answer::Yes, host::Answer::Yes};
  a.settings.setGameSpeed();
  EXPECT_EQ(a.prompter.inputs.size(), 3u);
  EXPECT_EQ(a.prompter.messages.size(), 2u);
  // The third box still offers 100, since a refused entry does not become the next default.
  EXPECT_EQ(a.prompter.inputs[2].defaultValue, "100");
  EXPECT_EQ(a.settings.gameSpeedFactor(), 2.0f);
}

TEST(SetGameSpeed, EmptyOrCancelChangesNothing) {
  // Empty text and no text at all are separate values in the prompter's reply, but both must end
  // the dialog without a complaint and without writing the file.
  for (std::optional<std::string> typed : {std::optional<std::string>(""), std::optional<std::string>()}) {
    SCOPED_TRACE(typed ? "empty" : "cancel");
    Arena a;
    a.prompter.typed.push_back(typed);
    a.settings.setGameSpeed();
    EXPECT_TRUE(a.prompter.messages.empty());
    EXPECT_EQ(a.settings.gameSpeedFactor(), 1.0f);
    EXPECT_EQ(a.tmp.prefsBytes().size(), 0u);
  }
}

TEST(AutoNoSound, SilencesTheFastModesAndDisablesSounds) {
  Arena a;
  // Sounds must be checked first; otherwise the modes below would be silent anyway and the test
  // would prove nothing about the option.
  a.settings.setSounds(true);
  a.settings.toggleAutoNoSound();  // checking asks nothing
  EXPECT_TRUE(a.prompter.messages.empty());
  EXPECT_TRUE(a.settings.autoNoSound());
  EXPECT_TRUE(a.reopened().autoNoSound());

  for (SpeedMode m : kSpeedModes) {
    SCOPED_TRACE(speedModeCaption(m));
    a.settings.chooseSpeedMode(m);
    // hasWait separates the two groups: the paced modes allow sound and the others silence it. The
    // answer must change with each mode chosen, in both directions.
    EXPECT_EQ(a.settings.soundsEnabled(), hasWait(m));
    EXPECT_EQ(a.settings.soundOn(), hasWait(m));
    EXPECT_EQ(a.settings.battleSettings().soundsOn, hasWait(m));
    EXPECT_TRUE(a.settings.soundsChecked());  // the check mark stays for when sound returns
  }

  // Back to a slow mode with "Sounds" unchecked: enabled, but still silent.
  a.settings.chooseSpeedMode(SpeedMode::Fast);
  // Unchecked while the mode has sounds disabled, so this shows that the choice is remembered and
  // takes effect once a paced mode enables them again.
  a.settings.setSounds(false);
  a.settings.chooseSpeedMode(SpeedMode::Slow);
  EXPECT_TRUE(a.settings.soundsEnabled());
  EXPECT_FALSE(a.settings.soundOn());
}

TEST(AutoNoSound, WithoutItTheFastModesKeepSound) {
  Arena a;
  a.settings.setSounds(true);
  a.settings.chooseSpeedMode(SpeedMode::NoDisplay);
  EXPECT_TRUE(a.settings.soundsEnabled());
  EXPECT_TRUE(a.settings.battleSettings().soundsOn);
}

TEST(AutoNoSound, UncheckingAsksAndOnlyYesUnchecks) {
  const std::string expected =
      "You've selected AutoNoSound to disabeld.\r"
      "This is not recommended if you have a fast computer.\r"
      "\r"
      "Auto no sound automacticly disables sound if you set the battlespeed to fast.\r"
      "Sound will bug out if battlespeed is over 50 chronons per second\r"
      "because then there will simply be too many sounds at one time.\r"
      "\r"
      "Since sounds are automaticly switched off if fast is choosen\r"
      "keeping the auto no sound option prevent this problem.\r"
      "\r"
      "Are you sure you want to disable Auto No Sound?";
  Arena a;
  a.settings.setSounds(true);
  a.settings.toggleAutoNoSound();
  // Fast makes the option's effect visible: as long as it is on, sounds are disabled, so the
  // answer Yes below can be seen to bring them back at once.
  a.settings.chooseSpeedMode(SpeedMode::Fast);

  a.prompter.answers.push_back(host::Answer::No);
  a.settings.toggleAutoNoSound();
  // Exactly one message so far also shows that switching the option on, a few lines up, asked
  // nothing.
  ASSERT_EQ(a.prompter.messages.size(), 1u);
  const host::MessageBox& box = a.prompter.messages[0];
  EXPECT_EQ(box.text, expected);
  EXPECT_EQ(box.title, "Sound problems can occur if Auto No Sound is switched off");
  EXPECT_EQ(box.buttons, host::Buttons::YesNo);
  EXPECT_EQ(box.defaultButton, host::Answer::No);
  EXPECT_EQ(box.icon, host::Icon::Warning);
  EXPECT_TRUE(a.settings.autoNoSound());
  EXPECT_FALSE(a.settings.soundsEnabled());
  EXPECT_TRUE(a.reopened().autoNoSound());

  // The mode is still Fast here, so sound returns because the option is off and not because the
  // mode changed.
  a.prompter.answers.push_back(host::Answer::Yes);
  a.settings.toggleAutoNoSound();
  EXPECT_FALSE(a.settings.autoNoSound());
  EXPECT_TRUE(a.settings.soundsEnabled());
  EXPECT_TRUE(a.settings.soundOn());
  EXPECT_FALSE(a.reopened().autoNoSound());
}

// Each battle menu turned away from its start state: what the battle then takes, and
// whether the next run still has it.
TEST(BattleMenus, EachChangeReachesTheBattleAndTheStoredOnesTheFile) {
  struct Case {
    const char* name;
    std::function<void(Arena&)> change;
    std::function<bool(const vm::BattleSettings&)> battleSees;
    std::function<bool(const host::Preferences&)> stored;  // null: kept for the run only
  };
  // Some rows change the preferences directly and others go through the settings. Both must show
  // in the next battleSettings() call with nothing applied in between, so these choices may not be
  // cached at start-up.
  const Case cases[] = {
      {"1500 Chronors Limit", [](Arena& a) { a.prefs->setChrononLimit(true); },
       [](const vm::BattleSettings& b) { return b.chrononLimit == 1500; },
       [](const host::Preferences& p) { return p.chrononLimit(); }},
      {"Disallow Move and Shoot", [](Arena& a) { a.prefs->setDisallowMoveAndShoot(true); },
       [](const vm::BattleSettings& b) { return !b.moveAndShootAllowed; },
       [](const host::Preferences& p) { return p.disallowMoveAndShoot(); }},
      {"Allow less than -200 Energy", [](Arena& a) { a.prefs->setAllowOverload(true); },
       [](const vm::BattleSettings& b) { return !b.overloadEnforced; },
       [](const host::Preferences& p) { return p.allowOverload(); }},
      {"Scoring", [](Arena& a) { a.prefs->setLegacyScoring(true); },
       [](const vm::BattleSettings& b) { return b.scoring == vm::ScoringRule::Legacy; },
       [](const host::Preferences& p) { return p.legacyScoring(); }},
      {"Sounds", [](Arena& a) { a.settings.setSounds(true); },
       [](const vm::BattleSettings& b) { return b.soundsOn; },
       [](const host::Preferences& p) { return p.sounds(); }},
      {"Repeat Battle", [](Arena& a) { a.settings.setRepeatBattle(true); },
       [](const vm::BattleSettings& b) { return b.repeatMode; }, nullptr},
      {"Show Move + shoot messages", [](Arena& a) { a.settings.setShowMoveAndShootMessages(false); },
       [](const vm::BattleSettings& b) { return !b.showMoveAndShootMessages; }, nullptr},
      {"Deactivate the Debug inst", [](Arena& a) { a.settings.setDebugDeactivated(false); },
       [](const vm::BattleSettings& b) { return !b.debugInstructionDeactivated; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arena a;
    // The check must fail before the change; otherwise a row whose condition already holds at the
    // start would pass without testing anything.
    EXPECT_FALSE(c.battleSees(a.settings.battleSettings()));
    c.change(a);
    EXPECT_TRUE(c.battleSees(a.settings.battleSettings()));
    // An empty std::function converts to false. Such rows must leave the file without a single
    // byte, which works because each row has its own fresh arena.
    if (c.stored) {
      EXPECT_TRUE(c.stored(a.reopened()));
    } else {
      EXPECT_EQ(a.tmp.prefsBytes().size(), 0u);
    }
  }
  Arena a;
  EXPECT_STREQ(a.settings.scoringCaption(), "Scoring: Standard");
  a.prefs->setLegacyScoring(true);
  EXPECT_STREQ(a.settings.scoringCaption(), "Scoring: Legacy (4.5.2)");
  // Unattended comes from the caller's argument and defaults to false; it is not one of the
  // player's choices.
  EXPECT_FALSE(a.settings.battleSettings().unattended);
  EXPECT_TRUE(a.settings.battleSettings(true).unattended);
}

TEST(StartUp, ANewFileStartsInTheDesignedState) {
  Arena a;
  // The arena has already applied its preferences, so this applies them a second time. The result
  // must be the same, and the file must still be empty at the end.
  const ArenaWindowStart start = startArenaWindow(*a.prefs, a.settings);
  EXPECT_FALSE(start.maximised);
  EXPECT_EQ(start.backgroundColour, host::kDefaultBackgroundColour);
  EXPECT_FALSE(start.switchDisplay);
  EXPECT_TRUE(a.settings.isChecked(SpeedMode::Normal));
  EXPECT_EQ(a.settings.gameSpeedFactor(), 1.0f);
  const vm::BattleSettings b = a.settings.battleSettings();
  EXPECT_NEAR(b.chrononWait, 1.0 / 70, 1e-8);
  EXPECT_EQ(b.chrononLimit, vm::kNoChrononLimit);
  EXPECT_TRUE(b.moveAndShootAllowed);
  EXPECT_TRUE(b.overloadEnforced);
  EXPECT_FALSE(b.soundsOn);
  EXPECT_TRUE(b.debugInstructionDeactivated);
  EXPECT_TRUE(b.showMoveAndShootMessages);
  EXPECT_FALSE(b.repeatMode);
  EXPECT_TRUE(b.display);
  EXPECT_EQ(b.scoring, vm::ScoringRule::Standard);
  EXPECT_EQ(a.tmp.prefsBytes().size(), 0u);
}

TEST(StartUp, AppliesEveryStoredChoiceAndWritesNothing) {
  test::TempProgramFolder tmp;
  {
    // Plays the part of an earlier run. Its scope ends before the bytes are copied and a second
    // reader opens the folder, so what follows depends on the file alone.
    host::Preferences p(tmp.folder());
    p.setSounds(true);
    p.setLegacyScoring(true);
    p.setChrononLimit(true);
    p.setDisallowMoveAndShoot(true);
    p.setAllowOverload(true);
    p.setAutoChangeResolution(true);
    p.setGameSpeedFactor(0.25f);
    // 5 is the stored code of Fast. Together with the auto-no-sound choice it gives sounds that
    // are checked but disabled, as expected below.
    p.setSpeedMode(5);
    p.setAutoNoSound(true);
    p.setArenaMaximised(true);
    p.setBackgroundColour(0x00123456);
  }
  const Bytes before = tmp.prefsBytes();

  host::Preferences prefs(tmp.folder());
  test::ScriptedPrompter prompter;
  ArenaSettings settings(prefs, prompter);
  const ArenaWindowStart start = startArenaWindow(prefs, settings);
  EXPECT_TRUE(start.maximised);
  EXPECT_EQ(start.backgroundColour, 0x00123456);
  EXPECT_TRUE(start.switchDisplay);
  EXPECT_TRUE(settings.isChecked(SpeedMode::Fast));
  EXPECT_EQ(settings.gameSpeedFactor(), 0.25f);
  EXPECT_EQ(settings.gameSpeedText(), "400");
  EXPECT_TRUE(settings.soundsChecked());
  EXPECT_FALSE(settings.soundsEnabled());
  EXPECT_STREQ(settings.scoringCaption(), "Scoring: Legacy (4.5.2)");
  const vm::BattleSettings b = settings.battleSettings();
  EXPECT_FALSE(b.soundsOn);
  EXPECT_EQ(b.chrononLimit, 1500);
  EXPECT_FALSE(b.moveAndShootAllowed);
  EXPECT_FALSE(b.overloadEnforced);
  EXPECT_EQ(b.scoring, vm::ScoringRule::Legacy);
  EXPECT_EQ(b.chrononWait, vm::kNoWait);
  settings.chooseSpeedMode(SpeedMode::Slowest);
  // Slowest waits 0.5 s at the standard speed, and 0.5 * 0.25 = 0.125, which a float holds
  // exactly. The mode has a wait, so the stored sound choice takes effect again.
  EXPECT_EQ(settings.chrononWait(), 0.125f);
  EXPECT_TRUE(settings.soundOn());
  EXPECT_TRUE(prompter.messages.empty());

  Bytes expected = before;
  // The mode goes from 5 to 1, and all other bytes must match the copy taken before start-up. A
  // write made while the choices were applied would show up here.
  putAt(expected, 11000, {0x01, 0x00, 0x00, 0x00});  // only the mode chosen afterwards
  EXPECT_EQ(tmp.prefsBytes(), expected);
}

TEST(StartUp, UnusableStoredSpeedsFallBackToTheStandard) {
  // Read lowest byte first, 00 00 80 BF is the float -1, 00 00 C0 7F is a NaN, and four FF bytes
  // are the integer -1. Modes 0 and 8 lie just outside the codes 1 to 7. NaN needs its own row
  // because it compares false with everything, so a plain "factor <= 0" test would let it through.
  const struct {
    const char* name;
    Bytes factor;
    Bytes mode;
  } cases[] = {
      {"zero factor, mode 0", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"negative factor, mode 8", {0x00, 0x00, 0x80, 0xBF}, {8, 0, 0, 0}},
      {"NaN factor, mode -1", {0x00, 0x00, 0xC0, 0x7F}, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempProgramFolder tmp;
    // Zero-filled and long enough for both fields, so each row differs only in the eight bytes
    // written next.
    Bytes file(13001, 0);
    putAt(file, 12500, c.factor);
    putAt(file, 11000, c.mode);
    tmp.writePrefs(file);
    host::Preferences prefs(tmp.folder());
    test::ScriptedPrompter prompter;
    ArenaSettings settings(prefs, prompter);
    startArenaWindow(prefs, settings);
    EXPECT_EQ(settings.gameSpeedFactor(), 1.0f);
    EXPECT_TRUE(settings.isChecked(SpeedMode::Normal));
  }
}

// The menu sets factors from 100 / 2000000000 (fastest) to 1000 (a thousandth of the
// standard speed); a stored factor beyond them is brought within, so paced battles advance.
TEST(StartUp, AStoredSpeedBeyondWhatTheMenuSetsIsBroughtWithinIt) {
  const struct {
    // 3e38 is close to the largest float and comes down to 1000; 1e-30 is raised to 100 /
    // 2000000000 = 5e-8; 250 lies between the two and must come through unchanged.
    float stored, factor;
  } cases[] = {{3e38f, 1000.0f}, {1e-30f, static_cast<float>(100.0 / 2000000000.0)}, {250.0f, 250.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    test::TempProgramFolder tmp;
    Bytes file(13001, 0);
    // Works on the float's bits to write them lowest byte first, as the file has them: 250 is
    // 0x437A0000 and becomes 00 00 7A 43.
    const auto bits = std::bit_cast<std::uint32_t>(c.stored);
    putAt(file, 12500,
          {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
           static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)});
    tmp.writePrefs(file);
    host::Preferences prefs(tmp.folder());
    test::ScriptedPrompter prompter;
    ArenaSettings settings(prefs, prompter);
    startArenaWindow(prefs, settings);
    EXPECT_EQ(settings.gameSpeedFactor(), c.factor);
  }
  // The menu's own lower end.
  test::TempProgramFolder tmp;
  host::Preferences prefs(tmp.folder());
  test::ScriptedPrompter prompter;
  ArenaSettings settings(prefs, prompter);
  // Speed 0.05 would give the factor 100 / 0.05 = 2000 and is refused; 0.1 gives 1000, the largest
  // allowed. The single Yes leads from the first entry to the second.
  prompter.typed = {"0.05", "0.1"};
  prompter.answers = {host::Answer::Yes};
  settings.setGameSpeed();
  EXPECT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(settings.gameSpeedFactor(), 1000.0f);
}

TEST(ChrononPacer, AnyWaitFitsTheTimer) {
  double now = 0;
  ChrononPacer pacer([&] { return now; });
  // About 4e36 seconds, far more than an integer count of milliseconds can hold, so the sleep has
  // to be limited before it is converted.
  pacer.waitFor(3e38 / 70);
  EXPECT_EQ(pacer.sleepMilliseconds(), 59999);
  // The limit applies to one sleep and not to the wait itself: the clock has not moved, so the
  // chronon is not due.
  EXPECT_FALSE(pacer.due());
}

TEST(StartUp, RobotArgumentLosesItsQuotes) {
  // A path with blanks may arrive as one quoted argument or split into several; the pieces are
  // joined with a blank and the quotes dropped. A pair of quotes with nothing inside counts as no
  // robot.
  const struct {
    std::vector<std::string> args;
    std::optional<std::filesystem::path> robot;
  } cases[] = {
      {{}, std::nullopt},
      {{"\"\""}, std::nullopt},
      {{"/home/p/Robots/Killer.BKR"}, "/home/p/Robots/Killer.BKR"},
      {{"\"/home/p/My Robots/Killer.BKR\""}, "/home/p/My Robots/Killer.BKR"},
      {{"/home/p/My", "Robots/Killer.BKR"}, "/home/p/My Robots/Killer.BKR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("none") : c.args[0]);
    EXPECT_EQ(robotArgument(c.args), c.robot);
  }
}

TEST(StartUp, ResizingStoresMaximisedButMinimisingKeepsIt) {
  Arena a;
  arenaWindowResized(*a.prefs, WindowState::Maximised);
  // Minimising must leave the stored state alone whichever it is, so it is tried once after
  // maximised and once after normal. Testing one alone could not tell "keeps it" from "always
  // stores that value".
  arenaWindowResized(*a.prefs, WindowState::Minimised);
  EXPECT_TRUE(a.reopened().arenaMaximised());
  arenaWindowResized(*a.prefs, WindowState::Normal);
  arenaWindowResized(*a.prefs, WindowState::Minimised);
  EXPECT_FALSE(a.reopened().arenaMaximised());
  EXPECT_EQ(bytesAt(a.tmp.prefsBytes(), 4500, 2), (Bytes{0x00, 0x00}));
}

}  // namespace
}  // namespace brakmor::app
