#include "arena/projectiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "arena/arena_rules.h"
#include "arena/hellbore_step.h"
#include "vm/directions.h"
#include "vm/robot_numbers.h"

namespace brakmor::arena {
namespace {

using vm::kRunning;
using vm::Projectile;
using vm::RobotState;
using vm::StandardSound;
using vm::StrikeMark;

// Icons shown automatically for hits.
constexpr int kHitIcon = 5;
constexpr int kBlockIcon = 4;

// Passing tests: (old - centre).(new - centre) below this is the same as the midpoint of
// the step lying within reach, for a 12-unit and a 14-unit step.
constexpr double kBulletPassing = 64;
constexpr double kStunnerPassing = 51;

constexpr double kReach = 10;  // kReachSquared's root
constexpr float kDroneStep = 2;
constexpr float kDroneAlign = 8;  // within this on one axis: close in on the other only
constexpr float kDroneAimBelow = 16;
// Up to this speed a hellbore's midpoint within reach puts its new position within kNear
// of the robot; the fastest launches (20) look twice.
constexpr int kHellboreOneLook = 19;

// Distances are computed in double precision: the difference of a float coordinate and
// an integer centre, and its square, are exact there, so a point at exactly 10 units is
// never rounded into reach.
double squared(double dx, double dy) { return dx * dx + dy * dy; }

bool outsideArena(const Projectile& p) { return p.x < 0 || p.x > kArenaSize || p.y < 0 || p.y > kArenaSize; }

// Cells of a square grid over the arena: a coordinate's column or row. Coordinates beyond
// the grid, and NaN, belong to its edge cells; the cell never decreases as the coordinate
// grows, so two points less than a cell apart lie in the same or neighbouring cells.
template <int kCells, int kCellSize, int kOrigin>
struct Grid {
  static constexpr int kColumns = kCells;
  static constexpr int kSize = kCells * kCells;
  static constexpr int kWidth = kCellSize, kStart = kOrigin;
  static int column(double v) {
    const double c = (v - kOrigin) * (1.0 / kCellSize);
    if (!(c >= 0)) return 0;
    return c < kCells ? static_cast<int>(c) : kCells - 1;
  }
  static int cell(double x, double y) { return column(y) * kCells + column(x); }
};

// The robots that may be near a point: for each cell, every robot whose centre lies within
// kNear of the cell. The exact tests then run for those robots only, still in slot order.
// kNear covers a robot's reach (10) and the end of a step whose middle passed within reach
// (less than 17 away). A robot's cells form a rectangle, so a cell's robots are those of
// its column that are also robots of its row: the masks are kept by column and by row.
class RobotsNear {
 public:
  using Cells = Grid<24, 16, -32>;
  static constexpr int kNear = 20;

  // Robots stand on whole units, so their cells are found in integers.
  void build(const vm::BattleState& b) {
    columns_.fill(0);
    rows_.fill(0);
    for (int k = 1; k <= vm::kMaxRobots; ++k) {
      const auto bit = static_cast<std::uint8_t>(1u << k);
      mark(columns_, b.robot(k).posX, bit);
      mark(rows_, b.robot(k).posY, bit);
    }
  }
  // Bit k set for robot k.
  unsigned at(double x, double y) const { return inCell(Cells::column(x), Cells::column(y)); }
  unsigned inCell(int column, int row) const { return columns_[column] & rows_[row]; }

 private:
  // Cells::column for a whole number: the shift rounds down as the division does.
  static int column(int v) { return std::clamp((v - Cells::kStart) >> 4, 0, Cells::kColumns - 1); }
  static_assert(Cells::kWidth == 1 << 4);

  // The columns (or rows) within kNear of a centre: never more than four, so four marks
  // cover them, repeating the last where there are fewer.
  static void mark(std::array<std::uint8_t, Cells::kColumns>& lines, int centre, std::uint8_t bit) {
    static_assert(2 * kNear / Cells::kWidth + 2 <= 4);
    const int first = column(centre - kNear), last = column(centre + kNear);
    for (int j = 0; j < 4; ++j) lines[std::min(first + j, last)] |= bit;
  }

