#pragma once
// The robot instruction set, declared once. Every other table (enum, code-to-text,
// text-to-code, time costs, register uses, stack effects) is derived from the two
// lists below; add or change an instruction here and nowhere else.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brakmor::lang {

// In memory a word is 32 bits; robot files store 16 bits and widen on load.
using InstructionWord = std::int32_t;

inline constexpr int kCodeSize = 5000;  // instruction numbers 0..4999
inline constexpr InstructionWord kLiteralMin = -19999;
inline constexpr InstructionWord kLiteralMax = 19999;
inline constexpr InstructionWord kFirstOperator = 20000;
inline constexpr InstructionWord kFirstRegister = 20300;
inline constexpr InstructionWord kLastRegister = 20366;
// Markers for tokens without a code: the compiler's and the robot loader's.
inline constexpr InstructionWord kCompilerUnknownToken = -32768;
inline constexpr InstructionWord kLoaderUnknownToken = -20001;

// How an operator uses the robot's instructions for the chronon.
enum class TimeCost : std::uint8_t { One, Zero, EndsTurn, NotExecutable };

inline constexpr int kVariable = -1;  // stack effect that depends on the operands

// OP(Name, code, token, time, pops, pushes); pops/pushes are the fixed stack effect or
// kVariable. Meaning lines say what the instruction does; the processor has the details.
#define BRAKMOR_OPERATORS(OP)                                                            \
  OP(Add,      20000, "+",        One,      2, 1) /* sum, bounded to literals       */   \
  OP(Sub,      20001, "-",        One,      2, 1) /* difference, bounded            */   \
  OP(Mul,      20002, "*",        One,      2, 1) /* product, bounded               */   \
  OP(Div,      20003, "/",        One,      2, 1) /* quotient toward zero           */   \
  OP(Greater,  20004, ">",        One,      2, 1) /* a > b                          */   \
  OP(Less,     20005, "<",        One,      2, 1) /* a < b                          */   \
  OP(Equal,    20006, "=",        One,      2, 1) /* a = b                          */   \
  OP(NotEqual, 20007, "!",        One,      2, 1) /* a != b                         */   \
  OP(Store,    20100, "STORE",    One,      2, 0) /* v r: write register r          */   \
  OP(Drop,     20101, "DROP",     One,      1, 0) /* discard the top                */   \
  OP(Swap,     20102, "SWAP",     One,      2, 2) /* exchange the two top items     */   \
  OP(Roll,     20103, "ROLL",     One,      kVariable, kVariable) /* move v under n */   \
  OP(Jump,     20104, "JUMP",     One,      1, 0) /* continue at t (also RETURN)    */   \
  OP(Call,     20105, "CALL",     One,      1, 1) /* continue at t, leave ret       */   \
  OP(Dup,      20106, "DUP",      One,      1, 2) /* duplicate the top              */   \
  OP(If,       20107, "IF",       One,      kVariable, kVariable) /* c t: call if c */   \
  OP(Ife,      20108, "IFE",      One,      3, 1) /* c t1 t2: call t1 or t2         */   \
  OP(Recall,   20109, "RECALL",   One,      1, 1) /* read register r                */   \
  OP(End,      20110, "END",      NotExecutable, 0, 0) /* end of the program text   */   \
  OP(Nop,      20111, "NOP",      One,      0, 0) /* nothing                        */   \
  OP(And,      20112, "AND",      One,      2, 1) /* both non-zero                  */   \
  OP(Or,       20113, "OR",       One,      2, 1) /* either non-zero                */   \
  OP(Xor,      20114, "XOR",      One,      2, 1) /* exactly one non-zero           */   \
  OP(Mod,      20115, "MOD",      One,      2, 1) /* remainder, sign of a           */   \
  OP(Beep,     20116, "BEEP",     Zero,     0, 0) /* play the beep                  */   \
  OP(Chs,      20117, "CHS",      One,      1, 1) /* change sign                    */   \
  OP(Not,      20118, "NOT",      One,      1, 1) /* 1 if zero                      */   \
  OP(Arctan,   20119, "ARCTAN",   One,      2, 1) /* compass heading of (dx, dy)    */   \
  OP(Abs,      20120, "ABS",      One,      1, 1) /* absolute value                 */   \
  OP(Sin,      20121, "SIN",      One,      2, 1) /* r * sin(a degrees)             */   \
  OP(Cos,      20122, "COS",      One,      2, 1) /* r * cos(a degrees)             */   \
  OP(Tan,      20123, "TAN",      One,      2, 1) /* r * tan(90 - a), clamped       */   \
  OP(Sqrt,     20124, "SQRT",     One,      1, 1) /* square root                    */   \
  OP(Icon0,    20125, "ICON0",    Zero,     0, 0) /* show icon 0                    */   \
  OP(Icon1,    20126, "ICON1",    Zero,     0, 0)                                        \
  OP(Icon2,    20127, "ICON2",    Zero,     0, 0)                                        \
  OP(Icon3,    20128, "ICON3",    Zero,     0, 0)                                        \
  OP(Icon4,    20129, "ICON4",    Zero,     0, 0)                                        \
  OP(Icon5,    20130, "ICON5",    Zero,     0, 0)                                        \
  OP(Icon6,    20131, "ICON6",    Zero,     0, 0)                                        \
  OP(Icon7,    20132, "ICON7",    Zero,     0, 0)                                        \
  OP(Icon8,    20133, "ICON8",    Zero,     0, 0)                                        \
  OP(Icon9,    20134, "ICON9",    Zero,     0, 0) /* show icon 9                    */   \
  OP(Print,    20135, "PRINT",    Zero,     1, 1) /* show the top; it stays         */   \
  OP(Sync,     20136, "SYNC",     EndsTurn, 0, 0) /* end the turn                   */   \
  OP(Vstore,   20137, "VSTORE",   One,      2, 0) /* v i: memory cell i := v        */   \
  OP(Vrecall,  20138, "VRECALL",  One,      1, 1) /* i: memory cell i or 0          */   \
  OP(Dist,     20139, "DIST",     One,      2, 1) /* sqrt(a^2 + b^2)                */   \
  OP(Ifg,      20140, "IFG",      One,      2, 0) /* c t: jump if c                 */   \
  OP(Ifeg,     20141, "IFEG",     One,      3, 0) /* c t1 t2: jump t1 or t2         */   \
  OP(Debug,    20142, "DEBUG",    Zero,     0, 0) /* start the debugger             */   \
  OP(Snd0,     20143, "SND0",     Zero,     0, 0) /* play sound 0                   */   \
  OP(Snd1,     20144, "SND1",     Zero,     0, 0)                                        \
  OP(Snd2,     20145, "SND2",     Zero,     0, 0)                                        \
  OP(Snd3,     20146, "SND3",     Zero,     0, 0)                                        \
  OP(Snd4,     20147, "SND4",     Zero,     0, 0)                                        \
  OP(Snd5,     20148, "SND5",     Zero,     0, 0)                                        \
  OP(Snd6,     20149, "SND6",     Zero,     0, 0)                                        \
  OP(Snd7,     20150, "SND7",     Zero,     0, 0)                                        \
  OP(Snd8,     20151, "SND8",     Zero,     0, 0)                                        \
  OP(Snd9,     20152, "SND9",     Zero,     0, 0) /* play sound 9                   */   \
  OP(Inton,    20153, "INTON",    One,      0, 0) /* enable interrupts              */   \
  OP(Intoff,   20154, "INTOFF",   One,      0, 0) /* disable interrupts             */   \
  OP(Rti,      20155, "RTI",      One,      kVariable, kVariable) /* return from handler */ \
  OP(Setint,   20156, "SETINT",   One,      2, 0) /* t r: handler of interrupt r    */   \
  OP(Setparam, 20157, "SETPARAM", One,      2, 0) /* v r: parameter of r            */   \
  OP(Dropall,  20159, "DROPALL",  One,      kVariable, 0) /* empty the stack        */   \
  OP(Flushint, 20160, "FLUSHINT", One,      0, 0) /* discard queued interrupts      */   \
  OP(Max,      20161, "MAX",      One,      2, 1) /* larger                         */   \
  OP(Min,      20162, "MIN",      One,      2, 1) /* smaller                        */   \
  OP(Arccos,   20163, "ARCCOS",   One,      2, 1) /* arccos(b / a) degrees          */   \
  OP(Arcsin,   20164, "ARCSIN",   One,      2, 1) /* arcsin(b / a) degrees          */

