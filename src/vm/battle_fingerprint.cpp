/*
 * Reduces a battle's state, or what is kept between battles, to one 64-bit number by feeding
 * values into a running hash in a fixed order. Order counts as well as value, so adding, dropping
 * or moving a field changes the results and breaks comparison with fingerprints stored earlier.
 * The stack, interrupt queue and projectile table are hashed only up to their live counts, so
 * stale entries beyond them have no effect.
 */
#include "vm/battle_fingerprint.h"

#include <bit>

namespace brakmor::vm {
namespace {

// FNV-1a over 64-bit values.
class Hash {
 public:
  // Mixes in the whole value at once, not byte by byte, so results differ from a bytewise FNV-1a.
  void add(std::int64_t v) {
    h_ ^= static_cast<std::uint64_t>(v);
    h_ *= 1099511628211ULL;
  }
  // Hashes the exact bit pattern: even 0.0 and -0.0 count as different.
  void addBits(float v) { add(static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(v))); }
  template <typename Range>
  void addAll(const Range& values) {
    for (const auto v : values) add(static_cast<std::int64_t>(v));
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ULL;
};

void addRobot(Hash& h, const RobotState& r) {
  for (const std::int64_t v :
       {r.status, r.energy, r.maxEnergy, r.damage, r.shield, r.maxShield, r.proSpeed, r.bulletKind,
        r.posX, r.posY, r.turretX, r.turretY, r.aim, r.look, r.scan, r.speedX, r.speedY, r.ip, r.sp,
        r.channel, r.historySelector, r.probeSelector, std::int32_t{r.intEnabled}, r.queueCount,
        r.atWall, r.collidedWith, r.stunned, r.lastHitBy, r.iconState})
    h.add(v);
  // Entries start at 1: an sp of 2 adds stack[1] and stack[2], and 0 adds nothing.
  for (int i = 1; i <= r.sp; ++i) h.add(r.stack[i]);
  for (int i = 1; i <= r.queueCount; ++i) {
    h.add(r.queueAddr[i]);
    h.add(r.queueKind[i]);
  }
  h.addAll(r.vars);
  h.addAll(r.memory);
  h.addAll(r.intVector);
  h.addAll(r.intParam);
}

}  // namespace

std::uint64_t fingerprintOf(const BattleState& b) {
  Hash h;
  for (const std::int64_t v : {b.chronon, b.chrononLimit, b.aliveCount, std::int32_t{b.robotCount},
                               std::int32_t{b.dronesInBattle}})
    h.add(v);
  for (int k = 1; k <= b.robotCount; ++k) {
    addRobot(h, b.robot(k));
    h.add(b.team[k]);
    h.add(b.kills[k]);
    h.add(static_cast<std::int64_t>(b.removal[k]));
    h.add(b.deathTime[k]);
  }
  for (const auto& channels : b.signals) h.addAll(channels);
  const ProjectileTable& table = b.projectiles;
  h.add(table.count);
  h.add(table.freeSlot);
  for (int i = 1; i <= table.count; ++i) {
    const Projectile& p = table[i];
    for (const std::int64_t v : {p.kind, p.stamp, p.power, p.heading, p.owner}) h.add(v);
    h.addBits(p.x);
    h.addBits(p.y);
  }
  return h.value();
}

std::uint64_t fingerprintOf(const KeptAcrossBattles& kept) {
  Hash h;
  // Covers all robot slots, whether or not the last battle used them.
  for (int k = 1; k <= kMaxRobots; ++k) {
    h.addAll(kept.history[k]);
    h.addAll(kept.savedHistory[k]);
    h.add(kept.pointsTotal[k]);
    h.add(kept.savedStartX[k]);
    h.add(kept.savedStartY[k]);
    h.add(kept.rangeTarget[k]);
  }
  h.add(std::int64_t{kept.reverseOrder});
  return h.value();
}

}  // namespace brakmor::vm
