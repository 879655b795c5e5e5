// Writes groups of six random robots for the cross-build comparison:
//   random_robots FOLDER GROUPS SEED
// makes FOLDER/gG-K.BKR (group G = 1..GROUPS, robot K = 1..6) and FOLDER/gG-K.txt (the
// source). Within each group every register is read, written, given an interrupt
// handler and a parameter as its uses allow, every operator runs, and every weapon is
// fitted, so a battle of a group reaches every part of the engine that computes.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "hardware/points.h"
#include "lang/compiler.h"
#include "lang/instruction_set.h"
#include "robotfile/robot_file.h"

namespace {

namespace fs = std::filesystem;
using brakmor::lang::InstructionWord;
namespace lang = brakmor::lang;
namespace reg = brakmor::lang::reg;
namespace op = brakmor::lang::op;

// The engine's raw output only: the standard distributions differ between standard
// libraries, and a seed should make the same robots wherever the generator is built.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed) {}
  int between(int low, int high) {
    return low + static_cast<int>(engine_() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool chance(int percent) { return between(1, 100) <= percent; }
  template <typename T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(between(0, static_cast<int>(v.size()) - 1))];
  }

 private:
  std::mt19937_64 engine_;
};

// Built piece by piece: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string.
template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::string s;
  (s += ... += parts);
  return s;
}

std::string tokenOf(InstructionWord code) { return std::string(lang::codeToText(code)); }

// A value worth writing to a register: mostly in the range the register is meant for,
// sometimes computed from what the robot senses, sometimes out of range.
std::string valueFor(InstructionWord r, Dice& dice) {
  if (dice.chance(25)) {
    const std::vector<std::string> sensed = {"RANDOM' RECALL", "X' RECALL 150 -", "Y' RECALL 3 /",
                                             "RANGE' RECALL", "RADAR' RECALL 2 *", "AIM' RECALL 7 +",
                                             "ENERGY' RECALL 4 /", "CHRONON' RECALL 37 MOD",
                                             "DOPPLER' RECALL", "0 VRECALL"};
    return dice.pick(sensed);
  }
  if (dice.chance(1)) return std::to_string(dice.between(-19999, 19999));
  switch (r) {
    case reg::Aim: case reg::Look: case reg::Scan: return std::to_string(dice.between(-30, 390));
    // Mostly back toward the middle: robots that drive into a wall leave short battles.
    case reg::SpeedX: case reg::MoveX:
      return dice.chance(80) ? "150 X' RECALL - 40 /" : std::to_string(dice.between(-3, 3));
    case reg::SpeedY: case reg::MoveY:
      return dice.chance(80) ? "150 Y' RECALL - 40 /" : std::to_string(dice.between(-3, 3));
    case reg::Shield: return std::to_string(dice.between(0, 60));
    case reg::Channel: return std::to_string(dice.between(1, 10));
    case reg::Hellbore: return std::to_string(dice.between(3, 21));
    case reg::Mine: return std::to_string(dice.between(4, 30));
    case reg::History: return std::to_string(dice.between(1, 10));
    case reg::Signal: return std::to_string(dice.between(0, 99));
    default: return std::to_string(dice.between(-5, 60));
  }
}

// Operands that keep an operator's result interesting instead of always faulting.
std::string operatorStatement(const lang::OperatorInfo& o, Dice& dice) {
  const std::string t(o.token);
  const std::string a = std::to_string(dice.between(-200, 200));
  const std::string b = std::to_string(dice.between(1, 90));
  switch (o.code) {
    case op::Arccos: case op::Arcsin: return "100 " + std::to_string(dice.between(-100, 100)) + " " + t + " 1 VSTORE";
    case op::Sqrt: return std::to_string(dice.between(0, 9000)) + " " + t + " 2 VSTORE";
    case op::Roll: return "1 2 3 4 2 ROLL + + + 3 VSTORE";
    case op::If: return "0 0 IF";  // condition false: nothing is called
    case op::Ife: case op::Ifeg: case op::Call: case op::Jump: case op::Ifg: case op::Rti:
    case op::End: case op::Sync: case op::Store: case op::Recall: case op::Vstore:
    case op::Setint: case op::Setparam: case op::Debug: case op::Print: case op::Dropall:
      return "";  // written by the program's structure
    default: break;
  }
  if (o.pops == 0 && o.pushes == 0) return t;
  if (o.pops == 1 && o.pushes == 1) return a + " " + t + " 4 VSTORE";
  if (o.pops == 1 && o.pushes == 0) return a + " " + t;
  if (o.pops == 1 && o.pushes == 2) return a + " " + t + " + 5 VSTORE";
  if (o.pops == 2 && o.pushes == 2) return a + " " + b + " " + t + " - 5 VSTORE";
  return a + " " + b + " " + t + " 6 VSTORE";
}