  std::array<std::uint8_t, Cells::kColumns> columns_{}, rows_{};
};

// A point in the arena falls in the same cell of the radar's view and of RobotsNear, by
// the columns of its truncated coordinates.
using RadarView = vm::ProjectileTable::RadarView;
static_assert(RadarView::kColumns == RobotsNear::Cells::kColumns && RadarView::kCellSize == RobotsNear::Cells::kWidth &&
              RadarView::kOrigin == RobotsNear::Cells::kStart);
static_assert(kArenaSize - RadarView::kOrigin < RadarView::kColumns * RadarView::kCellSize);

// The cells mines are filed by: small, so that only mines close to a robot are looked at.
using MineCells = Grid<96, 4, -32>;

// The missiles, hellbores and bullets a drone can meet, by cell, kept current through the
// walk: built when the first drone of the walk looks, then moved with each record's update.
// A drone looks only in its own and the neighbouring cells, and takes the lowest index it
// finds within reach, as a walk of the whole table would.
class InterceptionIndex {
 public:
  using Cells = Grid<42, 8, -16>;  // a cell is wider than the interception distance
  static_assert(8 * 8 > kInterceptionSquared);

  explicit InterceptionIndex(vm::ProjectileTable& table) : table_(table), s_(table.interceptionScratch()) {}

  bool built() const { return built_; }

  void build() {
    built_ = true;
    ++s_.walks;
    s_.cellHead.assign(Cells::kSize, 0);
    const auto records = static_cast<std::size_t>(table_.count) + 1;
    if (s_.next.size() < records) {
      for (auto* v : {&s_.next, &s_.prev, &s_.cell, &s_.walk}) v->resize(records);
    }
    // Filed mines are not interceptable.
    table_.forEachInUseExcept(table_.mines().filed, {}, [&](int j) {
      const Projectile& q = table_[j];
      if (interceptable(q)) insert(j, Cells::cell(q.x, q.y));
    });
  }

  // Record j, interceptable before its update, has been updated.
  void updated(int j) {
    if (s_.walk[j] != s_.walks) return;
    const Projectile& q = table_[j];
    if (!interceptable(q)) {
      remove(j);
      return;
    }
    if (const int c = Cells::cell(q.x, q.y); c != s_.cell[j]) {
      remove(j);
      insert(j, c);
    }
  }

  // The lowest index of a record within interception distance of the drone, or 0.
  int find(const Projectile& drone) const {
    const int col = Cells::column(drone.x), row = Cells::column(drone.y);
    int best = 0;
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, Cells::kColumns - 1); ++r) {
      for (int c = std::max(col - 1, 0); c <= std::min(col + 1, Cells::kColumns - 1); ++c) {
        for (int j = s_.cellHead[r * Cells::kColumns + c]; j != 0; j = s_.next[j]) {
          const Projectile& q = table_[j];
          if ((best == 0 || j < best) && interceptable(q) &&
              squared(q.x - drone.x, q.y - drone.y) < kInterceptionSquared)
            best = j;
        }
      }
    }
    return best;
  }

  void remove(int j) {
    const int n = s_.next[j], p = s_.prev[j];
    if (p != 0)
      s_.next[p] = n;
    else
      s_.cellHead[s_.cell[j]] = n;
    if (n != 0) s_.prev[n] = p;
    s_.walk[j] = 0;
  }

  static bool interceptable(const Projectile& q) { return q.kind < vm::kBlast; }

 private:
  void insert(int j, int c) {
    const int head = s_.cellHead[c];
    s_.walk[j] = s_.walks;
    s_.cell[j] = c;
    s_.prev[j] = 0;
    s_.next[j] = head;
    if (head != 0) s_.prev[head] = j;
    s_.cellHead[c] = j;
  }

  vm::ProjectileTable& table_;
  vm::ProjectileTable::InterceptionScratch& s_;
  bool built_ = false;
};

struct Strike {
  int robot = 0;  // 0 none
  bool byMidpoint = false;
};

// One walk of the table, with the battle it works on.
class ProjectileWalk {
 public:
  explicit ProjectileWalk(vm::BattleContext& ctx)
      : ctx_(ctx),
        b_(ctx.battle),
        table_(ctx.battle.projectiles),
        drawing_(ctx.drawing()),
        interception_(ctx.battle.projectiles) {
    // Robots stand still while projectiles fly; their centres are read once.
    for (int k = 1; k <= vm::kMaxRobots; ++k) {
      centreX_[k] = b_.robot(k).posX;
      centreY_[k] = b_.robot(k).posY;
    }
    centreX_[kNobody] = centreY_[kNobody] = 1e9;
  }

