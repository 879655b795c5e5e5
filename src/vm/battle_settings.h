#pragma once
// The settings a battle takes from the arena's menus when it starts.

namespace brakmor::vm {

inline constexpr int kNoChrononLimit = -1;
// The pacing wait of the speed modes without a wait; the engine skips the wait exactly
// when it holds this value.
inline constexpr float kNoWait = 1e-37f;

enum class ScoringRule { Standard, Legacy };

// How the processor runs robot code. Every choice plays the same battle: the first is the
// fastest the build has, the others are kept to check it against.
enum class Interpreter {
  Fast,    // superinstructions, threaded dispatch where the compiler has computed goto
  Switch,  // superinstructions, dispatch by switch
  Plain,   // one word at a time, dispatch by switch
};

struct BattleSettings {
  int chrononLimit = 1500;  // 1500, or kNoChrononLimit
  bool moveAndShootAllowed = true;
  bool overloadEnforced = true;  // energy below -200 puts a robot out
  bool soundsOn = true;          // the effective sound switch
  bool debugInstructionDeactivated = false;
  bool showMoveAndShootMessages = true;
  bool unattended = false;  // tournaments and test runs: nothing waits for the user
  bool repeatMode = false;  // reuse start positions, turn order and user history
  bool display = true;      // false: the no-display engine
  // The no-display engine still tells the observer what a display would draw, for a
  // battle record; the battle itself is not changed by it.
  bool drawingReported = false;
  float chrononWait = kNoWait;  // seconds of pacing per chronon
  ScoringRule scoring = ScoringRule::Standard;
  Interpreter interpreter = Interpreter::Fast;
};

}  // namespace brakmor::vm
