#include "vm/processor.h"

#include "vm/debug_check.h"
#include "vm/debugger.h"
#include "vm/interrupts.h"
#include "vm/registers.h"
#include "vm/robot_numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace brakmor::vm {
namespace {

using lang::kCodeSize;
namespace op = lang::op;


constexpr bool isJumpTarget(std::int64_t t) { return t >= 0 && t < kCodeSize; }
constexpr bool fitsLiteralRange(std::int64_t v) {
  return v >= lang::kLiteralMin && v <= lang::kLiteralMax;
}

// arcsin x for x in -1..1, by the arctangent formula the robots' results depend on.
double arcsinRadians(double x) { return std::atan(x / std::sqrt(1.0 - x * x)); }

}  // namespace

namespace {

// The instructions of robot k's turn from position p on. Instantiated twice: the debugged
// robot's turns carry the debugger's hook, every other turn runs without it, so a battle
// without the debugger pays nothing for it.
template <bool kDebugHook>
TurnEnd runInstructions(BattleContext& ctx, int k, int p) {
  BattleState& battle = ctx.battle;
  RobotState& r = battle.robot(k);
  [[maybe_unused]] bool debugging = kDebugHook;

  // The processor registers live in locals for the turn; they are written back before
  // anything that can look at the robot from outside.
  const InstructionWord* const code = r.code.data();
  std::int32_t* const s = r.stack.data();  // s[1] bottom .. s[sp] top
  std::int32_t ip = r.ip;
  std::int32_t sp = r.sp;
  const int speed = r.proSpeed;

// Writing the registers back and stopping the robot are macros rather than lambdas so
// that ip and sp never have their address taken and stay in machine registers.
#define SAVE() (r.ip = ip, r.sp = sp)
#define FAIL(error)                                    \
  do {                                                 \
    SAVE();                                            \
    return stopRobot(ctx, k, error, code[ip], p);      \
  } while (0)
// Instructions that work on the robot's record see the registers written back, and
// may move ip and sp.
#define OUT_OF_LINE(call)                                                   \
  do {                                                                      \
    SAVE();                                                                 \
    const std::optional<InterruptFault> f = call;                           \
    ip = r.ip;                                                              \
    sp = r.sp;                                                              \
    if (f) return stopRobot(ctx, k, f->error, f->token, p);                 \
  } while (0)

// Operand and room checks that stop the robot.
#define NEED(n) \
  if (sp < (n)) FAIL(kStackUnderflow)
#define ROOM() \
  if (sp == kStackSize) FAIL(kStackOverflow)
#define TARGET(t) \
  if (!isJumpTarget(t)) FAIL(kJumpOutOfProgram)

  while (p <= speed) {
    BRAKMOR_ASSERT(sp >= 0 && sp <= kStackSize);
    ++ip;
    if constexpr (kDebugHook) {
      if (debugging && battle.chronon >= battle.runUntil) {
        SAVE();
        if (const TurnEnd end = debuggerStop(ctx, k, p, true); end != TurnEnd::Continue) return end;
        debugging = ctx.kept.debugRobot == k;
      }
    }
    const InstructionWord w = code[ip];

    if (lang::isLiteral(w) || lang::isRegisterCode(w)) {
      ROOM();
      s[++sp] = w;
      ++p;
      continue;
    }

    switch (w) {
      case op::Add:
      case op::Sub:
      case op::Mul: {
        NEED(2);
        const std::int64_t a = s[sp - 1], b = s[sp];
        const std::int64_t v = w == op::Add ? a + b : w == op::Sub ? a - b : a * b;
        if (!fitsLiteralRange(v)) FAIL(kNumberOutOfBounds);
        s[--sp] = static_cast<std::int32_t>(v);
        break;
      }
      case op::Div:
      case op::Mod: {
        NEED(2);
        const std::int64_t a = s[sp - 1], b = s[sp];
        if (b == 0) FAIL(kDivisionByZero);
        const std::int64_t v = w == op::Div ? a / b : a % b;  // C++ truncates toward zero
        if (!fitsRobotValue(v)) FAIL(kRuntimeFault);
        s[--sp] = static_cast<std::int32_t>(v);
        break;
      }
      case op::Greater: NEED(2); s[sp - 1] = s[sp - 1] > s[sp]; --sp; break;
      case op::Less: NEED(2); s[sp - 1] = s[sp - 1] < s[sp]; --sp; break;
      case op::Equal: NEED(2); s[sp - 1] = s[sp - 1] == s[sp]; --sp; break;
      case op::NotEqual: NEED(2); s[sp - 1] = s[sp - 1] != s[sp]; --sp; break;
      case op::And: NEED(2); s[sp - 1] = s[sp - 1] != 0 && s[sp] != 0; --sp; break;
      case op::Or: NEED(2); s[sp - 1] = s[sp - 1] != 0 || s[sp] != 0; --sp; break;
      case op::Xor: NEED(2); s[sp - 1] = (s[sp - 1] != 0) != (s[sp] != 0); --sp; break;
      case op::Not: NEED(1); s[sp] = s[sp] == 0; break;
      case op::Max: NEED(2); s[sp - 1] = std::max(s[sp - 1], s[sp]); --sp; break;
      case op::Min: NEED(2); s[sp - 1] = std::min(s[sp - 1], s[sp]); --sp; break;
      case op::Chs:
      case op::Abs: {
        NEED(1);
        const std::int64_t a = s[sp];
        const std::int64_t v = w == op::Chs ? -a : (a < 0 ? -a : a);
        if (!fitsRobotValue(v)) FAIL(kRuntimeFault);
        s[sp] = static_cast<std::int32_t>(v);
        break;
      }

      case op::Drop: NEED(1); --sp; break;
      case op::Dup: NEED(1); ROOM(); s[sp + 1] = s[sp]; ++sp; break;
      case op::Swap: NEED(2); std::swap(s[sp - 1], s[sp]); break;
      case op::Dropall: sp = 0; break;
      case op::Roll: {
        NEED(1);
        const std::int64_t n = s[sp];
        if (sp < n + 2) FAIL(kStackUnderflow);
        --sp;
        if (n > 0) {
          const std::int32_t v = s[sp];
          for (std::int32_t i = sp; i > sp - n; --i) s[i] = s[i - 1];
          s[sp - n] = v;
        }
        break;
      }

      case op::Jump: {
        NEED(1);
        const std::int32_t t = s[sp];
        TARGET(t);
        --sp;
        ip = t - 1;
        break;
      }
      case op::Call: {
        NEED(1);
        const std::int32_t t = s[sp];
        TARGET(t);
        s[sp] = ip + 1;
        ip = t - 1;
        break;
      }
      case op::If: {
        NEED(2);
        const std::int32_t t = s[sp];
        if (s[sp - 1] != 0) {
          TARGET(t);
          s[sp - 1] = ip + 1;
          --sp;
          ip = t - 1;
        } else {
          sp -= 2;
        }
        break;
      }
      case op::Ife: {
        NEED(3);
        const std::int32_t t = s[sp - 2] != 0 ? s[sp - 1] : s[sp];
        TARGET(t);
        s[sp - 2] = ip + 1;
        sp -= 2;
        ip = t - 1;
        break;
      }
      case op::Ifg: {
        NEED(2);
        const std::int32_t t = s[sp];
        if (s[sp - 1] != 0) {
          TARGET(t);
          ip = t - 1;
        }
        sp -= 2;
        break;
      }
      case op::Ifeg: {
        NEED(3);
        const std::int32_t t = s[sp - 2] != 0 ? s[sp - 1] : s[sp];
        TARGET(t);
        sp -= 3;
        ip = t - 1;
        break;
      }
      case op::Nop: break;

      case op::Sin:
      case op::Cos: {
        NEED(2);
        const double angle = s[sp - 1] * kDegToRad;
        const double v = s[sp] * (w == op::Sin ? std::sin(angle) : std::cos(angle));
        s[--sp] = static_cast<std::int32_t>(v);  // |v| <= |factor|
        break;
      }
      case op::Tan: {
        NEED(2);
        double v = std::trunc(s[sp] * std::tan((90 - static_cast<double>(s[sp - 1])) * kDegToRad));
        if (!(std::fabs(v) <= 19999)) v = std::signbit(v) ? -19999 : 19999;
        s[--sp] = static_cast<std::int32_t>(v);
        break;
      }
      case op::Arctan: {
        NEED(2);
        const std::int32_t dx = s[sp - 1], dy = s[sp];
        std::int32_t h;
        if (dx != 0) {
          double d = std::atan(static_cast<double>(dy) / dx) * kRadToDeg + 90;
          if (dx < 0) d += 180;
          h = roundHalfEven(d);
        } else {
          h = dy > 0 ? 180 : 0;
        }
        s[--sp] = h;
        break;
      }
      case op::Arcsin:
      case op::Arccos: {
        NEED(2);
        const std::int32_t a = s[sp - 1], b = s[sp];
        std::int32_t d;
        if (a == b) {
          d = w == op::Arccos ? 0 : (a == 0 ? 0 : 90);
        } else {
          if (a == 0) FAIL(kRuntimeFault);
          const double x = static_cast<double>(b) / a;
          if (x < -1.0 || x > 1.0) FAIL(kRuntimeFault);
          const double asinRad = arcsinRadians(x);
          d = static_cast<std::int32_t>((w == op::Arcsin ? asinRad : std::numbers::pi / 2 - asinRad) * kRadToDeg);
        }
        s[--sp] = d;
        break;
      }
      case op::Sqrt: {
        NEED(1);
        if (s[sp] < 0) FAIL(kRuntimeFault);
        s[sp] = static_cast<std::int32_t>(std::sqrt(static_cast<double>(s[sp])));
        break;
      }
      case op::Dist: {
        NEED(2);
        const double a = s[sp - 1], b = s[sp];
        const double v = std::trunc(std::sqrt(a * a + b * b));
        if (!fitsRobotValue(v)) FAIL(kRuntimeFault);
        s[--sp] = static_cast<std::int32_t>(v);
        break;
      }

      case op::Vstore: {
        NEED(2);
        const std::int32_t i = s[sp];
        if (i >= 0 && i < kMemoryCells) r.memory[i] = s[sp - 1];
        sp -= 2;
        break;
      }
      case op::Vrecall: {
        NEED(1);
        const std::int32_t i = s[sp];
        s[sp] = i >= 0 && i < kMemoryCells ? r.memory[i] : 0;
        break;
      }

      // Zero-time instructions: they leave the position counter unchanged.
      case op::Icon0: case op::Icon1: case op::Icon2: case op::Icon3: case op::Icon4:
      case op::Icon5: case op::Icon6: case op::Icon7: case op::Icon8: case op::Icon9: {
        const int n = w - op::Icon0;
        r.iconState = n == 1 ? 10 : n;  // 1 is the automatic shield icon
        if (ctx.settings.display) ctx.observer.iconShown(k, n);
        continue;
      }
      case op::Snd0: case op::Snd1: case op::Snd2: case op::Snd3: case op::Snd4:
      case op::Snd5: case op::Snd6: case op::Snd7: case op::Snd8: case op::Snd9:
        if (ctx.soundsOn()) ctx.observer.robotSound(k, w - op::Snd0);
        continue;
      case op::Beep:
        if (ctx.soundsOn()) ctx.observer.standardSound(StandardSound::Beep);
        continue;
      case op::Print:
        NEED(1);
        if (!ctx.settings.unattended) {
          SAVE();
          if (ctx.observer.printValue(k, s[sp]) == PrintAnswer::StopBattle)
            return TurnEnd::StopBattle;
        }
        continue;
      case op::Debug:
        if (ctx.kept.debugRobot == 0 && !ctx.settings.unattended &&
            !ctx.settings.debugInstructionDeactivated) {
          ctx.kept.debugRobot = k;
          ctx.observer.debuggerStarted(k);
          // It stops before the next instruction: the rest of the turn runs with the hook.
          if constexpr (kDebugHook) {
            debugging = true;
          } else {
            SAVE();
            return runInstructions<true>(ctx, k, p);
          }
        }
        continue;

      case op::Sync:
        SAVE();
        return TurnEnd::Continue;

      case op::Recall: {
        NEED(1);
        SAVE();
        const RegisterRead read = readRegister(ctx, k, s[sp]);
        if (read.fault) return stopRobot(ctx, k, read.fault->error, read.fault->token, p);
        s[sp] = read.value;
        break;
      }
      case op::Store:
        NEED(2);
        OUT_OF_LINE(store(ctx, k, p));
        break;
      case op::Inton: OUT_OF_LINE(inton(r)); break;
      case op::Intoff: r.intEnabled = false; break;
      case op::Rti: OUT_OF_LINE(rti(r)); break;
      case op::Setint: OUT_OF_LINE(setint(r)); break;
      case op::Setparam: OUT_OF_LINE(setparam(r)); break;
      case op::Flushint: r.queueCount = 0; break;

      default:  // END and words that are no instruction
        FAIL(kUnknownInstruction);
    }
    ++p;
  }
  SAVE();
  return TurnEnd::Continue;
#undef NEED
#undef ROOM
#undef TARGET
#undef SAVE
#undef FAIL
#undef OUT_OF_LINE
}

}  // namespace

