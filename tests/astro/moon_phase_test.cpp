// The Moon's phase against python3-ephem 4.1.4 (Moon().moon_phase and the
// difference of the Moon's and the Sun's ecliptic longitudes), February 2025:
// new Moon 01-29 12:36 UT, first quarter 02-05 08:02, full Moon 02-12 13:53,
// last quarter 02-20 17:32.
#include "engine/astro/moon_phase.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/time/iso8601.h"
#include "tests/astro/astro_test_support.h"

namespace horavel {
namespace {

TEST(MoonPhase, LitFractionAndSideThroughALunation) {
  REQUIRE_VSOP87();
  struct Case {
    const char* ut;
    double illuminated;  // ephem's moon_phase
    double elongation;   // degrees
    bool waxing;
    const char* what;
  } cases[] = {
      {"2025-01-29T12:36:00Z", 0.0012, 359.99, false, "new Moon"},
      {"2025-02-01T12:00:00Z", 0.1131, 39.25, true, "waxing crescent"},
      {"2025-02-05T08:02:00Z", 0.5016, 89.99, true, "first quarter"},
      {"2025-02-09T00:00:00Z", 0.8639, 136.80, true, "waxing gibbous"},
      {"2025-02-12T13:53:00Z", 0.9994, 179.99, false, "full Moon (just past)"},
      {"2025-02-16T00:00:00Z", 0.8916, 218.56, false, "waning gibbous"},
      {"2025-02-20T17:32:00Z", 0.5023, 269.99, false, "last quarter"},
      {"2025-02-25T00:00:00Z", 0.1175, 320.15, false, "waning crescent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto phase = MoonPhaseAt(ParseIsoTime(c.ut)->time);
    ASSERT_TRUE(phase.has_value());
    EXPECT_NEAR(phase->illuminated, c.illuminated, 0.002);
    // Across 0° the nearer way round.
    EXPECT_NEAR(std::remainder(phase->elongation - c.elongation, 360.0), 0.0, 0.05);
    EXPECT_GE(phase->elongation, 0.0);
    EXPECT_LT(phase->elongation, 360.0);
    // At new and full Moon the side turns; elsewhere it must be the right one.
    if (std::abs(std::remainder(c.elongation, 180.0)) > 0.5) {
      EXPECT_EQ(phase->Waxing(), c.waxing);
    }
  }
}

TEST(MoonPhase, NoneWithoutTheSunsSeries) {
  REQUIRE_VSOP87();
  ClearVsop87();
  EXPECT_FALSE(MoonPhaseAt(ParseIsoTime("2025-02-05T08:02:00Z")->time).has_value());
  ASSERT_TRUE(EnsureVsop87());
}

}  // namespace
}  // namespace horavel
