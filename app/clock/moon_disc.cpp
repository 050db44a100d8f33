#include "app/clock/moon_disc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace horavel {

std::vector<DiscPoint> LitMoonStrip(double illuminated, int side, double radius, int segments) {
  std::vector<DiscPoint> strip;
  const double k = std::clamp(illuminated, 0.0, 1.0);
  if (k <= 0.0 || segments < 1) return strip;
  const double s = side < 0 ? -1.0 : 1.0;
  // The terminator crosses the disc's middle at x = s (1 - 2k) r: on the
  // lit side for a crescent, on the other side for a gibbous Moon.
  const double terminator = s * (1.0 - 2.0 * k);
  strip.reserve(2 * static_cast<std::size_t>(segments + 1));
  for (int i = 0; i <= segments; ++i) {
    const double theta = std::numbers::pi * (static_cast<double>(i) / segments - 0.5);
    const double across = radius * std::cos(theta);
    const double y = radius * std::sin(theta);
    // The point on the left first, so that every triangle of the strip turns
    // counterclockwise: seen from the front whichever side is lit (faces
    // drawn with the back faces culled would lose the other side's).
    const DiscPoint inner{terminator * across, y}, limb{s * across, y};
    strip.push_back(s > 0 ? inner : limb);
    strip.push_back(s > 0 ? limb : inner);
  }
  return strip;
}

double StripArea(const std::vector<DiscPoint>& strip) {
  double area = 0.0;
  for (std::size_t i = 2; i < strip.size(); ++i) {
    const DiscPoint& a = strip[i - 2];
    const DiscPoint& b = strip[i - 1];
    const DiscPoint& c = strip[i];
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
  }
  return area;
}

}  // namespace horavel