// Register uses.
enum RegisterUse : std::uint8_t {
  kRead = 1,           // RECALL
  kWrite = 2,          // STORE
  kInterrupt = 4,      // SETINT
  kParameter = 8,      // SETPARAM
  kProbeSelector = 16  // value accepted by SETPARAM on PROBE'
};

// REG(Name, code, token, uses). 20342 and 20351 lie in the register range but name nothing.
#define BRAKMOR_REGISTERS(REG)                                                           \
  REG(A, 20300, "A'", kRead | kWrite)                                                    \
  REG(B, 20301, "B'", kRead | kWrite)                                                    \
  REG(C, 20302, "C'", kRead | kWrite)                                                    \
  REG(D, 20303, "D'", kRead | kWrite)                                                    \
  REG(E, 20304, "E'", kRead | kWrite)                                                    \
  REG(F, 20305, "F'", kRead | kWrite)                                                    \
  REG(G, 20306, "G'", kRead | kWrite)                                                    \
  REG(H, 20307, "H'", kRead | kWrite)                                                    \
  REG(I, 20308, "I'", kRead | kWrite)                                                    \
  REG(J, 20309, "J'", kRead | kWrite)                                                    \
  REG(K, 20310, "K'", kRead | kWrite)                                                    \
  REG(L, 20311, "L'", kRead | kWrite)                                                    \
  REG(M, 20312, "M'", kRead | kWrite)                                                    \
  REG(N, 20313, "N'", kRead | kWrite)                                                    \
  REG(O, 20314, "O'", kRead | kWrite)                                                    \
  REG(P, 20315, "P'", kRead | kWrite)                                                    \
  REG(Q, 20316, "Q'", kRead | kWrite)                                                    \
  REG(R, 20317, "R'", kRead | kWrite)                                                    \
  REG(S, 20318, "S'", kRead | kWrite)                                                    \
  REG(T, 20319, "T'", kRead | kWrite)                                                    \
  REG(U, 20320, "U'", kRead | kWrite)                                                    \
  REG(V, 20321, "V'", kRead | kWrite)                                                    \
  REG(W, 20322, "W'", kRead | kWrite)                                                    \
  REG(X, 20323, "X'", kRead)                           /* position, horizontal */        \
  REG(Y, 20324, "Y'", kRead)                           /* position, vertical (down) */   \
  REG(Z, 20325, "Z'", kRead | kWrite)                                                    \
  REG(Fire, 20326, "FIRE'", kWrite)                    /* fire a bullet */               \
  REG(Energy, 20327, "ENERGY'", kRead | kProbeSelector)                                  \
  REG(Shield, 20328, "SHIELD'", kRead | kWrite | kInterrupt | kParameter | kProbeSelector) \
  REG(Range, 20329, "RANGE'", kRead | kInterrupt | kParameter)  /* range finder */       \
  REG(Aim, 20330, "AIM'", kRead | kWrite | kProbeSelector)      /* turret direction */   \
  REG(SpeedX, 20331, "SPEEDX'", kRead | kWrite)                                          \
  REG(SpeedY, 20332, "SPEEDY'", kRead | kWrite)                                          \
  REG(Damage, 20333, "DAMAGE'", kRead | kInterrupt | kParameter | kProbeSelector)        \
  REG(Random, 20334, "RANDOM'", kRead)                 /* 0..360 */                      \
  REG(Missile, 20335, "MISSILE'", kWrite)                                                \
  REG(Nuke, 20336, "NUKE'", kWrite)                                                      \
  REG(Collision, 20337, "COLLISION'", kRead | kInterrupt)                                \
  REG(Channel, 20338, "CHANNEL'", kRead | kWrite)                                        \
  REG(Signal, 20339, "SIGNAL'", kRead | kWrite | kInterrupt)                             \
  REG(MoveX, 20340, "MOVEX'", kWrite)                                                    \
  REG(MoveY, 20341, "MOVEY'", kWrite)                                                    \
  REG(Radar, 20343, "RADAR'", kRead | kInterrupt | kParameter)                           \
  REG(Look, 20344, "LOOK'", kRead | kWrite | kProbeSelector)   /* range-finder offset */ \
  REG(Scan, 20345, "SCAN'", kRead | kWrite | kProbeSelector)   /* radar offset */        \
  REG(Chronon, 20346, "CHRONON'", kRead | kInterrupt | kParameter)                       \
  REG(Hellbore, 20347, "HELLBORE'", kWrite)                                              \
  REG(Drone, 20348, "DRONE'", kWrite)                                                    \
  REG(Mine, 20349, "MINE'", kWrite)                                                      \
  REG(Laser, 20350, "LASER'", kWrite)                                                    \
  REG(Robots, 20352, "ROBOTS'", kRead | kInterrupt | kParameter)                         \
  REG(Friend, 20353, "FRIEND'", kRead)                 /* collided robot is a teammate */ \
  REG(Bullet, 20354, "BULLET'", kWrite)                /* fire a normal bullet */        \
  REG(Doppler, 20355, "DOPPLER'", kRead)               /* sideways speed of target */    \
  REG(Stunner, 20356, "STUNNER'", kWrite)                                                \
  REG(Top, 20357, "TOP'", kInterrupt | kParameter)     /* line interrupts */             \
  REG(Bot, 20358, "BOT'", kInterrupt | kParameter)                                       \
  REG(Left, 20359, "LEFT'", kInterrupt | kParameter)                                     \
  REG(Right, 20360, "RIGHT'", kInterrupt | kParameter)                                   \
  REG(Wall, 20361, "WALL'", kRead | kInterrupt)                                          \
  REG(Teammates, 20362, "TEAMMATES'", kRead | kInterrupt | kParameter | kProbeSelector)  \
  REG(Probe, 20363, "PROBE'", kRead | kParameter)                                        \
  REG(History, 20364, "HISTORY'", kRead | kWrite | kParameter)                           \
  REG(Id, 20365, "ID'", kRead | kProbeSelector)        /* robot number 0..5 */           \
  REG(Kills, 20366, "KILLS'", kRead)

