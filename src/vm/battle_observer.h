#pragma once
// What a display, the sound output and the user interface learn from a battle, and the
// questions a battle asks. Every call has a do-nothing default, and the default answers
// are those of an unattended battle, so a headless battle needs no observer at all.
//
// Declared beside the processor rather than in the arena layer because the processor's
// own instructions (PRINT, ICONn, SNDn, DEBUG, runtime errors) report through it.

#include <cstdint>
#include <string_view>

namespace brakmor::vm {

struct BattleState;
struct RobotState;
struct Projectile;

// Marks drawn where something struck: red for hits, green for stunners, black for a
// drone destroyed by a blast.
enum class StrikeMark { Hit, Stun, DroneDestroyed };

enum class StandardSound {
  Gun,
  Missile,
  Hellbore,
  Mine,
  Laser,
  Drone,
  Nukebang,
  ShotHit,
  Death,
  Collision,
  Beep,
};

// The player's answer to PRINT's "Would you like to stop the Battle?".
enum class PrintAnswer { Continue, StopBattle };

// The player's answer to a runtime error report.
enum class ErrorAnswer {
  Continue,     // the battle goes on without the robot
  StopBattle,   // the battle ends now, with results
  ShowInEditor  // the battle is abandoned and the faulty instruction shown
};

struct RobotStop {
  int robot;           // 1..6
  std::string_view name;
  int errorNumber;     // see runtime_error.h
  std::int32_t ip;         // the faulty instruction (-1 before the first)
  std::int32_t wordAtIp;   // the word there, 0 when there is none
  std::int32_t token;      // the word named in the message
  std::int32_t chronon;
  int position;  // processor position within the turn
};

// A move and a shot in the same turn where that is not allowed.
struct MoveAndShoot {
  int robot;
  std::string_view name;
  std::int32_t ip;
  std::int32_t chronon;
  int position;
};

enum class Removal;
enum class DebugChoice;
struct DebugStop;

class BattleObserver {
 public:
  virtual ~BattleObserver() = default;

  // The battle is set up (before its first chronon) and a chronon has ended (after the
  // counter). Both engines report them: a display redraws, a trace writes a line.
  virtual void battleStarted(const BattleState&) {}
  virtual void chrononEnded(const BattleState&) {}

  // Drawing: reported by a displayed battle, and by one without display whose settings ask
  // for it (drawingReported, so that a battle record can be written headless).
  virtual void arenaCleared() {}
  virtual void robotDrawn(int /*robot*/, const RobotState&) {}
  virtual void iconShown(int /*robot*/, int /*icon*/) {}
  virtual void energyShown(int /*robot*/, std::int32_t /*energy*/) {}
  virtual void damageShown(int /*robot*/, std::int32_t /*damage*/) {}
  virtual void chrononShown(std::int32_t /*chronon*/) {}
  // A robot leaves the arena: its removal label, death icon and fragments appear.
  virtual void robotTakenOut(int /*robot*/, Removal, std::int32_t /*chronon*/) {}
  // The fragments of a robot taken out move one unit further out (step 1..24); after the
  // last step they are hidden.
  virtual void fragmentsMoved(int /*robot*/, int /*step*/) {}
  virtual void fragmentsHidden(int /*robot*/) {}
  // A live record as it is updated; blasts and nukes grow with the chronon.
  virtual void projectileDrawn(const Projectile&, std::int32_t /*chronon*/) {}
  virtual void strikeShown(float /*x*/, float /*y*/, StrikeMark) {}
  // A laser beam from the owner's turret point to the record's position.
  virtual void laserShown(int /*owner*/, const Projectile&) {}

  // Sounds (only while the effective sound switch is on).
  virtual void robotSound(int /*robot*/, int /*n*/) {}
  virtual void standardSound(StandardSound) {}

  // Questions. Never asked in an unattended battle.
  virtual PrintAnswer printValue(int /*robot*/, std::int32_t /*value*/) {
    return PrintAnswer::Continue;
  }
  virtual ErrorAnswer robotStopped(const RobotStop&) { return ErrorAnswer::Continue; }
  // The DEBUG instruction made this robot the debugged one.
  virtual void debuggerStarted(int /*robot*/) {}
  // A stop of the debugger (see debugger.h); the observer shows it and waits for the
  // player, letting the window system deliver events.
  // Without one, debugging ends.
  virtual DebugChoice debuggerStopped(const DebugStop&);
  // A robot moved and shot in one turn where that is not allowed; the battle goes on.
  // Returns true when the player wants no more of these reports.
  virtual bool moveAndShootViolation(const MoveAndShoot&) { return false; }

  // The pause after a displayed chronon in the paced speed modes. A window steps the
  // battle from its event loop and arms its timer with this; it must not block here.
  virtual void pacingWait(double /*seconds*/) {}
};

// The observer of headless battles.
BattleObserver& noObserver();

}  // namespace brakmor::vm
