/*
 * Paints pictures on a Canvas from back to front and returns the resolved result; the small arrows
 * are the exception, copied pixel by pixel from character grids. Later shapes cover or blend with
 * earlier ones, so the order of the calls is part of each design. The slot icons, the title scene
 * and the application icon share one robot routine and one slot colour table, so a change to
 * either shows in all three. Nothing drawn is kept between calls, and slot, icon, direction and
 * row numbers outside the drawn set throw std::out_of_range.
 */
#include "pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string_view>

#include "canvas.h"

namespace brakmor::miscdata {
namespace {

// Besides being the ground colour, this white lightens tints and paints the application icon's
// mask, where full white has to mean full opacity.
constexpr Colour kPaper{1, 1, 1};
constexpr Colour kTread = colourFromHex(0x2B2B2B);
constexpr Colour kTreadMark = colourFromHex(0x6A6A6A);
constexpr Colour kGun = colourFromHex(0x1E1E1E);

Colour toColour(Rgb c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0}; }

// Turns robot-local coordinates (x right, y towards the tail, in icon pixels) into picture
// coordinates, for a robot at `at` facing `heading` degrees clockwise from up.
struct Placement {
  Point at;
  double scale, sine, cosine;
  Placement(Point centre, double s, double headingDegrees)
      : at(centre),
        scale(s),
        sine(std::sin(headingDegrees * std::numbers::pi / 180)),
        cosine(std::cos(headingDegrees * std::numbers::pi / 180)) {}
  // Rotates, scales, then shifts. Picture y grows downwards, so this matrix turns clockwise: at
  // heading 90 and scale 1 the muzzle (0, -13) lands at (at.x + 13, at.y), pointing right.
  Point operator()(double x, double y) const {
    return {at.x + scale * (x * cosine - y * sine), at.y + scale * (x * sine + y * cosine)};
  }
};

// The one robot design, shared by the slot icons and the title picture so they match.
void drawRobot(Canvas& c, Point at, double scale, double heading, Colour body, bool shield) {
  const Placement p(at, scale, heading);
  for (double side : {-1.0, 1.0}) {
    c.line(p(side * 9.5, -6.5), p(side * 9.5, 6.5), 4.0 * scale, kTread);
    // Five marks per tread, at y = -6, -3, 0, 3 and 6; the bound of 6.01 keeps the last one
    // whatever the rounding.
    for (double y = -6; y <= 6.01; y += 3) c.line(p(side * 9.5 - 1.4, y), p(side * 9.5 + 1.4, y), 0.9 * scale, kTreadMark);
  }
  // A dark disc one unit wider than the body leaves a rim showing. Discs centred on `at` need no
  // turning; the highlight and the gun go through p and so follow the heading.
  c.fillCircle(at, 8.6 * scale, scaled(body, 0.55));
  c.fillCircle(at, 7.6 * scale, body);
  c.fillCircle(p(-3.0, -3.0), 2.0 * scale, kPaper, 0.3);
  c.line(p(0, 0), p(0, -13), 2.6 * scale, kGun);
  c.fillCircle(at, 3.4 * scale, kGun);
  c.fillCircle(at, 1.6 * scale, mix(body, kPaper, 0.2));
  if (shield) {
    const Colour ring = mix(body, kPaper, 0.35);
    // The faint inner ring ends where the bright one starts. At scale 1 the outer radius of 15.6
    // just fits the 16 pixels around the centre of a slot icon.
    c.fillRing(at, 13.8 * scale, 15.6 * scale, ring);
    c.fillRing(at, 12.6 * scale, 13.8 * scale, ring, 0.25);
  }
}

// Alternates outer and inner corners clockwise, the first one straight up when turnDegrees is 0.
// With 8 points that makes 16 corners, 22.5 degrees apart.
std::vector<Point> regularStar(Point c, int points, double outer, double inner, double turnDegrees) {
  std::vector<Point> corners;
  for (int i = 0; i < points * 2; ++i) {
    const double a = (turnDegrees + i * 180.0 / points) * std::numbers::pi / 180;
    const double r = i % 2 == 0 ? outer : inner;
    corners.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
  }
  return corners;
}

// Fills a shape twice, the second time slightly inset, to give it a darker edge.
void outlinedPolygon(Canvas& c, std::vector<Point> corners, Colour fill, Colour edge) {
  c.fillPolygon(corners, edge);
  Point centre;
  for (const Point& p : corners) centre = {centre.x + p.x / corners.size(), centre.y + p.y / corners.size()};
  // Each corner moves 1.3 pixels towards the average of all corners, so the top of the triangle
  // (16,4), (28,26), (4,26) goes to (16,5.3). `corners` is the function's own copy, free to
  // change. A corner lying on the centre stays put, which avoids dividing by zero.
  for (Point& p : corners) {
    const double dx = p.x - centre.x, dy = p.y - centre.y, d = std::hypot(dx, dy);
    if (d > 0) p = {p.x - dx / d * 1.3, p.y - dy / d * 1.3};
  }
  c.fillPolygon(corners, fill);
}

// Bullets in flight: a trail that brightens towards the head, and the head's glow.
void bulletTrace(Canvas& c, Point from, Point to, Colour colour) {
  constexpr int kSteps = 24;
  for (int i = 0; i < kSteps; ++i) {
    const double t0 = static_cast<double>(i) / kSteps, t1 = static_cast<double>(i + 1) / kSteps;
    const Point a{from.x + (to.x - from.x) * t0, from.y + (to.y - from.y) * t0};
    const Point b{from.x + (to.x - from.x) * t1, from.y + (to.y - from.y) * t1};
    // Squaring t1 keeps the tail faint: opacity is about 0.001 on the first step, 0.175 halfway
    // and 0.7 at the head. Widths here are canvas pixels and do not follow the caller's scale.
    c.line(a, b, 2.0, colour, 0.7 * t1 * t1);
  }
  c.glow(to, 4.0, colour, 0.9);
  c.fillCircle(to, 1.8, mix(colour, kPaper, 0.7));
}

}  // namespace

