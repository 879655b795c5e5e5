#pragma once
// One robot's runtime record for one battle: processor, sensors and body.

#include <array>
#include <cstdint>
#include <vector>

#include "lang/instruction_set.h"
#include "robotfile/robot_file.h"

namespace brakmor::vm {

using lang::InstructionWord;

inline constexpr int kMaxRobots = 6;
inline constexpr int kStackSize = 100;
inline constexpr int kMemoryCells = 101;  // VSTORE/VRECALL cells 0..100
inline constexpr int kQueueCapacity = 100;
inline constexpr int kGeneralRegisters = 24;  // A..W and Z

inline constexpr std::int32_t kRunning = 1;
inline constexpr std::int32_t kOut = 255;  // dead, overloaded or stopped by an error

// The scan of a robot stopped by a runtime error, until it is taken out: no scan a robot
// can set (0..359) reaches it, so the robot's record itself says why it stopped.
inline constexpr std::int32_t kStoppedByErrorScan = 9999;

// Interrupt kinds; the first eleven are also their queue codes.
enum InterruptKind : int {
  kIntTop = 1,
  kIntBot,
  kIntLeft,
  kIntRight,
  kIntShield,
  kIntDamage,
  kIntWall,
  kIntCollision,
  kIntRobots,
  kIntTeammates,
  kIntSignal,
  kIntRadar,
  kIntRange,
  kIntChronon,
};
inline constexpr int kInterruptKinds = 14;

// The robot's switches for the automatic icons, as its file holds them.
using AutoIcons = robotfile::AutoIcons;

// Robot sound slots that stand for arena events when the robot has them.
inline constexpr int kOwnDeathSound = 0;
inline constexpr int kOwnCollisionSound = 1;
inline constexpr int kOwnBlockSound = 2;
inline constexpr int kOwnHitSound = 3;
inline constexpr int kOwnEventSounds = 4;  // sounds 0..3 stand in for standard event sounds

// One word of a robot's code as the processor runs it: the word's own operation, and the
// operation of a common sequence starting there (a superinstruction), with the operand
// that sequence needs. Built once at set-up: the code does not change during a battle.
struct DecodedWord {
  std::uint8_t op = 0;     // superinstruction, or the same as plain
  std::uint8_t plain = 0;  // the word alone
  std::int16_t aux = 0;    // a general register's index, or a memory cell (-1 none)
  std::int32_t arg = 0;    // the literal the sequence starts with
};

struct RobotState {
  std::int32_t status = kRunning;
  std::int32_t energy = 0;
  std::int32_t maxEnergy = 0;
  std::int32_t damage = 0;
  std::int32_t shield = 0;
  std::int32_t maxShield = 0;
  std::int32_t proSpeed = 0;
  std::int32_t bulletKind = 0;
  std::int32_t hasMissiles = 0, hasNukes = 0, hasHellbores = 0, hasDrones = 0;
  std::int32_t hasStunners = 0, hasMines = 0, hasLasers = 0, hasProbes = 0;
  std::int32_t turretShape = 0;

  std::int32_t posX = 0, posY = 0;
  std::int32_t turretX = 0, turretY = 0;
  std::int32_t aim = 90;
  std::int32_t look = 0;
  std::int32_t scan = 0;  // kStoppedByErrorScan marks a robot stopped by a runtime error
  std::int32_t speedX = 0, speedY = 0;

  // Code area 0..4999 plus one END past the end, so that running off the last word
  // fetches END instead of reading outside the area.
  std::array<InstructionWord, lang::kCodeSize + 1> code{};
  // code[0] up to the first END decoded, then one entry that stands for every word beyond.
  std::vector<DecodedWord> decoded;
  std::int32_t ip = -1;  // instruction last fetched
  std::int32_t sp = 0;   // items on the stack
  std::array<std::int32_t, kStackSize + 1> stack{};  // slot 1 is the bottom, slot sp the top
  std::array<std::int32_t, kGeneralRegisters> vars{};
  std::array<std::int32_t, kMemoryCells> memory{};

  std::int32_t channel = 1;
  std::int32_t historySelector = 1;
  std::int32_t probeSelector = 0;

  bool intEnabled = false;
  std::int32_t queueCount = 0;
  std::array<std::int32_t, kQueueCapacity + 1> queueAddr{};  // entries 1..queueCount
  std::array<std::int32_t, kQueueCapacity + 1> queueKind{};
  std::array<std::int32_t, kInterruptKinds + 1> intVector{};  // by InterruptKind; -1 off
  std::array<std::int32_t, kInterruptKinds + 1> intParam{};

  std::int32_t atWall = 0;
  std::int32_t collidedWith = 0;  // robot touched this chronon, 0 none
  std::int32_t stunned = 0;       // chronons left stunned
  std::int32_t lastHitBy = 0;
  std::int32_t iconState = 0;  // 0..10 icon shown, +100 while an event icon shows

  AutoIcons autoIcons;
  std::uint16_t ownSounds = 0;  // bit n set: the robot has its own sound n

  bool hasOwnSound(int n) const { return (ownSounds >> n) & 1u; }
};

// The icon number that an iconState names (10 and the automatic 1 both show ICON1).
constexpr int iconOf(std::int32_t iconState) {
  const int s = iconState % 100;
  return s == 10 ? 1 : s;
}

}  // namespace brakmor::vm
