#include "vm/processor.h"

#include "vm/debug_check.h"
#include "vm/debugger.h"
#include "vm/directions.h"
#include "vm/interrupts.h"
#include "vm/registers.h"
#include "vm/robot_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

// Computed goto is a GNU extension; without it every interpreter dispatches by switch.
#if defined(BRAKMOR_THREADED_DISPATCH) && (defined(__GNUC__) || defined(__clang__))
#define BRAKMOR_HAS_THREADED 1
#else
#define BRAKMOR_HAS_THREADED 0
#endif

namespace brakmor::vm {
namespace {

using lang::kCodeSize;
namespace op = lang::op;
namespace reg = lang::reg;

constexpr bool isJumpTarget(std::int64_t t) { return t >= 0 && t < kCodeSize; }
constexpr bool fitsLiteralRange(std::int64_t v) {
  return v >= lang::kLiteralMin && v <= lang::kLiteralMax;
}

// arcsin x for x in -1..1, by the arctangent formula the robots' results depend on.
double arcsinRadians(double x) { return std::atan(x / std::sqrt(1.0 - x * x)); }

// Superinstructions: the sequences the compiler emits most, each run as one step. A literal
// n (or a general register R) followed by the words named.
#define BRAKMOR_FUSED(F)                                                                 \
  F(LitAdd)      /* n +              */                                                  \
  F(LitSub)      /* n -              */                                                  \
  F(LitMul)      /* n *              */                                                  \
  F(LitDiv)      /* n /, n not 0 or -1 */                                                \
  F(LitMod)      /* n MOD, n not 0 or -1 */                                              \
  F(LitGreater)  /* n >              */                                                  \
  F(LitLess)     /* n <              */                                                  \
  F(LitEqual)    /* n =              */                                                  \
  F(LitNotEqual) /* n !              */                                                  \
  F(LitVrecall)  /* n VRECALL        */                                                  \
  F(LitVstore)   /* n VSTORE         */                                                  \
  F(LitJump)     /* n JUMP, n a jump target */                                           \
  F(LitIfg)      /* n IFG, n a jump target  */                                           \
  F(LitRegStore) /* n R STORE        */                                                  \
  F(RegStore)    /* R STORE          */                                                  \
  F(RegRecall)   /* R RECALL         */                                                  \
  F(LitLit)      /* n m, when m starts no other sequence */

// The words that reach the observer or end the program: the interpreter of computing words
// leaves them to the general one.
#define BRAKMOR_OUTWARD_WORDS(F)                                                          \
  F(Icon0) F(Icon1) F(Icon2) F(Icon3) F(Icon4) F(Icon5) F(Icon6) F(Icon7) F(Icon8) F(Icon9) \
  F(Snd0) F(Snd1) F(Snd2) F(Snd3) F(Snd4) F(Snd5) F(Snd6) F(Snd7) F(Snd8) F(Snd9)         \
  F(Beep) F(Print) F(Debug) F(End) F(Bad)

// The decoded operations: a literal or register code to push, one per operator, the
// words past the decoded part, words that are no instruction, then the superinstructions.
namespace dop {
enum : std::uint8_t {
  Lit,
#define BRAKMOR_DOP_ENUM(name, code, token, time, pops, pushes) name,
  BRAKMOR_OPERATORS(BRAKMOR_DOP_ENUM)
#undef BRAKMOR_DOP_ENUM
  Beyond,
  Bad,
#define BRAKMOR_DOP_FUSED(name) name,
  BRAKMOR_FUSED(BRAKMOR_DOP_FUSED)
#undef BRAKMOR_DOP_FUSED
  Count
};
}  // namespace dop
static_assert(dop::Count <= 256);

std::uint8_t plainOpOf(InstructionWord w) {
  if (lang::isLiteral(w) || lang::isRegisterCode(w)) return dop::Lit;
  switch (w) {
#define BRAKMOR_DOP_CASE(name, code, token, time, pops, pushes) \
  case op::name: return dop::name;
    BRAKMOR_OPERATORS(BRAKMOR_DOP_CASE)
#undef BRAKMOR_DOP_CASE
  }
  return dop::Bad;
}

bool isGeneralRegister(InstructionWord w) { return (w >= reg::A && w <= reg::W) || w == reg::Z; }
std::int16_t generalRegisterIndex(InstructionWord w) {
  return static_cast<std::int16_t>(w == reg::Z ? kGeneralRegisters - 1 : w - reg::A);
}

// The superinstruction starting with words w0 w1 w2 (w1 and w2 may lie past the code), or
// the plain operation of w0.
DecodedWord decodeAt(InstructionWord w0, InstructionWord w1, InstructionWord w2) {
  DecodedWord d;
  d.plain = plainOpOf(w0);
  d.op = d.plain;
  d.arg = w0;
  if (lang::isLiteral(w0)) {
    switch (w1) {
      case op::Add: d.op = dop::LitAdd; break;
      case op::Sub: d.op = dop::LitSub; break;
      case op::Mul: d.op = dop::LitMul; break;
      // 0 faults and -1 can overflow: those stay single steps.
      case op::Div: if (w0 != 0 && w0 != -1) d.op = dop::LitDiv; break;
      case op::Mod: if (w0 != 0 && w0 != -1) d.op = dop::LitMod; break;
      case op::Greater: d.op = dop::LitGreater; break;
      case op::Less: d.op = dop::LitLess; break;
      case op::Equal: d.op = dop::LitEqual; break;
      case op::NotEqual: d.op = dop::LitNotEqual; break;
      case op::Vrecall:
      case op::Vstore:
        d.op = w1 == op::Vrecall ? dop::LitVrecall : dop::LitVstore;
        d.aux = static_cast<std::int16_t>(w0 >= 0 && w0 < kMemoryCells ? w0 : -1);
        break;
      case op::Jump: if (isJumpTarget(w0)) d.op = dop::LitJump; break;
      case op::Ifg: if (isJumpTarget(w0)) d.op = dop::LitIfg; break;
      default:
        if (isGeneralRegister(w1) && w2 == op::Store) {
          d.op = dop::LitRegStore;
          d.aux = generalRegisterIndex(w1);
        }
    }
  } else if (isGeneralRegister(w0) && (w1 == op::Store || w1 == op::Recall)) {
    d.op = w1 == op::Store ? dop::RegStore : dop::RegRecall;
    d.aux = generalRegisterIndex(w0);
  }
  return d;
}

enum class Mode {
  Threaded,  // superinstructions, computed goto
  Switch,    // superinstructions, switch
  Plain,     // single words, switch
  Debug,     // single words, switch, the debugger's stop before every word
};

}  // namespace

void decodeProgram(RobotState& r) {
  // Past the last word that is not 0 the code area holds only 0 up to its final END; one
  // entry stands for all of those words.
  int last = kCodeSize - 1;
  while (last >= 0 && r.code[last] == 0) --last;
  r.decoded.resize(static_cast<std::size_t>(last) + 2);
  const auto word = [&](int i) { return i <= last ? r.code[i] : op::End; };
  for (int i = 0; i <= last; ++i) r.decoded[i] = decodeAt(r.code[i], word(i + 1), word(i + 2));
  DecodedWord& beyond = r.decoded[last + 1];
  beyond.op = beyond.plain = dop::Beyond;
  // Two pushes in a row, the second starting no sequence of its own, are one step.
  for (int i = 0; i < last; ++i)
    if (r.decoded[i].op == dop::Lit && r.decoded[i + 1].op == dop::Lit) r.decoded[i].op = dop::LitLit;
}

namespace {

#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // labels as values
#pragma GCC diagnostic ignored "-Wunused-label"
#endif

// Macros shared by both interpreters below. The handlers (processor_handlers.inc) are
// written once in their terms: CASE opens a handler, DONE() ends one that took a position of
// the turn, NEXT() one that took none, FUSED_IF(n, ok) gives a superinstruction's first word
// to its single handler. They are macros rather than lambdas so that ip, sp and tos never
// have their address taken and stay in machine registers.
#define SAVE() (r.ip = ip, r.sp = sp)
#define POS() (r.proSpeed + 1 - left)
#define NEED(n) \
  if (sp < (n)) FAIL(kStackUnderflow)
#define ROOM() \
  if (sp == kStackSize) FAIL(kStackOverflow)
#define TARGET(t) \
  if (!isJumpTarget(t)) FAIL(kJumpOutOfProgram)
// A superinstruction of n words runs only if its last word still fits in the turn and
// `ok` holds; otherwise its first word runs alone.
#define FUSED_IF(n, ok) \
  if (left < (n) || !(ok)) SINGLE()
#define CASE(name) \
  case dop::name:  \
  L_##name:
// A handler that took one position of the turn.
#define DONE() \
  {            \
    --left;    \
    NEXT();    \
  }
#define DONE_FAR() \
  {                \
    --left;        \
    NEXT_FAR();    \
  }
// The next word's decoded entry; words past the decoded part share its last entry. The
// word after a decoded one is at most that entry, so only jumps and the words past the
// decoded part need the bound.
#define DECODED_AT_IP() (&decoded[ip < beyond ? ip : beyond])
#define DECODED_NEXT_TO_IP() (BRAKMOR_ASSERT(ip <= beyond), &decoded[ip])
// Instructions that work on the robot's record see the registers written back, and may
// move ip and sp; STOPPED(end) ends the turn of a robot they stopped.
#define OUT_OF_LINE(call)                                         \
  do {                                                            \
    SAVE();                                                       \
    const std::optional<InterruptFault> f = call;                 \
    ip = r.ip;                                                    \
    sp = r.sp;                                                    \
    tos = s[sp];                                                  \
    if (f) STOPPED(stopRobot(ctx, k, f->error, f->token, POS())); \
  } while (0)

// How a run of computing words ended: with the positions left in the turn (0 when the turn
// is over), and how the turn ended if a word stopped the robot.
struct WordsRun {
  int left;
  TurnEnd end = TurnEnd::Continue;
};

// The words of a turn that compute: on the robot's stack, memory and registers, with the
// math library and the interrupt words, from r.ip on. It returns when the turn ends (0: its
// positions are used up, a SYNC, or a write to a register stopped the robot), or with the
// positions left when the next word is one it leaves to the general interpreter: a word
// that reaches the observer, or one that would fault before it does anything, which the
// general interpreter then runs again and reports. r.ip and r.sp are written back either
// way. Without the observer's calls and the debugger the compiler keeps the interpreter's
// state in machine registers; in the general interpreter it cannot.
//
// A superinstruction counts as the words it stands for. It runs as one step only when all
// of them fit in the turn and none of them can fault; otherwise the first word runs alone,
// exactly as without superinstructions, and the next words are decoded from where they
// stand. Interrupts and the debugger's stop never fall inside one: interrupts are entered
// at the start of a turn or by writes to registers no superinstruction writes, and the
// debugged robot runs single words in the general interpreter.
template <bool kThreaded>
WordsRun runComputingWords(BattleContext& ctx, int k, int left, const DirectionTable& unit) {
  RobotState& r = ctx.battle.robot(k);
  const DecodedWord* const decoded = r.decoded.data();
  const std::int32_t beyond = static_cast<std::int32_t>(r.decoded.size()) - 1;
  std::int32_t* const s = r.stack.data();  // s[1] bottom .. s[sp] top
  std::int32_t* const vars = r.vars.data();
  std::int32_t* const memory = r.memory.data();
  std::int32_t ip = r.ip;
  std::int32_t sp = r.sp;
  // The top of the stack, read without going through memory: each handler's result is the
  // next one's operand, and a store and a load between them would cost more than the work.
  std::int32_t tos = s[sp];
  const DecodedWord* d = nullptr;

// The word fetched is not run here: the general interpreter fetches it again.
#define FAIL(error) goto leave
#define UNREAD_FAULT(read) goto leave
#define END_TURN() return {0}
#define STOPPED(end) return WordsRun{0, end}

#if BRAKMOR_HAS_THREADED
  static const void* const kHandlers[] = {
      &&L_Lit,
#define BRAKMOR_DOP_LABEL(name, code, token, time, pops, pushes) &&L_##name,
      BRAKMOR_OPERATORS(BRAKMOR_DOP_LABEL)
#undef BRAKMOR_DOP_LABEL
      &&L_Beyond,
      &&L_Bad,
#define BRAKMOR_FUSED_LABEL(name) &&L_##name,
      BRAKMOR_FUSED(BRAKMOR_FUSED_LABEL)
#undef BRAKMOR_FUSED_LABEL
  };
  static_assert(std::size(kHandlers) == dop::Count);
#endif

// The threaded interpreter jumps from each handler straight to the next one, so the
// processor predicts every handler's successor on its own; the switch goes round the loop.
#if BRAKMOR_HAS_THREADED
#define NEXT_THREADED(decodedAtIp)       \
  {                                      \
    if constexpr (kThreaded) {           \
      if (left <= 0) goto turnDone;      \
      ++ip;                              \
      d = decodedAtIp;                   \
      goto* kHandlers[d->op];            \
    } else {                             \
      continue;                          \
    }                                    \
  }
#define NEXT() NEXT_THREADED(DECODED_NEXT_TO_IP())
#define NEXT_FAR() NEXT_THREADED(DECODED_AT_IP())
#define SINGLE()                         \
  {                                      \
    if constexpr (kThreaded) {           \
      goto* kHandlers[d->plain];         \
    } else {                             \
      toRun = d->plain;                  \
      goto dispatch;                     \
    }                                    \
  }
#else
#define NEXT() continue
#define NEXT_FAR() continue
#define SINGLE()      \
  {                   \
    toRun = d->plain; \
    goto dispatch;    \
  }
#endif

  std::uint8_t toRun = 0;
  for (;;) {
    if (left <= 0) break;
    ++ip;
    d = DECODED_AT_IP();
    toRun = d->op;
  dispatch:
    switch (toRun) {
#define BRAKMOR_COMPUTING_ONLY 1
#include "vm/processor_handlers.inc"
#undef BRAKMOR_COMPUTING_ONLY
#define BRAKMOR_LEAVE_CASE(name) CASE(name)
      BRAKMOR_OUTWARD_WORDS(BRAKMOR_LEAVE_CASE)
#undef BRAKMOR_LEAVE_CASE
      goto leave;
      default: goto leave;  // no decoded word says this: the general interpreter faults
    }
  }
turnDone:
  SAVE();
  return {0};
leave:
  --ip;
  SAVE();
  return {left};
#undef FAIL
#undef UNREAD_FAULT
#undef END_TURN
#undef STOPPED
#undef NEXT
#undef NEXT_THREADED
#undef NEXT_FAR
#undef SINGLE
}

// The instructions of robot k's turn from position `start` on. With superinstructions it
// runs the words the interpreter above leaves to it, one at a time, handing back after
// each; without them (the plain interpreter, which the others are tested against) it runs
// every word. The debugged robot's turns run every word here, with the debugger's
// hook before each; every other turn runs without it, so a battle without the debugger pays
// nothing for it.
template <Mode kMode>
TurnEnd runInstructions(BattleContext& ctx, int k, int start) {
  constexpr bool kFused = kMode == Mode::Threaded || kMode == Mode::Switch;
  constexpr bool kDebugHook = kMode == Mode::Debug;
  BattleState& battle = ctx.battle;
  RobotState& r = battle.robot(k);
  [[maybe_unused]] bool debugging = kDebugHook;

  // The processor registers live in locals for the turn; they are written back before
  // anything that can look at the robot from outside.
  const DecodedWord* const decoded = r.decoded.data();
  const std::int32_t beyond = static_cast<std::int32_t>(r.decoded.size()) - 1;
  std::int32_t* const s = r.stack.data();
  std::int32_t* const vars = r.vars.data();
  std::int32_t* const memory = r.memory.data();
  std::int32_t ip = r.ip;
  std::int32_t sp = r.sp;
  std::int32_t tos = s[sp];
  // The instructions that still fit in the turn; the position of the next is derived from
  // it where a report needs it, so that one register counts the turn.
  int left = r.proSpeed - start + 1;
  const DecodedWord* d = nullptr;
  const DirectionTable& unit = directions().unit;

#define STOPPED(end) return end
#define FAIL(error)                                       \
  do {                                                    \
    SAVE();                                               \
    STOPPED(stopRobot(ctx, k, error, r.code[ip], POS())); \
  } while (0)
#define UNREAD_FAULT(read) STOPPED(stopRobot(ctx, k, read.fault->error, read.fault->token, POS()))
#define END_TURN() return TurnEnd::Continue
#define NEXT() goto wordDone
#define NEXT_FAR() goto wordDone
#define SINGLE()      \
  {                   \
    toRun = d->plain; \
    goto dispatch;    \
  }

  std::uint8_t toRun = 0;
  for (;;) {
    if (left <= 0) break;
    BRAKMOR_ASSERT(sp >= 0 && sp <= kStackSize);
    ++ip;
    if constexpr (kDebugHook) {
      if (debugging && battle.chronon >= battle.runUntil) {
        SAVE();
        if (const TurnEnd end = debuggerStop(ctx, k, POS(), true); end != TurnEnd::Continue)
          return end;
        debugging = ctx.kept.debugRobot == k;
        tos = s[sp];
      }
    }
    d = DECODED_AT_IP();
    toRun = kFused ? d->op : d->plain;
  dispatch:
    switch (toRun) {
#include "vm/processor_handlers.inc"
      default: FAIL(kUnknownInstruction);  // no decoded word says this
    }
  wordDone:
    if constexpr (kFused) {
      SAVE();
      const WordsRun run = runComputingWords<kMode == Mode::Threaded>(ctx, k, left, unit);
      if (run.end != TurnEnd::Continue) return run.end;
      left = run.left;
      ip = r.ip;
      sp = r.sp;
      tos = s[sp];
    }
  }
  SAVE();
  return TurnEnd::Continue;
#undef STOPPED
#undef FAIL
#undef UNREAD_FAULT
#undef END_TURN
#undef NEXT
#undef NEXT_FAR
#undef SINGLE
}

#undef SAVE
#undef POS
#undef NEED
#undef ROOM
#undef TARGET
#undef FUSED_IF
#undef CASE
#undef DONE
#undef DONE_FAR
#undef DECODED_AT_IP
#undef DECODED_NEXT_TO_IP
#undef OUT_OF_LINE

#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic pop
#endif

// A turn with superinstructions starts in the interpreter of computing words; the general one
// takes over at the first word that needs it.
template <Mode kMode>
TurnEnd runFusedTurn(BattleContext& ctx, int k) {
  RobotState& r = ctx.battle.robot(k);
  const WordsRun run = runComputingWords<kMode == Mode::Threaded>(ctx, k, r.proSpeed, directions().unit);
  if (run.left <= 0) return run.end;
  return runInstructions<kMode>(ctx, k, r.proSpeed + 1 - run.left);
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
  if (r.decoded.empty()) decodeProgram(r);
  if (debugged) return runInstructions<Mode::Debug>(ctx, k, 1);
  switch (ctx.settings.interpreter) {
    case Interpreter::Fast:
      return runFusedTurn<BRAKMOR_HAS_THREADED ? Mode::Threaded : Mode::Switch>(ctx, k);
    case Interpreter::Switch: return runFusedTurn<Mode::Switch>(ctx, k);
    case Interpreter::Plain: return runInstructions<Mode::Plain>(ctx, k, 1);
  }
  return runInstructions<Mode::Plain>(ctx, k, 1);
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
