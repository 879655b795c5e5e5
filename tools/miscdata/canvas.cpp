/*
 * Draws shapes into a buffer that holds several colour samples for each pixel, then averages them
 * into an image with smooth edges. The fill and line methods hand paint() a bounding box and a
 * test for whether a point is inside; the glows hand shade() a box and a function that adds light
 * to a sample. Later shapes work on what earlier ones left, so the order of calls matters.
 * resolve() only reads the buffer, so drawing can go on after it.
 */
#include "canvas.h"

namespace brakmor::miscdata {

Canvas::Canvas(int width, int height, int samplesPerSide, Colour background)
    : width_(width),
      height_(height),
      samples_(samplesPerSide),
      buffer_(static_cast<std::size_t>(width) * height * samplesPerSide * samplesPerSide, background) {}

void Canvas::fillCircle(Point c, double radius, Colour colour, double alpha) {
  fillRing(c, -1.0, radius, colour, alpha);
}

void Canvas::fillRing(Point c, double inner, double outer, Colour colour, double alpha) {
  // A negative inner radius means no hole. Squaring fillCircle()'s -1 would give 1 and cut a hole
  // of radius 1 out of the circle.
  const double in2 = inner < 0 ? -1.0 : inner * inner, out2 = outer * outer;
  paint({c.x - outer, c.y - outer}, {c.x + outer, c.y + outer},
        [&](double x, double y) {
          const double d2 = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
          return d2 <= out2 && d2 >= in2;
        },
        colour, alpha);
}

void Canvas::fillRect(Point topLeft, Point bottomRight, Colour colour, double alpha) {
  paint(topLeft, bottomRight, [](double, double) { return true; }, colour, alpha);
}

void Canvas::line(Point a, Point b, double thickness, Colour colour, double alpha) {
  const double r = thickness / 2;
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  paint({std::min(a.x, b.x) - r, std::min(a.y, b.y) - r}, {std::max(a.x, b.x) + r, std::max(a.y, b.y) + r},
        [&](double x, double y) {
          // t is the nearest place on the segment, 0 at a and 1 at b. Clamping it gives round
          // ends, and a line of no length becomes a disc.
          double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0.0;
          t = std::clamp(t, 0.0, 1.0);
          const double px = a.x + t * dx - x, py = a.y + t * dy - y;
          return px * px + py * py <= r * r;
        },
        colour, alpha);
}

void Canvas::fillPolygon(const std::vector<Point>& corners, Colour colour, double alpha) {
  if (corners.size() < 3) return;
  Point lo = corners.front(), hi = corners.front();
  for (const Point& p : corners) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  paint(lo, hi,
        [&](double x, double y) {
          bool inside = false;  // even-odd rule
          for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point& p = corners[i];
            const Point& q = corners[j];
            // The first comparison must come first: it holds only when p.y and q.y differ, which
            // keeps the division from meeting zero.
            if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x) inside = !inside;
          }
          return inside;
        },
        colour, alpha);
}

void Canvas::glow(Point c, double radius, Colour colour, double strength) {
  // At three radii the light has fallen to exp(-9), about 0.0001 of its strength, so cutting it
  // off there leaves no visible edge. The radius must not be 0, since it divides below.
  const double reach = radius * 3;
  shade({c.x - reach, c.y - reach}, {c.x + reach, c.y + reach}, [&](double x, double y, Colour& s) {
    const double d2 = ((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y)) / (radius * radius);
    const double k = strength * std::exp(-d2);
    s = {s.r + colour.r * k, s.g + colour.g * k, s.b + colour.b * k};
  });
}

void Canvas::glowLine(Point a, Point b, double radius, Colour colour, double strength) {
  const double reach = radius * 3;
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  shade({std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach},
        {std::max(a.x, b.x) + reach, std::max(a.y, b.y) + reach}, [&](double x, double y, Colour& s) {
          const double t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
          const double px = a.x + t * dx - x, py = a.y + t * dy - y;
          const double k = strength * std::exp(-(px * px + py * py) / (radius * radius));
          s = {s.r + colour.r * k, s.g + colour.g * k, s.b + colour.b * k};
        });
}

Image Canvas::resolve() const {
  Image out(width_, height_);
  const int s = samples_;
  const double n = s * s;
  auto channel = [](double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
  };
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      double r = 0, g = 0, b = 0;
      for (int sy = 0; sy < s; ++sy) {
        for (int sx = 0; sx < s; ++sx) {
          // Clamp each sample so that added light saturates instead of bleeding into neighbours.
          const Colour& c = buffer_[static_cast<std::size_t>(y * s + sy) * width_ * s + (x * s + sx)];
          r += std::clamp(c.r, 0.0, 1.0);
          g += std::clamp(c.g, 0.0, 1.0);
          b += std::clamp(c.b, 0.0, 1.0);
        }
      }
      out.at(x, y) = {channel(r / n), channel(g / n), channel(b / n)};
    }
  }
  return out;
}

}  // namespace brakmor::miscdata