  void run() {
    // A record's kind is read when the walk reaches it: one freed in its own update
    // counts as live for this walk and offers its index to launches from the next walk on.
    // Records not marked in use are free now and stay free through the walk; of the
    // marked ones, those found free count too. The highest of them is the free slot.
    table_.recordsChanged();
    vm::ProjectileTable::MineFile& mines = table_.mines();
    if (mines.cellHead.empty()) mines.cellHead.assign(MineCells::kSize, 0);
    robotsNear_.build(b_);
    if (!drawing_ && mines.count != 0) {
      walkPassingFarMines();
      return;
    }
    // The radar's view, gathered on the way when robots read it and the walk visits every
    // live record.
    if (table_.radarReadSinceWalk()) {
      vm::ProjectileTable::RadarViewWriter view = table_.startRadarView();
      const bool live = walk<true>([&](const auto& visit) { table_.forEachRecordInUse(visit); }, view);
      table_.finishRadarView(view, live && !othersChanged_);
    } else {
      vm::ProjectileTable::RadarViewWriter none;
      walk<false>([&](const auto& visit) { table_.forEachRecordInUse(visit); }, none);
    }
  }

 private:
  // A filed mine with no robot near its cell has nothing to do when nothing is drawn:
  // only those near a robot are updated, in their turn.
  void walkPassingFarMines() {
    vm::ProjectileTable::MineFile& mines = table_.mines();
    mines.near.clear();
    for (int k = 1; k <= vm::kMaxRobots; ++k) {
      const double x = centreX_[k], y = centreY_[k];
      const int x0 = MineCells::column(x - kReach), x1 = MineCells::column(x + kReach);
      const int y0 = MineCells::column(y - kReach), y1 = MineCells::column(y + kReach);
      for (int row = y0; row <= y1; ++row)
        for (int col = x0; col <= x1; ++col)
          for (int j = mines.cellHead[row * MineCells::kColumns + col]; j != 0; j = mines.next[j])
            mines.near.push_back(j);
    }
    // Robots close together share cells.
    std::sort(mines.near.begin(), mines.near.end());
    mines.near.erase(std::unique(mines.near.begin(), mines.near.end()), mines.near.end());
    vm::ProjectileTable::RadarViewWriter none;
    walk<false>(
        [&](const auto& visit) {
          table_.forEachInUseExcept(mines.filed, mines.near, [&](int i) { visit(i, table_[i]); });
        },
        none);
  }

  // Visits the records `forEach` gives, offering them to `view` when kGather. False when
  // none was live and the table was emptied.
  template <bool kGather, typename ForEach>
  bool walk(const ForEach& forEach, vm::ProjectileTable::RadarViewWriter& view) {
    // Filed mines passed over are live.
    bool nothingLive = table_.mines().count == 0;
    int highestFree = table_.highestUnmarked();
    // Inlined in the walks: a call per record costs as much as a hellbore's flight.
    forEach([&](int i, Projectile& p) __attribute__((always_inline)) {
      if (p.kind == vm::kFreeRecord) {
        highestFree = std::max(highestFree, i);
        table_.markFree(i);
        return;
      }
      nothingLive = false;
      // The armed battle's commonest record, flown without a call.
      if (p.kind == vm::kHellbore && flewHellbore<kGather>(i, p, view)) return;
      updateAnyKind(i, p);
      if constexpr (kGather) view.offer(p);
    });
    if (highestFree > 0) table_.freeSlot = highestFree;
    if (nothingLive) table_.empty();
    return !nothingLive;
  }

  // Out of the walk's loop, which then keeps what the common hellbore needs in registers.
  __attribute__((noinline)) void updateAnyKind(int i, Projectile& p) {
    const bool interceptable = InterceptionIndex::interceptable(p);
    update(p);
    if (interceptable && interception_.built()) interception_.updated(i);
    vm::ProjectileTable::MineFile& mines = table_.mines();
    if (mines.count != 0 && mines.has(i)) {
      if (p.kind != vm::kMine) table_.unfileMine(i);
    } else if (p.kind == vm::kMine && !drawing_) {
      table_.fileMine(i, MineCells::cell(p.x, p.y));
    }
  }