bool weaponOf(InstructionWord r) {
  switch (r) {
    case reg::Fire: case reg::Bullet: case reg::Missile: case reg::Nuke: case reg::Hellbore:
    case reg::Mine: case reg::Stunner: case reg::Drone: case reg::Laser: return true;
    default: return false;
  }
}

struct Robot {
  std::vector<std::string> statements;  // of the main loop
  std::vector<std::string> interrupts;  // registers given a handler
};

// Every use of every register and every operator, as statements to deal out.
std::vector<std::string> everyUse(Dice& dice, std::vector<std::string>& interrupts) {
  std::vector<std::string> uses;
  for (const lang::RegisterInfo& r : lang::kRegisters) {
    const std::string t = tokenOf(r.code);
    if (r.uses & lang::kRead) uses.push_back(t + " RECALL 7 VSTORE");
    if (r.uses & lang::kWrite) uses.push_back(valueFor(r.code, dice) + " " + t + " STORE");
    if (r.uses & lang::kParameter) uses.push_back(std::to_string(dice.between(0, 120)) + " " + t + " SETPARAM");
    if (r.uses & lang::kInterrupt) interrupts.push_back(t);
  }
  for (const lang::RegisterInfo& r : lang::kRegisters)
    if (r.uses & lang::kProbeSelector)
      uses.push_back(tokenOf(r.code) + " PROBE' SETPARAM PROBE' RECALL 8 VSTORE");
  for (const lang::OperatorInfo& o : lang::kOperators)
    if (std::string s = operatorStatement(o, dice); !s.empty()) uses.push_back(s);
  return uses;
}

// The program: handlers set up and interrupts on, then a loop of the statements with turns
// ended, branches and calls among them; each handler runs a few statements and returns.
std::string sourceOf(const Robot& robot, Dice& dice, const std::vector<std::string>& pool) {
  std::string text;
  for (std::size_t i = 0; i < robot.interrupts.size(); ++i)
    text += cat("h", std::to_string(i), " ", robot.interrupts[i], " SETINT\n");
  text += "loop:\nINTON\n";
  int labels = 0;
  for (const std::string& s : robot.statements) {
    switch (dice.between(0, 9)) {
      case 0: text += "SYNC\n"; break;
      case 1: {
        const std::string skip = cat("k", std::to_string(labels++));
        text += "RANDOM' RECALL 180 > " + skip + " IFG " + s + "\n" + skip + ":\n";
        continue;
      }
      case 2: text += "RANDOM' RECALL 90 > sa sb IFE\n"; break;
      case 3: text += "sa CALL\n"; break;
      case 4: {
        const std::string there = cat("e", std::to_string(labels++));
        text += "CHRONON' RECALL 2 MOD " + there + " " + there + " IFEG\n" + there + ":\n";
        break;
      }
      case 5: if (dice.chance(10)) text += "DROPALL\n"; break;
      default: break;
    }
    text += s + "\n";
  }
  text += "SYNC loop JUMP\n";
  // Subroutines leave their return address where they found it.
  text += "sa: " + dice.pick(pool) + " JUMP\n";
  text += "sb: " + dice.pick(pool) + " JUMP\n";
  for (std::size_t i = 0; i < robot.interrupts.size(); ++i)
    text += cat("h", std::to_string(i), ": ", dice.pick(pool), " ", dice.pick(pool), " RTI\n");
  return text;
}