// Operator codes, usable directly as `case op::Add:` on a raw word.
namespace op {
enum : InstructionWord {
#define BRAKMOR_OP_ENUM(name, code, token, time, pops, pushes) name = code,
  BRAKMOR_OPERATORS(BRAKMOR_OP_ENUM)
#undef BRAKMOR_OP_ENUM
};
}  // namespace op

// Register codes.
namespace reg {
enum : InstructionWord {
#define BRAKMOR_REG_ENUM(name, code, token, uses) name = code,
  BRAKMOR_REGISTERS(BRAKMOR_REG_ENUM)
#undef BRAKMOR_REG_ENUM
};
}  // namespace reg

struct OperatorInfo {
  InstructionWord code;
  std::string_view token;
  TimeCost time;
  int pops;
  int pushes;
};

struct RegisterInfo {
  InstructionWord code;
  std::string_view token;
  std::uint8_t uses;
};

inline constexpr std::array kOperators = {
#define BRAKMOR_OP_INFO(name, code, token, time, pops, pushes) \
  OperatorInfo{code, token, TimeCost::time, pops, pushes},
    BRAKMOR_OPERATORS(BRAKMOR_OP_INFO)
#undef BRAKMOR_OP_INFO
};

inline constexpr std::array kRegisters = {
#define BRAKMOR_REG_INFO(name, code, token, uses) RegisterInfo{code, token, uses},
    BRAKMOR_REGISTERS(BRAKMOR_REG_INFO)
#undef BRAKMOR_REG_INFO
};