  void update(Projectile& p) {
    switch (p.kind) {
      case vm::kMissile: missile(p); break;
      case vm::kHellbore: hellbore(p); break;
      case vm::kBlast: growing(p, kBlastFuse, kBlastRadius); break;
      case vm::kMine: mine(p); break;
      case vm::kNuke: growing(p, kNukeFuse, kNukeRadius); break;
      case vm::kStunner: stunner(p); break;
      case vm::kDrone: drone(p); break;
      case vm::kHitPending: applyHit(p); break;
      case vm::kLaser: laser(p); break;
      // Bullets and explosive bullets; a kind no launch makes also flies as a (plain)
      // bullet, so a stray record leaves the arena instead of lingering in the table.
      default: bullet(p); break;
    }
  }

  // ---- Weapons in flight.

  void missile(Projectile& p) {
    // Unlike the other weapons, a missile adds the table's step rounded to single
    // precision, in single precision: missiles have always flown so, and over a long
    // flight the last bits (and so the robots a missile reaches) differ from the double sum.
    const vm::DirectionTable& step = dirs_.missile;
    BRAKMOR_ASSERT(vm::isTableHeading(p.heading));
    p.x = vm::storedCoordinate(p.x + static_cast<float>(step.sin[p.heading]));
    p.y = vm::storedCoordinate(p.y - static_cast<float>(step.cos[p.heading]));
    if (leftArena(p)) return;
    if (const int k = robotWithinReach(p.x, p.y); k != 0)
      directStrike(p, k);
    else
      draw(p);
  }

  void hellbore(Projectile& p) {
    const Step step = hellboreStep(p);
    moveBy(p, step);
    hellboreMoved(p, step);
  }

  // Out of the walk's loop: the fast hellbores and those leaving the arena are few.
  __attribute__((noinline)) void hellboreMoved(Projectile& p, Step step) {
    const bool inArena = p.x >= 0 && p.x <= kArenaSize && p.y >= 0 && p.y <= kArenaSize;  // not NaN
    if (!inArena && leftArena(p)) return;
    if (inArena && p.power >= -kHellboreOneLook && p.power <= kHellboreOneLook) {
      // The midpoint lies within 10 of the new position: the robots near one are near both.
      const auto column = [](float v) { return RadarView::columnOnGrid(static_cast<std::int32_t>(v)); };
      strikeOrFly(p, step, robotsNear().inCell(column(p.x), column(p.y)));
      return;
    }
    // Fast hellbores would jump over a robot if only their new position were tested. The
    // midpoint is never stored, so it stays in double precision.
    int k = robotWithinReach(p.x, p.y);
    if (k == 0) k = robotWithinReach(p.x - step.x / 2, p.y - step.y / 2);
    hellboreStrikes(p, k);
  }

  // The common hellbore: a table heading and one look. In the arena after its step, its
  // truncated position gives its cell in RobotsNear and files it in the radar's view.
  // False, with the record untouched, for the other hellbores.
  template <bool kGather>
  __attribute__((always_inline)) bool flewHellbore(int i, Projectile& p, vm::ProjectileTable::RadarViewWriter& view) {
    if (!vm::isTableHeading(p.heading) || p.power < -kHellboreOneLook || p.power > kHellboreOneLook) return false;
    Step step;
    if (const Landing at = stepHellbore(p, dirs_.unitStep[p.heading], step); at.wellInside) {
      const int column = RadarView::columnOnGrid(at.x), row = RadarView::columnOnGrid(at.y);
      strikeOrFly(p, step, robotsNear().inCell(column, row));
      if constexpr (kGather) view.add(at.x, at.y, RadarView::cell(column, row));
    } else {
      hellboreMoved(p, step);
      if constexpr (kGather) view.offer(p);
    }
    if (interception_.built()) interception_.updated(i);
    return true;
  }

  // The same products as power * sin(heading), read from the unit table when it can.
  Step hellboreStep(const Projectile& p) const {
    if (vm::isTableHeading(p.heading))
      return {p.power * dirs_.unit.sin[p.heading], -p.power * dirs_.unit.cos[p.heading]};
    const double a = p.heading * vm::kDegToRad;
    return {p.power * std::sin(a), -p.power * std::cos(a)};
  }

