/*
 * Holds the reference text for the robot language and builds from it a short Markdown description
 * of one token. Two constant tables, one for operators and one for registers, supply the prose,
 * while codes, timing and permitted uses come from the instruction set, so a description joins two
 * sources. The spelling of the token links them: it is turned into a code for the instruction-set
 * lookups and compared as text with the table rows. The tables are fixed at compile time and
 * nothing here changes, so calls may come in any order, and the pointers and spans handed out stay
 * valid for the whole run.
 */
#include "lang/instruction_docs.h"

#include <algorithm>
#include <array>

#include "lang/instruction_set.h"
#include "lang/preprocess.h"

namespace brakmor::lang {
namespace {

// Each row gives the token, its stack effect and its text. In the stack effect the top of the
// stack is on the right: `100 SPEEDX' STORE` pushes the value first and the register last, hence
// "v r -> ". With ROLL, a stack of 1 2 9 2 becomes 9 1 2. Parentheses mark an item left only in
// some cases, as IF leaves ret only when it calls. An empty effect means there is nothing to show.
// Other spellings such as STO are mentioned in the text but have no row, so a search for them
// finds nothing. The array size must grow with the rows: too many rows fail to compile, too few
// leave blank ones at the end.
constexpr std::array<OperatorDoc, 72> kOperatorDocs = {{
    {"+", "a b -> a+b", "Sum. A result outside -19999..19999 stops the robot (Number out of bounds)."},
    {"-", "a b -> a-b", "Difference; the same bound as +."},
    {"*", "a b -> a*b", "Product; the same bound as +."},
    {"/", "a b -> a/b", "Quotient, truncated toward zero. Dividing by 0 stops the robot."},
    {">", "a b -> c", "1 when a > b, else 0."},
    {"<", "a b -> c", "1 when a < b, else 0."},
    {"=", "a b -> c", "1 when a = b, else 0."},
    {"!", "a b -> c", "1 when a differs from b, else 0."},
    {"STORE", "v r -> ", "Writes v to register r (`100 SPEEDX' STORE`). `STO` is the same."},
    {"DROP", "a -> ", "Discards the top item."},
    {"SWAP", "a b -> b a", "Exchanges the two top items."},
    {"ROLL", "x1 .. xn v n -> v x1 .. xn", "Moves v down under the n items below it."},
    {"JUMP", "t -> ",
     "Continues at instruction t (a label). `RETURN` is the same: it ends a subroutine "
     "called with CALL."},
    {"CALL", "t -> ret",
     "Continues at instruction t, leaving the number of the next instruction for "
     "RETURN."},
    {"DUP", "a -> a a", "Duplicates the top item."},
    {"IF", "c t -> (ret)", "When c is not 0, calls t as CALL does; else only removes c and t."},
    {"IFE", "c t1 t2 -> ret", "Calls t1 when c is not 0, else t2."},
    {"RECALL", "r -> value", "Reads register r. A bare register name (`aim`) is the same as `AIM' RECALL`."},
    {"END", "", "Ends the program text; the compiler puts it last. Running into it stops the robot."},
    {"NOP", "", "Does nothing."},
    {"AND", "a b -> c", "1 when both are not 0, else 0."},
    {"OR", "a b -> c", "1 when either is not 0, else 0."},
    {"XOR", "a b -> c", "1 when exactly one is not 0, else 0. `EOR` is the same."},
    {"MOD", "a b -> r", "Remainder of a / b with the sign of a. Dividing by 0 stops the robot."},
    {"BEEP", "", "Plays the beep."},
    {"CHS", "a -> -a", "Changes the sign."},
    {"NOT", "a -> c", "1 when a is 0, else 0."},
    {"ARCTAN", "dx dy -> h", "Compass heading (degrees, 0 up, clockwise) of the vector dx, dy."},
    {"ABS", "a -> |a|", "Absolute value."},
    {"SIN", "a r -> s", "r * sin(a degrees), truncated. `SINE` is the same."},
    {"COS", "a r -> s", "r * cos(a degrees), truncated. `COSINE` is the same."},
    {"TAN", "a r -> s",
     "r * tan(90 - a degrees), truncated and kept within -19999..19999. `TANGENT` is "
     "the same."},
    {"SQRT", "a -> s", "Square root, truncated."},
    {"ICON0", "", "Shows the robot's icon 0."},
    {"ICON1", "", "Shows the robot's icon 1."},
    {"ICON2", "", "Shows the robot's icon 2."},
    {"ICON3", "", "Shows the robot's icon 3."},
    {"ICON4", "", "Shows the robot's icon 4."},
    {"ICON5", "", "Shows the robot's icon 5."},
    {"ICON6", "", "Shows the robot's icon 6."},
    {"ICON7", "", "Shows the robot's icon 7."},
    {"ICON8", "", "Shows the robot's icon 8."},
    {"ICON9", "", "Shows the robot's icon 9."},
    {"PRINT", "a -> a", "Shows the top value in a message box; the value stays."},
    {"SYNC", "", "Ends the robot's turn for this chronon."},
    {"VSTORE", "v i -> ", "Memory cell i := v, for i from 0 to 100."},
    {"VRECALL", "i -> v", "Memory cell i, or 0 when i is outside 0..100."},
    {"DIST", "a b -> d", "sqrt(a*a + b*b), truncated."},
    {"IFG", "c t -> ", "Jumps to t when c is not 0."},
    {"IFEG", "c t1 t2 -> ", "Jumps to t1 when c is not 0, else to t2."},
    {"DEBUG", "",
     "Starts the debugger on this robot (unless the game's preference switches it off). "
     "`DEBUGGER` is the same."},
    {"SND0", "", "Plays the robot's sound 0."},
    {"SND1", "", "Plays the robot's sound 1."},
    {"SND2", "", "Plays the robot's sound 2."},
    {"SND3", "", "Plays the robot's sound 3."},
    {"SND4", "", "Plays the robot's sound 4."},
    {"SND5", "", "Plays the robot's sound 5."},
    {"SND6", "", "Plays the robot's sound 6."},
    {"SND7", "", "Plays the robot's sound 7."},
    {"SND8", "", "Plays the robot's sound 8."},
    {"SND9", "", "Plays the robot's sound 9."},
    {"INTON", "", "Enables interrupts."},
    {"INTOFF", "", "Disables interrupts."},
    {"RTI", "ret -> ", "Returns from an interrupt handler to ret and enables interrupts again."},
    {"SETINT", "t r -> ", "Makes t the handler of register r's interrupt."},
    {"SETPARAM", "v r -> ",
     "Sets the parameter of register r's interrupt, or what PROBE' or HISTORY' "
     "report."},
    {"DROPALL", ".. -> ", "Empties the stack."},
    {"FLUSHINT", "", "Discards every queued interrupt."},
    {"MAX", "a b -> m", "The larger of the two."},
    {"MIN", "a b -> m", "The smaller of the two."},
    {"ARCCOS", "a b -> d", "arccos(b / a) in degrees, truncated."},
    {"ARCSIN", "a b -> d", "arcsin(b / a) in degrees, truncated."},
}};

// One text for the plain letter registers. X' and Y' have rows of their own below because they
// hold the robot's position.
constexpr std::string_view kGeneral =
    "General register: any number from -19999 to 19999, kept from "
    "chronon to chronon.";
// The same bound that the arithmetic operators above state for their results. It is shared with
// registers outside the letters, such as SIGNAL' and HISTORY', so changing it alters their
// descriptions too.
constexpr std::string_view kAnyNumber = "-19999..19999";

// Each row gives the token with its apostrophe, the values, the text and the hardware needed, in
// that order; all four are strings, so swapping two still compiles and only shows up in the
// description. An empty last string means no hardware line is printed. The value ranges can follow
// from a formula in the text: a mine has power 2v - 10, so 5 energy would give 0 and 6 gives 2,
// which is why MINE' starts at 6.
constexpr std::array<RegisterDoc, 65> kRegisterDocs = {{
    {"A'", kAnyNumber, kGeneral, ""},
    {"B'", kAnyNumber, kGeneral, ""},
    {"C'", kAnyNumber, kGeneral, ""},
    {"D'", kAnyNumber, kGeneral, ""},
    {"E'", kAnyNumber, kGeneral, ""},
    {"F'", kAnyNumber, kGeneral, ""},
    {"G'", kAnyNumber, kGeneral, ""},
    {"H'", kAnyNumber, kGeneral, ""},
    {"I'", kAnyNumber, kGeneral, ""},
    {"J'", kAnyNumber, kGeneral, ""},
    {"K'", kAnyNumber, kGeneral, ""},
    {"L'", kAnyNumber, kGeneral, ""},
    {"M'", kAnyNumber, kGeneral, ""},
    {"N'", kAnyNumber, kGeneral, ""},
    {"O'", kAnyNumber, kGeneral, ""},
    {"P'", kAnyNumber, kGeneral, ""},
    {"Q'", kAnyNumber, kGeneral, ""},
    {"R'", kAnyNumber, kGeneral, ""},
    {"S'", kAnyNumber, kGeneral, ""},
    {"T'", kAnyNumber, kGeneral, ""},
    {"U'", kAnyNumber, kGeneral, ""},
    {"V'", kAnyNumber, kGeneral, ""},
    {"W'", kAnyNumber, kGeneral, ""},
    {"X'", "0..300 arena units", "The robot's horizontal position, growing to the right.", ""},
    {"Y'", "0..300 arena units", "The robot's vertical position, growing downward.", ""},
    {"Z'", kAnyNumber, kGeneral, ""},
    {"FIRE'", "energy, 1 up to the energy ceiling",
     "Fires a bullet along AIM with the energy written; "
     "the shot costs that energy.",
     ""},
    {"ENERGY'", "energy units, up to the ceiling the hardware gives",
     "The robot's energy. Below 1 the "
     "robot loses its turn; it regains energy every chronon.",
     ""},
    {"SHIELD'", "0..150 energy units",
     "The shield: writing it moves energy into it (raising costs "
     "the difference, lowering gives it back up to the ceiling). Damage is taken from the "
     "shield first.",
     ""},
    {"RANGE'", "arena units; 0 when nothing is seen",
     "Range finder: distance to the nearest robot "
     "along AIM + LOOK.",
     ""},
    {"AIM'", "0..359 degrees, 0 up, clockwise",
     "Turret direction; any value written is reduced into "
     "0..359.",
     ""},
    {"SPEEDX'", "-20..20 units per chronon", "Horizontal speed. A change costs 2 energy per unit.", ""},
    {"SPEEDY'", "-20..20 units per chronon, positive downward",
     "Vertical speed. A change costs 2 "
     "energy per unit.",
     ""},
    {"DAMAGE'", "damage points left", "The damage the robot can still take; at 0 it dies.", ""},
    {"RANDOM'", "0..360", "A new random number each time it is read.", ""},
    {"MISSILE'", "energy, 1 up to the energy ceiling",
     "Launches a missile along AIM with twice the "
     "power of the energy written; costs that energy.",
     "missiles"},
    {"NUKE'", "energy, 1 up", "Lays a tactical nuke where the robot stands; costs the energy written.", "tacnukes"},
    {"COLLISION'", "1 or 0", "1 when the robot collided with another robot this chronon.", ""},
    {"CHANNEL'", "1..10", "The team signal channel that SIGNAL' reads and writes.", ""},
    {"SIGNAL'", kAnyNumber, "The team's signal on CHANNEL'; 0 for a robot without a team.", ""},
    {"MOVEX'", "arena units",
     "Jumps the robot sideways by the value written (kept within the arena); "
     "costs 2 energy per unit.",
     ""},
    {"MOVEY'", "arena units, positive downward",
     "Jumps the robot up or down by the value written; "
     "costs 2 energy per unit.",
     ""},
    {"RADAR'", "arena units; 0 when nothing is seen",
     "Radar: distance to the nearest projectile within "
     "20 degrees of AIM + SCAN.",
     ""},
    {"LOOK'", "0..359 degrees, from AIM", "Range-finder offset from AIM.", ""},
    {"SCAN'", "0..359 degrees, from AIM", "Radar offset from AIM.", ""},
    {"CHRONON'", "chronons", "Chronons since the battle started.", ""},
    {"HELLBORE'", "speed 4..20",
     "Launches a hellbore along AIM at the speed written; other values "
     "do nothing.",
     "hellbores"},
    {"DRONE'", "energy, 1 up to the energy ceiling",
     "Launches a drone that chases the robot the range "
     "finder sees; costs the energy written.",
     "drones"},
    {"MINE'", "energy, 6 up",
     "Lays a mine of power 2v - 10 where the robot stands; costs the energy "
     "written.",
     "mines"},
    {"LASER'", "energy, 1 up to the current energy",
     "Fires the laser at the robot the range finder "
     "sees; costs the energy written.",
     "lasers"},
    {"ROBOTS'", "1..6", "Robots still alive in the battle.", ""},
    {"FRIEND'", "1 or 0", "1 when the robot collided with a teammate.", ""},
    {"BULLET'", "energy, 1 up to the energy ceiling",
     "Fires a normal bullet even when the robot has "
     "explosive bullets; costs the energy written.",
     ""},
    {"DOPPLER'", "units per chronon",
     "Speed of the robot the range finder sees, across the line of "
     "sight; 0 when nothing is seen.",
     ""},
    {"STUNNER'", "energy, 1 up to the energy ceiling",
     "Fires a stunner along AIM that stuns for a "
     "quarter of the energy written in chronons; costs that energy.",
     "stunners"},
    {"TOP'", "an arena line",
     "Interrupt when the robot crosses a horizontal line near the top; "
     "SETPARAM sets the line.",
     ""},
    {"BOT'", "an arena line",
     "Interrupt when the robot crosses a horizontal line near the bottom; "
     "SETPARAM sets the line. `BOTTOM'` is the same.",
     ""},
    {"LEFT'", "an arena line",
     "Interrupt when the robot crosses a vertical line near the left; "
     "SETPARAM sets the line.",
     ""},
    {"RIGHT'", "an arena line",
     "Interrupt when the robot crosses a vertical line near the right; "
     "SETPARAM sets the line.",
     ""},
    {"WALL'", "1 or 0", "1 when the robot touched a wall this chronon.", ""},
    {"TEAMMATES'", "0..5", "Other robots of the same team still running (robots without a team count each other).", ""},
    {"PROBE'", "by SETPARAM: 0 damage, 1 energy, 2 shield, 3 id, 4 teammates, 5 aim, 6 look, 7 scan",
     "What the probe reports about the robot the range finder sees; 0 when nothing is seen.", "probes"},
    {"HISTORY'", kAnyNumber,
     "Entry 1..50 (chosen with SETPARAM) of the robot's history of past "
     "battles; entries 31..50 are the program's own to write.",
     ""},
    {"ID'", "0..5", "The robot's number in the arena, minus 1.", ""},
    {"KILLS'", "0..5", "Robots this robot has killed in this battle.", ""},
}};

// Serves both tables, since it needs nothing from a row but its `token`. The array is taken by
// reference because the result points into it; a copy would leave the caller with a dangling
// pointer.
template <typename Doc, std::size_t N>
const Doc* findDoc(const std::array<Doc, N>& docs, std::string_view token) {
  // A plain scan in table order, so the rows need no sorting and the first of two equal tokens
  // would win. The comparison is exact: "AIM'" is found, while "aim'" and "AIM" are not.
  const auto it = std::find_if(docs.begin(), docs.end(), [&](const Doc& d) { return d.token == token; });
  return it == docs.end() ? nullptr : &*it;
}

// The results are lower-case fragments without a full stop, because they stand on a line of their
// own in the description. They are views of string literals, so they outlive the call.
std::string_view timeText(TimeCost time) {
  switch (time) {
    case TimeCost::One: return "uses 1 instruction of the chronon";
    case TimeCost::Zero: return "uses no instruction of the chronon";
    case TimeCost::EndsTurn: return "ends the turn";
    case TimeCost::NotExecutable: return "not executable";
  }
  // Reached only by a value that is none of the cases above. Leaving out a `default` lets the
  // compiler warn when a new time cost is added without a text.
  return "";
}

}  // namespace

// The spans cover the whole table in its written order, so reordering rows reorders whatever a
// caller lists from them.
std::span<const OperatorDoc> operatorDocs() { return kOperatorDocs; }
std::span<const RegisterDoc> registerDocs() { return kRegisterDocs; }

// Null means the token has no row under exactly this spelling, so callers must test the result, as
// describeToken does.
const OperatorDoc* findOperatorDoc(std::string_view token) { return findDoc(kOperatorDocs, token); }
const RegisterDoc* findRegisterDoc(std::string_view token) { return findDoc(kRegisterDocs, token); }

// Gives an empty string when the token has no code, or when its code belongs to neither an
// operator nor a register. For SWAP the result is the bold name with its instruction number, then
// `a b -> b a`, the timing in italics, and after a blank line "Exchanges the two top items."
std::string describeToken(std::string_view token) {
  const std::optional<InstructionWord> code = codeOfToken(token);
  if (!code) return {};
  std::string out;
  // Operators are tried first and return from inside this block, so everything after it deals with
  // registers. The instruction set is searched by code, the documentation by spelling; a missing
  // row therefore costs only the stack effect and the text, and the number and timing still
  // appear.
  if (const OperatorInfo* op = findOperator(*code); op) {
    const OperatorDoc* doc = findOperatorDoc(token);
    out = "**" + std::string(token) + "** (instruction " + std::to_string(*code) + ")";
    if (doc && !doc->stack.empty()) {
      // Effects that leave nothing end in a space, as "a -> " does, and it would end up inside the
      // code span. Trimming moves the end of this local view; the table row is untouched.
      std::string_view stack = doc->stack;
      while (stack.ends_with(' ')) stack.remove_suffix(1);
      // Two spaces before a line break make Markdown start a new line; without them the lines
      // would run together into one paragraph. The backticks also keep the asterisk in a stack
      // effect such as "a*b" from being read as emphasis.
      out += "  \n`" + std::string(stack) + "`";
    }
    out += "  \n*" + std::string(timeText(op->time)) + "*";
    // The empty line starts a new paragraph, setting the prose apart from the facts above it.
    if (doc) out += "\n\n" + std::string(doc->text);
    return out;
  }
  const RegisterInfo* reg = findRegister(*code);
  if (!reg) return {};
  const RegisterDoc* doc = findRegisterDoc(token);
  std::string uses;
  // Adds a comma only when something is already in the list, so a register that can be read and
  // written gives "read, write" with no comma at either end.
  const auto add = [&](bool has, std::string_view what) {
    if (!has) return;
    if (!uses.empty()) uses += ", ";
    uses += what;
  };
  // The uses are bit flags, and a non-zero result of the mask counts as true. The order of these
  // calls, not the order of the bits, fixes the order of the words shown.
  add(reg->uses & kRead, "read");
  add(reg->uses & kWrite, "write");
  add(reg->uses & kInterrupt, "interrupt (SETINT)");
  add(reg->uses & kParameter, "parameter (SETPARAM)");
  add(reg->uses & kProbeSelector, "probe selector");
  out = "**" + std::string(token) + "** (register " + std::to_string(*code) + ")  \n" + uses;
  // Drops the final apostrophe, turning "AIM'" into "AIM". This relies on register tokens ending
  // in one, as those in the table do.
  std::string bare(token.substr(0, token.size() - 1));
  // Not every register need have a bare form, so the hint depends on this test. It must see the
  // name before it is lowered: the compiler also asks it about upper-cased text. Lower case is
  // only for display, giving "bare `aim` reads it", which stands for the two instructions AIM' and
  // RECALL.
  if (isShorthandRegister(bare)) out += "; bare `" + toLower1252(bare) + "` reads it";
  if (doc) {
    out += "  \nValues: " + std::string(doc->values);
    // For MISSILE' this adds "Needs hardware: missiles"; for AIM', whose hardware string is empty,
    // the line is left out rather than shown blank.
    if (!doc->hardware.empty()) out += "  \nNeeds hardware: " + std::string(doc->hardware);
    out += "\n\n" + std::string(doc->text);
  }
  return out;
}

}  // namespace brakmor::lang