Rgb slotColour(int slot) {
  static constexpr std::array<std::uint32_t, 6> kSlotColours{0x00C000, 0x00C0C0, 0xFF0000,
                                                             0xFF8000, 0x0000C0, 0x404040};
  // Slots count from 1 and the array from 0, so the range check has to come before the lookup.
  if (slot < 1 || slot > 6) throw std::out_of_range("slot");
  return rgbFromHex(kSlotColours[slot - 1]);
}

Image slotIcon(int slot, bool shieldUp) {
  Canvas c(32, 32, 4, kPaper);
  drawRobot(c, {16, 16}, 1.0, 0.0, toColour(slotColour(slot)), shieldUp);
  return c.resolve();
}

Image missingIcon(int icon) {
  const Colour light = colourFromHex(0xA8A8A8), mid = colourFromHex(0x7C7C7C), dark = colourFromHex(0x4A4A4A);
  Canvas c(32, 32, 4, kPaper);
  switch (icon) {
    case 2:  // death: a burnt-out wreck, crossed out
      outlinedPolygon(c, {{6, 12}, {12, 5}, {19, 7}, {26, 5}, {27, 14}, {25, 24}, {17, 27}, {9, 26}, {5, 19}}, mid, dark);
      c.fillCircle({13, 14}, 3.0, dark, 0.5);
      c.fillCircle({20, 20}, 2.5, dark, 0.5);
      c.line({8, 8}, {24, 24}, 3.6, dark);
      c.line({24, 8}, {8, 24}, 3.6, dark);
      break;
    case 3:  // collision: two bodies meeting, with an impact between them
      c.fillCircle({9, 20}, 7.0, dark);
      c.fillCircle({9, 20}, 5.8, light);
      c.fillCircle({23, 20}, 7.0, dark);
      c.fillCircle({23, 20}, 5.8, light);
      // Five rays fan out around straight up from (16,12), between radius 4 and 9; the middle one
      // runs from (16,8) to (16,3).
      for (double a : {-60.0, -30.0, 0.0, 30.0, 60.0}) {
        const double r = a * std::numbers::pi / 180;
        c.line({16 + 4 * std::sin(r), 12 - 4 * std::cos(r)}, {16 + 9 * std::sin(r), 12 - 9 * std::cos(r)}, 1.8, mid);
      }
      break;
    case 4:  // block: a shield
      outlinedPolygon(c, {{6, 5}, {16, 3}, {26, 5}, {26, 15}, {22, 23}, {16, 29}, {10, 23}, {6, 15}}, light, dark);
      c.line({16, 6}, {16, 25}, 2.4, mid);
      c.line({9, 13}, {23, 13}, 2.4, mid);
      break;
    case 5:  // hit: a burst around a hole
      outlinedPolygon(c, regularStar({16, 16}, 8, 14, 6.5, 0), light, dark);
      c.fillCircle({16, 16}, 4.2, dark);
      c.fillCircle({16, 16}, 2.0, mid);
      break;
    case 6:
      // Radii 11 and 9.7 leave the same 1.3 pixel inset that outlinedPolygon uses, as do the
      // rectangles of icon 7.
      c.fillCircle({16, 16}, 11, dark);
      c.fillCircle({16, 16}, 9.7, light);
      break;
    case 7:
      c.fillRect({6, 6}, {26, 26}, dark);
      c.fillRect({7.3, 7.3}, {24.7, 24.7}, light);
      break;
    case 8:
      outlinedPolygon(c, {{16, 4}, {28, 26}, {4, 26}}, light, dark);
      break;
    case 9:
      outlinedPolygon(c, {{16, 3}, {29, 16}, {16, 29}, {3, 16}}, light, dark);
      break;
    default:
      throw std::out_of_range("icon");
  }
  return c.resolve();
}

