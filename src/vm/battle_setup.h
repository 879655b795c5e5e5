#pragma once
// Turning the arena's occupied slots into a battle ready for its first chronon.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "hardware/hardware_spec.h"
#include "vm/battle_settings.h"
#include "vm/battle_state.h"
#include "vm/kept_across_battles.h"
#include "vm/random.h"

namespace brakmor::vm {

// What a battle takes from one occupied slot.
struct RobotEntry {
  std::vector<InstructionWord> code;  // machine code as stored; copied up to its first END
  hardware::HardwareSpec hardware;
  int team = 0;  // 0 none, 1..3
  std::string name;
  AutoIcons autoIcons;
  std::uint16_t ownSounds = 0;  // bit n: the robot has its own sound n
};

inline constexpr int kMinStartDistance = 40;  // start positions are farther apart than this

// Puts a robot at its start position (x, y), its turret 10 to the east as the starting aim
// of 90 points it.
void placeRobot(RobotState& r, std::int32_t x, std::int32_t y);

// Sets up a battle of robots 1..robots.size() (at most six). Updates the start positions,
// turn order and saved user history kept across battles.
std::unique_ptr<BattleState> setUpBattle(std::span<const RobotEntry> robots,
                                         const BattleSettings& settings,
                                         KeptAcrossBattles& kept, Random& random);

}  // namespace brakmor::vm
