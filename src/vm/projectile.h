#pragma once
// The projectile table: every weapon in flight, every laid mine and every pending hit.

#include <array>
#include <cstdint>

namespace brakmor::vm {

// What a record is now.
enum ProjectileKind : std::int32_t {
  kMissile = 0,
  kHellbore = 1,
  kBullet = 2,
  kExplosiveBullet = 3,
  kBlast = 4,
  kMine = 5,
  kNuke = 6,
  kStunner = 7,
  kDrone = 9,
  kHitPending = 150,
  kFreeRecord = 200,
  kLaser = 208,
};

// Field order and sizes as robots and tools have always known the record (28 bytes).
struct Projectile {
  std::int32_t kind;
  float x, y;
  std::int32_t stamp;    // by kind: chronon of the hit, laying, launch, or a drone's last
                         // chronon; a laser's owner aim
  std::int32_t power;    // strength; a hellbore's speed; a stunner's stun length
  std::int32_t heading;  // compass degrees in flight; a drone's or laser's target robot;
                         // the hit code once kind is kHitPending
  std::int32_t owner;
};
static_assert(sizeof(Projectile) == 28);

// Hit codes kept in `heading` of a pending hit: robot r for a direct hit, 100 r for a
// stunner, 1000 r for a hellbore.
inline constexpr std::int32_t kStunnerHitCode = 100;
inline constexpr std::int32_t kHellboreHitCode = 1000;

inline constexpr int kProjectileCapacity = 32768;  // indices 1..32768; 0 is never used

struct ProjectileTable {
  std::array<Projectile, kProjectileCapacity + 1> records{};
  std::int32_t count = 0;      // highest index in use
  std::int32_t freeSlot = -1;  // a freed index waiting for reuse, or -1

  Projectile& operator[](int i) { return records[i]; }
  const Projectile& operator[](int i) const { return records[i]; }

  // The record for a launch: the free slot if there is one, else a new last record.
  // Fields not written by the launch keep what the record held. Null when all 32768
  // records are in use: the launch then creates nothing.
  Projectile* allocate() {
    if (freeSlot != -1) {
      Projectile* p = &records[freeSlot];
      freeSlot = -1;
      return p;
    }
    if (count == kProjectileCapacity) return nullptr;
    return &records[++count];
  }
};

}  // namespace brakmor::vm
