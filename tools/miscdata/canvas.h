#pragma once
// A supersampled drawing surface: shapes are tested at several points inside each pixel and
// averaged on resolve, which gives smooth edges without any library.

#include <algorithm>
#include <cmath>
#include <vector>

#include "image.h"

namespace brakmor::miscdata {

struct Colour {
  double r = 0, g = 0, b = 0;  // 0..1
};

constexpr Colour colourFromHex(std::uint32_t hex) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

inline Colour mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Colour scaled(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

struct Point {
  double x = 0, y = 0;
};

class Canvas {
 public:
  Canvas(int width, int height, int samplesPerSide, Colour background);

  int width() const { return width_; }
  int height() const { return height_; }

  void fillCircle(Point c, double radius, Colour colour, double alpha = 1.0);
  void fillRing(Point c, double inner, double outer, Colour colour, double alpha = 1.0);
  void fillRect(Point topLeft, Point bottomRight, Colour colour, double alpha = 1.0);
  // A stroke with round ends.
  void line(Point a, Point b, double thickness, Colour colour, double alpha = 1.0);
  void fillPolygon(const std::vector<Point>& corners, Colour colour, double alpha = 1.0);
  // Light added on top, falling off as a Gaussian: explosions, muzzle flashes, beams.
  void glow(Point c, double radius, Colour colour, double strength);
  void glowLine(Point a, Point b, double radius, Colour colour, double strength);

  // Calls f(x, y, colour&) for every sample whose centre lies in the box, in pixel units.
  template <typename F>
  void shade(Point topLeft, Point bottomRight, F f) {
    const int s = samples_;
    const int x0 = std::max(0, static_cast<int>(std::floor(topLeft.x * s)));
    const int y0 = std::max(0, static_cast<int>(std::floor(topLeft.y * s)));
    const int x1 = std::min(width_ * s, static_cast<int>(std::ceil(bottomRight.x * s)));
    const int y1 = std::min(height_ * s, static_cast<int>(std::ceil(bottomRight.y * s)));
    for (int sy = y0; sy < y1; ++sy) {
      const double y = (sy + 0.5) / s;
      for (int sx = x0; sx < x1; ++sx) f((sx + 0.5) / s, y, buffer_[static_cast<std::size_t>(sy) * width_ * s + sx]);
    }
  }

  template <typename Inside>
  void paint(Point topLeft, Point bottomRight, Inside inside, Colour colour, double alpha) {
    shade(topLeft, bottomRight, [&](double x, double y, Colour& c) {
      if (inside(x, y)) c = mix(c, colour, alpha);
    });
  }

  Image resolve() const;

 private:
  int width_, height_, samples_;
  std::vector<Colour> buffer_;  // samplesPerSide² samples per pixel, row-major
};

}  // namespace brakmor::miscdata
