// The lit part of the Moon's disc: its area is the lit fraction of the disc,
// on the side asked for.
#include "app/clock/moon_disc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace horavel {
namespace {

TEST(MoonDisc, LitAreaAndSide) {
  constexpr double kRadius = 0.9;
  const double disc = std::numbers::pi * kRadius * kRadius;
  for (const double k : {0.05, 0.25, 0.5, 0.75, 0.97, 1.0}) {
    for (const int side : {1, -1}) {
      SCOPED_TRACE(testing::Message() << "k " << k << " side " << side);
      const std::vector<DiscPoint> strip = LitMoonStrip(k, side, kRadius, 64);
      EXPECT_NEAR(StripArea(strip) / disc, k, 0.002);
      // The lit part lies on the side asked for.
      double middle = 0.0;
      for (const DiscPoint& point : strip) middle += point.x;
      if (k < 1.0) {
        EXPECT_GT(middle * side, 0.0);
      }
      // Every triangle is a front face (counterclockwise), or empty.
      for (std::size_t i = 2; i < strip.size(); ++i) {
        const DiscPoint &a = strip[i - 2], &b = strip[i - 1], &c = strip[i];
        const double turn = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        EXPECT_GE(i % 2 == 0 ? turn : -turn, -1e-12) << i;
      }
    }
  }
  EXPECT_TRUE(LitMoonStrip(0.0, 1, kRadius, 64).empty());
  EXPECT_TRUE(LitMoonStrip(-0.1, 1, kRadius, 64).empty());
}

}  // namespace
}  // namespace horavel
