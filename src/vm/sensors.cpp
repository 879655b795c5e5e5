#include "vm/sensors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "vm/directions.h"
#include "vm/robot_numbers.h"

namespace brakmor::vm {
namespace {

constexpr int kBeamWidthSquared = 91;  // a robot is seen when the beam passes this close

// A projectile is seen when its bearing, rounded to whole degrees, lies within 19 degrees
// of the radar's direction. The exact test needs an arctangent; the angle from the cosine
// settles almost every projectile without one: within 19.4 degrees it is surely seen,
// beyond 20.6 surely not (rounding moves a bearing by at most half a degree). The
// factor 100 is the squared length of the beam vector taken from the turret table.
const double kSurelySeenCos2 = 100 * std::pow(std::cos(19.4 * std::acos(-1.0) / 180), 2);
const double kSurelyUnseenCos2 = 100 * std::pow(std::cos(20.6 * std::acos(-1.0) / 180), 2);

bool seenByExactTest(std::int64_t dx, std::int64_t dy, std::int32_t direction) {
  // The bearing from the robot to the projectile, counter-clockwise from the right.
  std::int64_t h;
  if (dx == 0)
    h = dy > 0 ? 90 : (dy < 0 ? -90 : 0);
  else
    h = static_cast<std::int64_t>(std::nearbyint(std::atan(static_cast<double>(-dy) / dx) * kRadToDeg)) +
        (dx >= 0 ? 180 : 0);
  std::int64_t e = std::llabs(450 - direction - h);
  if (e > 359) e -= 360;
  return e < 20 || e > 340;
}

// The wedge around a beam that holds every record the radar can see: its edges lie 21
// degrees either side of the beam. It is walked along the axis the beam is nearer to
// (its main axis, y when alongY), in the beam's direction along it (sign); the edges
// are given as the change across per unit ahead along the main axis, the lower first.
struct RadarWedge {
  double ux, uy;  // the beam's direction in arena coordinates (y down), of length 10
  bool alongY;
  int sign;
  double slopeLo, slopeHi;
};

const std::array<RadarWedge, 360>& radarWedges() {
  static const std::array<RadarWedge, 360> wedges = [] {
    std::array<RadarWedge, 360> t{};
    const double half = 21 * std::acos(-1.0) / 180;
    const DirectionTable& beam = directions().turret;
    for (int d = 0; d < 360; ++d) {
      RadarWedge& w = t[d];
      const double ux = beam.sin[d], uy = -beam.cos[d];
      w.ux = ux;
      w.uy = uy;
      w.alongY = std::abs(uy) >= std::abs(ux);
      const double main = w.alongY ? uy : ux;
      w.sign = main > 0 ? 1 : -1;
      double slopes[2];
      for (int edge = 0; edge < 2; ++edge) {
        // Within 45 degrees of the main axis, an edge is within 66: never across it.
        const double a = edge == 0 ? half : -half;
        const double ex = ux * std::cos(a) - uy * std::sin(a), ey = ux * std::sin(a) + uy * std::cos(a);
        slopes[edge] = w.sign * (w.alongY ? ex / ey : ey / ex);
      }
      w.slopeLo = std::min(slopes[0], slopes[1]);
      w.slopeHi = std::max(slopes[0], slopes[1]);
    }
    return t;
  }();
  return wedges;
}

// The grid column of a coordinate across the wedge, clamped to the grid.
int acrossColumn(double v) {
  using View = ProjectileTable::RadarView;
  const double c = (v - View::kOrigin) * (1.0 / View::kCellSize);
  return std::min(static_cast<int>(std::max(c, 0.0)), View::kColumns - 1);
}

// The nearest record the radar sees, looked for among the entries it is shown.
class RadarSearch {
 public:
  RadarSearch(const ProjectileTable::RadarView& view, const RobotState& r, std::int32_t direction, const RadarWedge& w)
      : view_(view), x_(r.posX), y_(r.posY), direction_(direction), ux_(w.ux), uy_(w.uy) {}

  void lookInCell(int cell) {
    for (int e = view_.head[cell]; e >= 0; e = view_.entries[e].next) look(view_.entries[e]);
  }
  // Cells first, first + step, ... up to last. Out of the line walk's loop, which keeps its
  // own values in registers then.
  __attribute__((noinline)) void lookInCells(int first, int last, int step) {
    for (int cell = first; cell <= last; cell += step) lookInCell(cell);
  }

  // The answer is the nearest seen record's distance, whatever order records are tried
  // in; only a nearer record can change it.
  std::int64_t bestD2() const { return bestD2_; }
  std::int32_t distance() const {
    return bestD2_ == kNone ? 0 : static_cast<std::int32_t>(std::sqrt(static_cast<double>(bestD2_)));
  }

 private:
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