static_assert(kOperators.size() == 8 + 58 + 6, "operators 20000..20007, 20100..20157, 20159..20164");
static_assert(kRegisters.size() == 67 - 2, "registers 20300..20366 except 20342 and 20351");

// Word classes, decided in this order when a word is executed.
enum class WordClass : std::uint8_t { Literal, Register, Operator, NotAnInstruction };

constexpr bool isLiteral(InstructionWord w) { return w >= kLiteralMin && w <= kLiteralMax; }
constexpr bool isRegisterCode(InstructionWord w) { return w >= kFirstRegister && w <= kLastRegister; }

// Lookups derived from the lists above.
const OperatorInfo* findOperator(InstructionWord w);
const RegisterInfo* findRegister(InstructionWord w);  // null for 20342, 20351 and non-registers
WordClass classify(InstructionWord w);
// Register uses of a word, 0 when it names no register.
std::uint8_t registerUses(InstructionWord w);

// The debugger's and error reports' form: a literal as its decimal number, a known code
// as its token, anything else "????".
std::string codeToText(InstructionWord w);

// The robot loader's translation of one token of machine code stored as text: a number in
// -19999..19999 gives itself, a token spelt exactly as in the tables gives its code,
// anything else gives kLoaderUnknownToken.
InstructionWord textToCode(std::string_view token);

// Machine code from tokens separated by white space, each translated by textToCode.
std::vector<InstructionWord> codeFromTokenText(std::string_view text);

// Exact token lookup shared by the loader and the compiler; nothing for unknown tokens.
std::optional<InstructionWord> codeOfToken(std::string_view token);

}  // namespace brakmor::lang