Image dronePicture(int dx, int dy) {
  // Two arrows drawn by hand (right, right-up); the others are their mirror images or transposes.
  static constexpr std::array<std::string_view, 7> kRight{
      "...#...", "....#..", ".....#.", "#######", ".....#.", "....#..", "...#...",
  };
  static constexpr std::array<std::string_view, 7> kRightUp{
      "..#####", ".....##", "....#.#", "...#..#", "..#...#", ".#.....", "#......",
  };
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0)) throw std::out_of_range("direction");
  const bool diagonal = dx != 0 && dy != 0;
  const bool transpose = dx == 0;
  // The diagonal grid already points up, so it flips for dy > 0; a vertical arrow is the right
  // arrow transposed, which points down, so it flips for dy < 0.
  const bool mirrorX = dx < 0, mirrorY = diagonal ? dy > 0 : dy < 0;

  Image out(7, 7);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 7; ++x) {
      // Walks the output and looks up the source, mirroring before the swap. For up (0,-1), output
      // (3,0) mirrors to (3,6), then swaps to column 6 of row 3, the arrow's tip.
      int sx = mirrorX ? 6 - x : x, sy = mirrorY ? 6 - y : y;
      if (transpose) std::swap(sx, sy);
      if ((diagonal ? kRightUp : kRight)[sy][sx] == '#') out.at(x, y) = rgbFromHex(0x202020);
    }
  }
  return out;
}

Image storeMarker(int rows, int row) {
  Colour group;
  switch (rows) {
    case 3: group = colourFromHex(0xE08A00); break;
    case 4: group = colourFromHex(0x1FA040); break;
    case 5: group = colourFromHex(0x2070D0); break;
    default: throw std::out_of_range("rows");
  }
  if (row < 1 || row > rows) throw std::out_of_range("row");

  // One sample per pixel: crisp edges, and no pale fringe where the white turns transparent.
  Canvas c(16, 16, 1, kPaper);
  // A dark triangle, a smaller one in the group colour, then a lighter upper half, which together
  // give a bevelled pointer.
  c.fillPolygon({{1, 1.5}, {11.5, 8}, {1, 14.5}}, scaled(group, 0.6));
  c.fillPolygon({{2.2, 3.5}, {9.3, 8}, {2.2, 12.5}}, group);
  c.fillPolygon({{2.2, 3.5}, {9.3, 8}, {2.2, 8}}, mix(group, kPaper, 0.35));
  // Centres the pips, each 2 pixels tall with a gap of 1. Integer division keeps them on whole
  // pixels: 3 rows start at 4, 4 rows at 3, 5 rows at 1.
  const int top = 8 - (rows * 3 - 1) / 2;
  for (int i = 0; i < rows; ++i) {
    const double y = top + i * 3;
    c.fillRect({13, y}, {15, y + 2}, i < row ? colourFromHex(0x202020) : colourFromHex(0xB8B8B8));
  }
  return c.resolve();
}