brakmor::hardware::HardwareSpec hardwareFor(int robot, Dice& dice) {
  brakmor::hardware::HardwareSpec hw;
  hw.energy = dice.pick(std::vector{40, 60, 100, 150});
  hw.damage = dice.pick(std::vector{30, 60, 100, 150});
  hw.shield = dice.pick(std::vector{0, 25, 50, 100});
  hw.proSpeed = dice.pick(std::vector{5, 10, 15, 30, 50});
  hw.bullets = robot <= 2 ? 2 : dice.between(0, 2);  // explosive bullets in every group
  hw.turret = dice.between(0, 2);
  hw.missiles = hw.tacNukes = hw.hellbores = hw.mines = hw.stunners = hw.drones = hw.lasers = hw.probes = 1;
  return hw;
}

void writeGroup(const fs::path& folder, int group, Dice& dice) {
  std::vector<std::string> interrupts;
  std::vector<std::string> uses = everyUse(dice, interrupts);
  const std::vector<std::string> pool = uses;
  std::shuffle(uses.begin(), uses.end(), std::mt19937_64(static_cast<std::uint64_t>(dice.between(0, 1 << 30))));
  std::shuffle(interrupts.begin(), interrupts.end(), std::mt19937_64(static_cast<std::uint64_t>(group)));
  Robot robots[6];
  // Every use goes to some robot; each robot gets more at random.
  for (std::size_t i = 0; i < uses.size(); ++i) robots[i % 6].statements.push_back(uses[i]);
  for (std::size_t i = 0; i < interrupts.size(); ++i) robots[i % 6].interrupts.push_back(interrupts[i]);
  // Weapons fire often, the turret sweeping between shots, so that shots meet robots.
  std::vector<std::string> weapons;
  for (const lang::RegisterInfo& r : lang::kRegisters)
    if (const InstructionWord w = r.code; (r.uses & lang::kWrite) && weaponOf(w))
      weapons.push_back(cat(valueFor(w, dice), " ", tokenOf(w), " STORE AIM' RECALL 23 + AIM' STORE"));
  for (Robot& r : robots) {
    for (int n = dice.between(5, 30); n > 0; --n) r.statements.push_back(dice.pick(dice.chance(50) ? weapons : pool));
    // Now and then a robot shows a value, or faults late in the battle and is stopped.
    if (dice.chance(5)) r.statements.push_back("CHRONON' RECALL PRINT DROP");
    if (dice.chance(10)) r.statements.push_back("1 CHRONON' RECALL 150 > NOT / 6 VSTORE");
    std::shuffle(r.statements.begin(), r.statements.end(), std::mt19937_64(static_cast<std::uint64_t>(dice.between(0, 1 << 30))));
  }
  for (int k = 1; k <= 6; ++k) {
    const std::string name = cat("g", std::to_string(group), "-", std::to_string(k));
    const std::string source = sourceOf(robots[k - 1], dice, pool);
    std::ofstream(folder / (name + ".txt"), std::ios::binary) << source;
    const lang::CompileResult compiled = lang::CompileRobot(source, lang::CompileMode::Interactive);
    if (!compiled.ok) {
      std::cerr << "random_robots: " << name << " does not compile: "
                << (compiled.messages.empty() ? std::string("?") : compiled.messages.front().text) << "\n";
      std::exit(1);
    }
    brakmor::robotfile::RobotFile robot;
    robot.header.hardware = hardwareFor(k, dice);
    brakmor::robotfile::CompiledProgram program{compiled.words, static_cast<std::int32_t>(compiled.instructionCount),
                                                compiled.namesDrone};
    brakmor::robotfile::createCompiledRobotFile(folder / (name + ".BKR"), robot, program, compiled.sourceToStore);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: random_robots FOLDER GROUPS SEED\n";
    return 2;
  }
  const fs::path folder = argv[1];
  const int groups = std::atoi(argv[2]);
  Dice dice(std::strtoull(argv[3], nullptr, 10));
  fs::create_directories(folder);
  for (int g = 1; g <= groups; ++g) writeGroup(folder, g, dice);
  return 0;
}