TurnEnd runRobotTurn(BattleContext& ctx, int k) {
  BattleState& battle = ctx.battle;
  RobotState& r = battle.robot(k);
  if (r.status != kRunning) return TurnEnd::Continue;
  // The debugger stops only in displayed battles (which is also when DEBUG is kept).
  const bool debugged = ctx.kept.debugRobot == k && ctx.settings.display;
  if (r.energy < 1 || r.stunned > 0) {
    // A debugged robot that cannot run is shown once in the chronon all the same.
    return debugged ? debuggerStop(ctx, k, 0, false) : TurnEnd::Continue;
  }
  if (auto f = examineAtTurnStart(ctx, k)) return stopRobot(ctx, k, f->error, f->token, 0);
  battle.turnAction = 0;
  return debugged ? runInstructions<true>(ctx, k, 1) : runInstructions<false>(ctx, k, 1);
}

TurnEnd runRobotTurns(BattleContext& ctx) {
  const int n = ctx.battle.robotCount;
  for (int i = 1; i <= n; ++i) {
    const int k = ctx.kept.reverseOrder ? n + 1 - i : i;
    const TurnEnd end = runRobotTurn(ctx, k);
    if (end != TurnEnd::Continue) return end;
  }
  return TurnEnd::Continue;
}

}  // namespace brakmor::vm