  // A hellbore in the arena whose step stays within reach of the robots `near` may strike
  // at its new position or at the midpoint of its step. A young hellbore is near the robot
  // that launched it for many chronons, too unpredictably for a branch: the one robot
  // near (or nobody) is measured without one, and only a hellbore close enough to strike
  // it, or with a second robot near, takes the full search.
  void strikeOrFly(Projectile& p, Step step, unsigned near) {
    static_assert(kNobody < 32);
    BRAKMOR_ASSERT(std::abs(p.power) <= kHellboreOneLook);
    const int k = std::countr_zero(near | 1u << kNobody);
    const bool close = squared(p.x - centreX_[k], p.y - centreY_[k]) < kMayStrikeSquared[std::abs(p.power)];
    if (close || (near & (near - 1)) != 0)
      strikeNear(p, step, near);
    else
      draw(p);
  }

  // From this far off (squared) neither the end of a hellbore's step nor its midpoint, half
  // a step back, is within reach, by speed; a thousandth of a unit covers the roundings.
  static constexpr auto kMayStrikeSquared = [] {
    std::array<double, kHellboreOneLook + 1> t{};
    for (int v = 0; v <= kHellboreOneLook; ++v) t[v] = (kReach + v / 2.0 + 1e-3) * (kReach + v / 2.0 + 1e-3);
    return t;
  }();

  void strikeNear(Projectile& p, Step step, unsigned near) {
    int k = robotWithinReach(near, p.x, p.y);
    if (k == 0) k = robotWithinReach(near, p.x - step.x / 2, p.y - step.y / 2);
    hellboreStrikes(p, k);
  }

  void hellboreStrikes(Projectile& p, int k) {
    if (k == 0) {
      draw(p);
      return;
    }
    p.kind = vm::kHitPending;
    p.heading = vm::kHellboreHitCode * k;
  }

  void bullet(Projectile& p) {
    const float oldX = p.x, oldY = p.y;
    stepAlong(p, dirs_.bullet);
    if (leftArena(p)) return;
    const Strike s = passingStrike(oldX, oldY, p, kBulletPassing);
    if (s.robot == 0) {
      draw(p);
      return;
    }
    if (p.kind != vm::kExplosiveBullet) {
      directStrike(p, s.robot);
      return;
    }
    // The blast starts where the bullet came closest, not beyond the robot.
    if (s.byMidpoint) {
      const vm::DirectionTable& half = dirs_.halfStep;
      BRAKMOR_ASSERT(vm::isTableHeading(p.heading));
      p.x = vm::storedCoordinate(p.x - half.sin[p.heading]);
      p.y = vm::storedCoordinate(p.y + half.cos[p.heading]);
    }
    p.kind = vm::kBlast;
    p.stamp = b_.chronon;
    growing(p, kBlastFuse, kBlastRadius);
  }

  void stunner(Projectile& p) {
    const float oldX = p.x, oldY = p.y;
    stepAlong(p, dirs_.stunner);
    if (leftArena(p)) return;
    const Strike s = passingStrike(oldX, oldY, p, kStunnerPassing);
    if (s.robot == 0) {
      draw(p);
      return;
    }
    p.kind = vm::kHitPending;
    p.heading = vm::kStunnerHitCode * s.robot;
    mark(p, StrikeMark::Stun);
  }

  // ---- Weapons that lie, chase or grow.

  void mine(Projectile& p) {
    // The layer is not spared: a mine only knows who is on it.
    if (b_.chronon - p.stamp >= kMineArming) {
      if (const int k = robotWithinReach(p.x, p.y); k != 0) {
        directStrike(p, k);
        return;
      }
    }
    draw(p);
  }

  void drone(Projectile& p) {
    const RobotState& target = b_.robot(p.heading);
    if (target.status != kRunning || b_.chronon > p.stamp) {
      p.kind = vm::kFreeRecord;
      return;
    }
    if (intercepted(p)) return;
    steer(p, static_cast<float>(target.posX), static_cast<float>(target.posY));

    // Every robot in reach is credited to the owner; the last in slot order takes the hit.
    int struck = 0;
    for (unsigned near = robotsNear().at(p.x, p.y); near != 0; near &= near - 1) {
      const int k = std::countr_zero(near);
      if (k > b_.robotCount) break;
      if (withinReach(p.x, p.y, k)) {
        b_.robot(k).lastHitBy = p.owner;
        struck = k;
      }
    }
    if (struck == 0) {
      draw(p);
      return;
    }
    p.kind = vm::kHitPending;
    p.heading = struck;
    mark(p, StrikeMark::Hit);
  }