  void look(const ProjectileTable::RadarView::Entry& e) {
    const std::int64_t dx = x_ - e.x;
    const std::int64_t dy = y_ - e.y;
    const std::int64_t d2 = dx * dx + dy * dy;
    if (d2 == 0 || d2 >= bestD2_) return;
    const double along = static_cast<double>(-dx) * ux_ - static_cast<double>(dy) * uy_;
    if (along <= 0) return;
    const double along2 = along * along, dist2 = static_cast<double>(d2);
    if (along2 <= dist2 * kSurelyUnseenCos2) return;
    if (along2 < dist2 * kSurelySeenCos2 && !seenByExactTest(dx, dy, direction_)) return;
    bestD2_ = d2;
  }

  const ProjectileTable::RadarView& view_;
  const std::int64_t x_, y_;
  const std::int32_t direction_;
  const double ux_, uy_;
  std::int64_t bestD2_ = kNone;
};

}  // namespace

std::int32_t rangeFinder(BattleContext& ctx, int s, std::int32_t direction) {
  const BattleState& b = ctx.battle;
  const RobotState& r = b.robot(s);
  const double sinA = std::sin(direction * kDegToRad);
  const double cosA = std::cos(direction * kDegToRad);
  std::int32_t best = 0;
  for (int i = 1; i <= b.robotCount; ++i) {
    if (i == s) continue;
    const RobotState& o = b.robot(i);
    const double dx = r.posX - o.posX, dy = r.posY - o.posY;
    std::int32_t d = static_cast<std::int32_t>(std::sqrt(dx * dx + dy * dy));
    const double bx = r.posX + d * sinA - o.posX;
    const double by = r.posY - d * cosA - o.posY;
    if (bx * bx + by * by > kBeamWidthSquared) d = 0;
    if (d != 0 && (best == 0 || d < best)) {
      best = d;
      ctx.kept.rangeTarget[s] = i;
    }
  }
  if (b.team[s] != 0 && best != 0 && b.team[ctx.kept.rangeTarget[s]] == b.team[s]) return 0;
  return best;
}

std::int32_t rangeToRunningRobot(BattleContext& ctx, int s, std::int32_t direction) {
  const std::int32_t d = rangeFinder(ctx, s, direction);
  if (d == 0 || ctx.battle.robot(ctx.kept.rangeTarget[s]).status != kRunning) return 0;
  return d;
}

std::int32_t radar(BattleContext& ctx, int s, std::int32_t direction) {
  using View = ProjectileTable::RadarView;
  const RobotState& r = ctx.battle.robot(s);
  const View& view = ctx.battle.projectiles.radarView();
  int reduced = direction % 360;
  if (reduced < 0) reduced += 360;
  const RadarWedge& w = radarWedges()[reduced];
  RadarSearch search(view, r, direction, w);

  search.lookInCell(View::kBeyond);
  const int robotColumn = View::column(r.posX), robotRow = View::column(r.posY);
  if (robotColumn < 0 || robotRow < 0) {
    for (int cell = 0; cell < View::kBeyond; ++cell) search.lookInCell(cell);
    return search.distance();
  }
  // Whatever is seen lies within 20.6 degrees of the beam: inside the wedge between its
  // edges. The wedge's cells are taken line by line across the beam's main axis, nearest
  // line first, until a line lies farther off than the nearest record seen.
  const std::int64_t pm = w.alongY ? r.posY : r.posX;
  const double pc = static_cast<double>(w.alongY ? r.posX : r.posY);
  const int across = w.alongY ? 1 : View::kColumns;            // from a line's cell to the next across it
  const int ahead = w.sign * (w.alongY ? View::kColumns : 1);  // from a line's cells to the next line's
  int line = w.alongY ? robotRow : robotColumn;
  int lineStart = w.alongY ? line * View::kColumns : line;  // the line's cell across at 0
  // The span of main-axis distances ahead of the robot a line holds: the robot's own line
  // from 0 to its far edge, each line after it the next kCellSize.
  const std::int64_t m0 = View::kOrigin + std::int64_t{line} * View::kCellSize;
  std::int64_t nearest = 0, farthest = w.sign > 0 ? m0 + View::kCellSize - 1 - pm : pm - m0;
  for (; line >= 0 && line < View::kColumns; line += w.sign, lineStart += ahead) {
    if (nearest * nearest >= search.bestD2()) break;
    const double a = static_cast<double>(nearest), b = static_cast<double>(farthest);
    const double lo = pc + std::min(w.slopeLo * a, w.slopeLo * b) - 1;
    const double hi = pc + std::max(w.slopeHi * a, w.slopeHi * b) + 1;
    search.lookInCells(lineStart + acrossColumn(lo) * across, lineStart + acrossColumn(hi) * across, across);
    nearest = farthest + 1;
    farthest += View::kCellSize;
  }
  return search.distance();
}

}  // namespace brakmor::vm
