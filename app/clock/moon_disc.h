// The lit part of the Moon's disc on a face: between the limb (a half
// circle on the lit side) and the terminator (a half ellipse whose half-width
// is |1 - 2k| of the radius, k the lit fraction), as a strip of triangles in
// the disc's own frame (x along the band, y across it).
#pragma once

#include <vector>

namespace horavel {

struct DiscPoint {
  double x, y;
};

// The strip's points, pairs of a terminator and a limb point (the left one
// first) from the bottom of the lit side's half circle to its top: drawn as
// GL_TRIANGLE_STRIP they fill the lit part, every triangle counterclockwise
// (a front face). side: +1 lit toward +x, -1 toward -x. segments: steps along the
// half circle. Empty for a lit fraction of 0 or less.
std::vector<DiscPoint> LitMoonStrip(double illuminated, int side, double radius, int segments);

// The area the strip covers (for checks: k times the disc's area).
double StripArea(const std::vector<DiscPoint>& strip);

}  // namespace horavel