  // The first missile, hellbore or bullet near the drone is destroyed with it.
  bool intercepted(Projectile& drone) {
    if (!interception_.built()) interception_.build();
    const int j = interception_.find(drone);
    if (j == 0) return false;
    table_[j].kind = vm::kFreeRecord;
    interception_.remove(j);
    drone.kind = vm::kFreeRecord;
    othersChanged_ = true;
    return true;
  }

  // Lined up on one axis it closes in on the other; otherwise it moves diagonally,
  // aiming a little below the target.
  static void steer(Projectile& p, float targetX, float targetY) {
    const auto toward = [](float from, float to) { return to > from ? kDroneStep : -kDroneStep; };
    if (std::abs(p.y - targetY) <= kDroneAlign) {
      p.x = vm::storedCoordinate(p.x + toward(p.x, targetX));
    } else if (std::abs(p.x - targetX) <= kDroneAlign) {
      p.y = vm::storedCoordinate(p.y + toward(p.y, targetY));
    } else {
      p.x = vm::storedCoordinate(p.x + toward(p.x, targetX));
      p.y = vm::storedCoordinate(p.y + toward(p.y, targetY + kDroneAimBelow));
    }
  }

  // Blasts and nukes grow on the display until their fuse has burnt.
  void growing(Projectile& p, int fuse, double radius) {
    if (b_.chronon - p.stamp < fuse)
      draw(p);
    else
      detonate(p, radius);
  }

  void detonate(Projectile& p, double radius) {
    if (ctx_.soundsOn()) ctx_.observer.standardSound(StandardSound::Nukebang);
    p.kind = vm::kFreeRecord;
    const double reach = radius * radius;
    // A nuke's power is not limited, so the blow is reckoned in 64 bits.
    const std::int64_t blow = 2 * static_cast<std::int64_t>(p.power);
    // The owner is not spared.
    for (int k = 1; k <= b_.robotCount; ++k) {
      RobotState& r = b_.robot(k);
      if (squared(p.x - r.posX, p.y - r.posY) >= reach) continue;
      r.damage = std::min(r.damage, vm::saturateToRobotValue(std::int64_t{r.damage} + r.shield - blow));
      r.shield = vm::saturateToRobotValue(std::max<std::int64_t>(r.shield - blow, 0));
      showDamage(k);
      r.lastHitBy = p.owner;
    }
    if (!b_.dronesInBattle) return;
    table_.forEachInUseExcept(table_.mines().filed, {}, [&](int j) {
      Projectile& q = table_[j];
      if (q.kind == vm::kDrone && squared(q.x - p.x, q.y - p.y) < reach) {
        q.kind = vm::kFreeRecord;
        mark(q, StrikeMark::DroneDestroyed);
        othersChanged_ = true;
      }
    });
  }

  // The laser's beam reached its target when it was fired; the hit follows next chronon.
  void laser(Projectile& p) {
    p.kind = vm::kHitPending;
    b_.robot(p.heading).lastHitBy = p.owner;
    if (drawing_) ctx_.observer.laserShown(p.owner, p);
  }

  // ---- Hits found in the previous chronon take effect.

  void applyHit(Projectile& p) {
    p.kind = vm::kFreeRecord;
    const std::int32_t code = p.heading;
    if (code < vm::kStunnerHitCode)
      applyDirectHit(p, code);
    else if (code < vm::kHellboreHitCode)
      applyStun(p, code / vm::kStunnerHitCode);
    else
      applyHellbore(code / vm::kHellboreHitCode);
  }

  // The shield takes what it can; only the rest reaches damage.
  void applyDirectHit(const Projectile& p, int k) {
    RobotState& r = b_.robot(k);
    const std::int64_t shieldLeft = std::int64_t{r.shield} - p.power;
    if (shieldLeft < 0) {
      r.damage = vm::saturateToRobotValue(r.damage + shieldLeft);
      r.shield = 0;
      eventSound(k, vm::kOwnHitSound);
      eventIcon(k, r.autoIcons.hit, kHitIcon);
    } else {
      r.shield = static_cast<std::int32_t>(shieldLeft);
      eventSound(k, vm::kOwnBlockSound);
      eventIcon(k, r.autoIcons.block, kBlockIcon);
    }
    showDamage(k);
    mark(p, StrikeMark::Hit);
  }

