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
      // The limb is on the side asked for; a crescent's terminator too.
      double limb = 0.0;
      for (std::size_t i = 1; i < strip.size(); i += 2) limb += strip[i].x;
      EXPECT_GT(limb * side, 0.0);
      if (k < 0.5) {
        for (std::size_t i = 0; i < strip.size(); i += 2) EXPECT_GE(strip[i].x * side, -1e-12);
      }
    }
  }
  EXPECT_TRUE(LitMoonStrip(0.0, 1, kRadius, 64).empty());
  EXPECT_TRUE(LitMoonStrip(-0.1, 1, kRadius, 64).empty());
}

}  // namespace
}  // namespace horavel