Image titlePicture() {
  constexpr int kWidth = 640, kHeight = 480;
  constexpr Point kCentre{320, 240};
  constexpr double kArenaLeft = 110, kArenaTop = 30, kArenaSide = 420, kCell = kArenaSide / 12;
  Canvas c(kWidth, kHeight, 2, {});

  // Night-blue backdrop, lighter towards the middle.
  const Colour deep = colourFromHex(0x05080E), lifted = colourFromHex(0x16223A);
  // The centre gets the full lifted colour. A corner is 400 pixels away, so d is about 0.95 and
  // barely 1% of it remains.
  c.shade({0, 0}, {kWidth, kHeight}, [&](double x, double y, Colour& s) {
    const double d = std::hypot(x - kCentre.x, y - kCentre.y) / 420;
    s = mix(deep, lifted, std::pow(std::clamp(1 - d, 0.0, 1.0), 1.5));
  });

  // The arena floor with its grid, a brighter line every fourth cell.
  const Colour floor = colourFromHex(0x101A2E), grid = colourFromHex(0x2A4470);
  c.fillRect({kArenaLeft, kArenaTop}, {kArenaLeft + kArenaSide, kArenaTop + kArenaSide}, floor, 0.85);
  for (int i = 1; i < 12; ++i) {
    const double at = i * kCell, alpha = i % 4 == 0 ? 0.75 : 0.4;
    c.fillRect({kArenaLeft + at - 0.5, kArenaTop}, {kArenaLeft + at + 0.5, kArenaTop + kArenaSide}, grid, alpha);
    c.fillRect({kArenaLeft, kArenaTop + at - 0.5}, {kArenaLeft + kArenaSide, kArenaTop + at + 0.5}, grid, alpha);
  }
  const Colour wall = colourFromHex(0x7F97C8);
  const Point corners[] = {{kArenaLeft, kArenaTop},
                           {kArenaLeft + kArenaSide, kArenaTop},
                           {kArenaLeft + kArenaSide, kArenaTop + kArenaSide},
                           {kArenaLeft, kArenaTop + kArenaSide}};
  // The glow goes down before the stroke so the wall stays crisp on top; the modulo joins the last
  // corner to the first.
  for (int i = 0; i < 4; ++i) {
    c.glowLine(corners[i], corners[(i + 1) % 4], 7, colourFromHex(0x3050A0), 0.35);
    c.line(corners[i], corners[(i + 1) % 4], 3, wall);
  }

  // Mines lying on the floor.
  for (Point m : {Point{170, 250}, Point{455, 95}, Point{365, 415}}) {
    c.glow(m, 5, colourFromHex(0xC0B020), 0.5);
    c.fillCircle(m, 3, colourFromHex(0x8A7A20));
    c.fillCircle(m, 1.3, colourFromHex(0xF0E070));
  }

  // A missile's smoke trail and the blast where another one landed.
  for (int i = 0; i < 14; ++i) {
    const double t = i / 13.0;
    // Puffs shrink and thicken towards the missile: from radius 6 at opacity 0.10 to radius 2 at
    // 0.35.
    c.fillCircle({262 + 70 * t, 132 + 18 * t}, 2 + 4 * (1 - t), colourFromHex(0x9AA3B5), 0.10 + 0.25 * t);
  }
  c.line({332, 150}, {341, 152.5}, 4, colourFromHex(0xE8E8E8));
  c.glow({330, 149.5}, 4, colourFromHex(0xFF9040), 0.9);
  c.glow({505, 395}, 26, colourFromHex(0xFF6A10), 1.0);
  c.glow({505, 395}, 11, colourFromHex(0xFFE0A0), 1.0);
  c.fillRing({505, 395}, 30, 33, colourFromHex(0xFF8A30), 0.35);

  // The fighters; each robot's heading is chosen to aim at its target below.
  const struct {
    int slot;
    Point at;
    double heading;
    bool shield;
  } robots[] = {
      {1, {190, 345}, 47, true}, {2, {215, 120}, 104, false}, {3, {430, 165}, 235, false},
      {4, {405, 350}, 300, false}, {5, {470, 270}, 286, false},
  };

  // A laser from the red robot at the green one, and bullets crossing the floor.
  c.glowLine({420, 175}, {214, 323}, 3.5, colourFromHex(0xFF2020), 0.9);
  c.line({420, 175}, {214, 323}, 1.2, colourFromHex(0xFFD0D0));
  bulletTrace(c, {216, 320}, {300, 245}, colourFromHex(0x80FF80));
  bulletTrace(c, {308, 238}, {372, 182}, colourFromHex(0x80FF80));
  bulletTrace(c, {384, 333}, {292, 282}, colourFromHex(0xFFC070));
  bulletTrace(c, {448, 264}, {360, 239}, colourFromHex(0x8090FF));

  // Robots come after the shots so their bodies hide where the laser starts: (420,175) is 14.1
  // pixels from the red robot's centre, inside its 8.6 * 1.7 = 14.6 pixel disc.
  for (const auto& r : robots) drawRobot(c, r.at, 1.7, r.heading, toColour(slotColour(r.slot)), r.shield);

  // Darken the edges so the middle, where the window writes, stands out.
  c.shade({0, 0}, {kWidth, kHeight}, [&](double x, double y, Colour& s) {
    const double dx = (x - kCentre.x) / kCentre.x, dy = (y - kCentre.y) / kCentre.y;
    s = scaled(s, 1 - 0.45 * std::min(1.0, (dx * dx + dy * dy) / 2));
  });
  return c.resolve();
}