  void applyStun(const Projectile& p, int k) {
    RobotState& r = b_.robot(k);
    r.stunned += p.power;
    eventSound(k, vm::kOwnHitSound);
    eventIcon(k, r.autoIcons.hit, kHitIcon);
    mark(p, StrikeMark::Stun);
  }

  void applyHellbore(int k) {
    RobotState& r = b_.robot(k);
    r.shield = 0;
    eventIcon(k, r.autoIcons.hit, kHitIcon);
  }

  // ---- Shared pieces.

  static void stepAlong(Projectile& p, const vm::DirectionTable& step) {
    BRAKMOR_ASSERT(vm::isTableHeading(p.heading));
    p.x = vm::storedCoordinate(p.x + step.sin[p.heading]);
    p.y = vm::storedCoordinate(p.y - step.cos[p.heading]);
  }

  static bool leftArena(Projectile& p) {
    if (!outsideArena(p)) return false;
    p.kind = vm::kFreeRecord;
    return true;
  }

  bool withinReach(double x, double y, int k) const {
    return squared(x - centreX_[k], y - centreY_[k]) < kReachSquared;
  }

  // Robots out of the battle lie far off the arena, so all six slots may be named.
  int robotWithinReach(double x, double y) const { return robotWithinReach(robotsNear().at(x, y), x, y); }
  // The first robot of `near` (bit k for robot k) within reach.
  int robotWithinReach(unsigned near, double x, double y) const {
    for (; near != 0; near &= near - 1) {
      const int k = std::countr_zero(near);
      if (withinReach(x, y, k)) return k;
    }
    return 0;
  }

  // The first robot the step from (oldX, oldY) ends near or passes near.
  Strike passingStrike(float oldX, float oldY, const Projectile& p, double passing) const {
    for (unsigned near = robotsNear().at(p.x, p.y); near != 0; near &= near - 1) {
      const int k = std::countr_zero(near);
      const double ox = oldX - centreX_[k], oy = oldY - centreY_[k];
      const double nx = p.x - centreX_[k], ny = p.y - centreY_[k];
      const bool midpoint = ox * nx + oy * ny < passing;
      if (midpoint || squared(nx, ny) < kReachSquared) return {k, midpoint};
    }
    return {};
  }

  void directStrike(Projectile& p, int k) {
    p.kind = vm::kHitPending;
    p.heading = k;
    b_.robot(k).lastHitBy = p.owner;
    mark(p, StrikeMark::Hit);
  }

  void eventSound(int k, int own) { ctx_.ownOrStandardSound(k, own, StandardSound::ShotHit); }

  // Shown until the next upkeep takes the 100 off again.
  void eventIcon(int k, bool switchOn, int icon) {
    if (!switchOn) return;
    RobotState& r = b_.robot(k);
    if (drawing_) ctx_.observer.iconShown(k, icon);
    if (r.iconState < 100) r.iconState += 100;
  }

  void showDamage(int k) {
    if (drawing_) ctx_.observer.damageShown(k, b_.robot(k).damage);
  }

  void draw(const Projectile& p) {
    if (drawing_) ctx_.observer.projectileDrawn(p, b_.chronon);
  }

  void mark(const Projectile& p, StrikeMark m) {
    if (drawing_) ctx_.observer.strikeShown(p.x, p.y, m);
  }

  const RobotsNear& robotsNear() const { return robotsNear_; }

  vm::BattleContext& ctx_;
  vm::BattleState& b_;
  vm::ProjectileTable& table_;
  const bool drawing_;
  const vm::Directions& dirs_ = vm::directions();
  // One slot more than there are robots: kNobody, never within reach.
  static constexpr int kNobody = vm::kMaxRobots + 1;
  std::array<double, kNobody + 1> centreX_{}, centreY_{};
  RobotsNear robotsNear_;
  bool othersChanged_ = false;  // a record was changed by another's update
  InterceptionIndex interception_;
};

}  // namespace

void updateProjectiles(vm::BattleContext& ctx) {
  // Most chronons of most battles have nothing in flight, and then cost nothing: what a
  // walk would leave is an empty table.
  if (vm::ProjectileTable& table = ctx.battle.projectiles; table.count == 0) {
    table.empty();
    return;
  }
  ProjectileWalk(ctx).run();
}

}  // namespace brakmor::arena
