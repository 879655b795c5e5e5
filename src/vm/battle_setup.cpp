#include "vm/battle_setup.h"

#include "vm/processor.h"
#include "vm/robot_numbers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace brakmor::vm {
namespace {

namespace op = lang::op;


// Copies words 0, 1, ... up to and including the first END; the rest of the area is 0.
void copyCode(RobotState& r, const std::vector<InstructionWord>& code, bool display) {
  const std::size_t n = std::min<std::size_t>(code.size(), lang::kCodeSize);
  for (std::size_t i = 0; i < n; ++i) {
    InstructionWord w = code[i];
    // Without a display there is nothing to show or hear, and no debugger.
    if (!display && ((w >= op::Icon0 && w <= op::Icon9) || (w >= op::Snd0 && w <= op::Snd9) ||
                     w == op::Debug))
      w = op::Beep;
    r.code[i] = w;
    if (w == op::End) break;
  }
  r.code[lang::kCodeSize] = op::End;
}

bool tooClose(const BattleState& b, int k) {
  const RobotState& r = b.robot(k);
  for (int j = 1; j < k; ++j) {
    const double dx = r.posX - b.robot(j).posX;
    const double dy = r.posY - b.robot(j).posY;
    if (roundHalfEven(std::sqrt(dx * dx + dy * dy)) <= kMinStartDistance) return true;
  }
  return false;
}

void place(BattleState& b, int k, const BattleSettings& settings, KeptAcrossBattles& kept,
           Random& random) {
  RobotState& r = b.robot(k);
  // A saved position is tried once: if it clashes with an earlier robot, retrying it
  // would never end, so fresh positions are drawn instead.
  bool useSaved = settings.repeatMode && kept.savedStartX[k] != 0;
  do {
    if (useSaved) {
      placeRobot(r, kept.savedStartX[k], kept.savedStartY[k]);
      useSaved = false;
    } else {
      const double u = random.next();
      const double v = random.next();
      placeRobot(r, roundHalfEven(u * 270) + 15, roundHalfEven(v * 270) + 15);
      kept.savedStartX[k] = r.posX;
      kept.savedStartY[k] = r.posY;
    }
  } while (tooClose(b, k));
}

void initialiseRobot(RobotState& r, int k, const RobotEntry& entry) {
  const hardware::HardwareSpec& hw = entry.hardware;
  r.status = kRunning;
  r.energy = r.maxEnergy = hw.energy;
  r.damage = hw.damage;
  r.shield = 0;
  r.maxShield = hw.shield;
  r.proSpeed = hw.proSpeed;
  r.bulletKind = hw.bullets;
  r.turretShape = hw.turret;
  r.hasMissiles = hw.missiles;
  r.hasNukes = hw.tacNukes;
  r.hasHellbores = hw.hellbores;
  r.hasDrones = hw.drones;
  r.hasStunners = hw.stunners;
  r.hasMines = hw.mines;
  r.hasLasers = hw.lasers;
  r.hasProbes = hw.probes;
  r.autoIcons = entry.autoIcons;
  r.ownSounds = entry.ownSounds;

  r.ip = -1;
  r.aim = 90;
  r.lastHitBy = k;
  r.channel = 1;
  r.historySelector = 1;
  r.intVector.fill(-1);
  r.intParam.fill(0);
  r.intParam[kIntTop] = 20;
  r.intParam[kIntBot] = 280;
  r.intParam[kIntLeft] = 20;
  r.intParam[kIntRight] = 280;
  r.intParam[kIntShield] = 25;
  r.intParam[kIntDamage] = r.damage;  // fires on the first point of damage
  r.intParam[kIntRange] = 600;
  r.intParam[kIntRadar] = 600;
  r.intParam[kIntChronon] = 0;
  r.intParam[kIntRobots] = 6;
  r.intParam[kIntTeammates] = 5;
}

}  // namespace

void placeRobot(RobotState& r, std::int32_t x, std::int32_t y) {
  r.posX = x;
  r.posY = y;
  r.turretX = x + 10;
  r.turretY = y;
}

std::unique_ptr<BattleState> setUpBattle(std::span<const RobotEntry> robots,
                                         const BattleSettings& settings,
                                         KeptAcrossBattles& kept, Random& random) {
  if (robots.size() > static_cast<std::size_t>(kMaxRobots))
    throw std::invalid_argument("a battle takes at most six robots");

  auto battle = std::make_unique<BattleState>();
  BattleState& b = *battle;
  b.chronon = 0;
  b.chrononLimit = settings.chrononLimit;
  b.robotCount = static_cast<int>(robots.size());

  // Turn order alternates from battle to battle unless the battle is repeated.
  const bool slot2Occupied = b.robotCount >= 2;
  if (!slot2Occupied)
    kept.reverseOrder = false;
  else if (!settings.repeatMode)
    kept.reverseOrder = !kept.reverseOrder;

  for (int k = 1; k <= b.robotCount; ++k) {
    auto& user = kept.history[k];
    auto& saved = kept.savedHistory[k];
    for (int e = kFirstUserHistoryEntry; e <= kHistoryEntries; ++e) {
      if (settings.repeatMode)
        user[e] = saved[e];
      else
        saved[e] = user[e];
    }
  }

  for (int k = 1; k <= b.robotCount; ++k) {
    const RobotEntry& entry = robots[k - 1];
    RobotState& r = b.robot(k);
    initialiseRobot(r, k, entry);
    copyCode(r, entry.code, settings.display);
    decodeProgram(r);
    place(b, k, settings, kept, random);
    b.team[k] = entry.team;
    b.names[k] = entry.name;
    if (entry.hardware.drones == 1) b.dronesInBattle = true;
  }

  // Weapons test robots 1..6 without looking at their status: robots not in the battle
  // stand far outside the arena.
  for (int k = b.robotCount + 1; k <= kMaxRobots; ++k) {
    b.robot(k).posX = farOutsideArena(k);
    b.robot(k).status = kGone;
  }
  b.deathTime.fill(kStillRunning);
  b.showMoveAndShootMessages = settings.showMoveAndShootMessages;

  // A robot alone still fights as if against someone, so its battle does not end at once.
  b.aliveCount = slot2Occupied ? b.robotCount : 2;
  return battle;
}

}  // namespace brakmor::vm