ApplicationIcon applicationIcon(int size) {
  // Drawn on a 64-unit square and scaled, so every size shows the same scene.
  const double u = size / 64.0;
  // Two crossed rectangles leave the four corners open and a circle fills each. They overlap,
  // which is harmless because the paint is fully opaque.
  const auto rounded = [&](Canvas& c, Colour colour) {
    const double r = 12 * u, e = 2 * u, f = 62 * u;
    c.fillRect({e + r, e}, {f - r, f}, colour);
    c.fillRect({e, e + r}, {f, f - r}, colour);
    for (const Point corner : {Point{e + r, e + r}, Point{f - r, e + r}, Point{e + r, f - r}, Point{f - r, f - r}})
      c.fillCircle(corner, r, colour);
  };
  // Small icons get more samples per pixel; sizes 32 and 64 both end up with 256 samples per side.
  const int samples = size <= 32 ? 8 : 4;
  Canvas c(size, size, samples, kPaper);
  rounded(c, colourFromHex(0x1F2A36));
  for (int i = 1; i < 4; ++i) {
    // The floor of 0.6 pixels keeps the grid visible in small icons: at size 16, 0.5 * u would be
    // 0.125.
    c.line({16 * i * u, 4 * u}, {16 * i * u, 60 * u}, std::max(0.6, 0.5 * u), colourFromHex(0x33475A));
    c.line({4 * u, 16 * i * u}, {60 * u, 16 * i * u}, std::max(0.6, 0.5 * u), colourFromHex(0x33475A));
  }
  const Colour shot = colourFromHex(0xFFD060);
  bulletTrace(c, {30 * u, 26 * u}, {52 * u, 8 * u}, shot);
  drawRobot(c, {26 * u, 38 * u}, 1.45 * u, 45.0, toColour(slotColour(1)), false);

  // Draws the same outline in white on black with the same sampling, so each resolved grey level
  // is that pixel's coverage and the edges match the picture. Red serves as well as any channel.
  Canvas mask(size, size, samples, {0, 0, 0});
  rounded(mask, kPaper);
  const Image opacity = mask.resolve();
  ApplicationIcon icon{c.resolve(), {}};
  icon.coverage.reserve(opacity.pixels.size());
  for (const Rgb& p : opacity.pixels) icon.coverage.push_back(p.r);
  return icon;
}

}  // namespace brakmor::miscdata
