// SkyQuantities against Meeus's worked examples (Astronomical Algorithms, 2nd
// edition; ../shared/reference/worked_examples.md).
#include "engine/astro/sky_quantities.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/astro/astro_test_support.h"

namespace horavel {
namespace {

constexpr double kSecond = KvTime::UnitsPerSecond;

double Hms(double h, double m, double s) {
  return (h * 3600.0 + m * 60.0 + s) * kSecond;  // arc-seconds
}

// a - b in arc-seconds, in (-180°, 180°].
double AngleDifference(const KvAngle& a, double bArcsec) {
  return KvAngle::Difference(a, KvAngle::FromArcseconds(bArcsec)).ToSignedArcseconds();
}

TEST(SkyQuantities, JulianDay) {
  struct Case {
    KvTime ut;
    double jd;
    const char* source;
  } cases[] = {
      {KvTime::FromDate(1957, 10, 4.81), 2436116.31, "Meeus 7.a"},
      {KvTime::FromDate(333, 1, 27.5), 1842713.0, "Meeus 7.b (Julian calendar)"},
      {KvTime::FromDate(1987, 4, 10.0), 2446895.5, "Meeus 12.a"},
      {KvTime::FromDateTime(1987, 4, 10, 19, 21, 0), 2446896.30625, "Meeus 12.b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_NEAR(SkyQuantities(c.ut, KvAngle::Deg0(), KvAngle::Deg0()).JulianDay, c.jd, 1e-8);
  }
}

TEST(SkyQuantities, SiderealTimes) {
  // Boston as in Meeus 15.a: 42°20' N, 71°05' W.
  const double bostonLat = 42 * 3600 + 20 * 60, bostonLng = -(71 * 3600 + 5 * 60);
  struct Case {
    KvTime ut;
    double lat, lng;
    double gmst, gast, lmst, last;  // arc-seconds; negative: not published
    double tolerance;               // arc-seconds
    const char* source;
  } cases[] = {
      {KvTime::FromDate(1987, 4, 10.0), 0, 0, Hms(13, 10, 46.3668), Hms(13, 10, 46.1351), -1, -1, 0.0015,
       "Meeus 12.a, 0h UT"},
      {KvTime::FromDateTime(1987, 4, 10, 19, 21, 0), 0, 0, Hms(8, 34, 57.0896), -1, -1, -1, 0.0015,
       "Meeus 12.b, 19h21m UT"},
      {KvTime::FromDate(1988, 3, 20.0), bostonLat, bostonLng, -1, Hms(11, 50, 58.10), -1,
       (177.74208 - 71.08333) * 3600, 0.15, "Meeus 15.a, Boston (Θ0 to 0.01 s, L to the minute)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const KvSkyQuantities q =
        SkyQuantities(c.ut, KvAngle::FromArcseconds(c.lat), KvAngle::FromArcseconds(c.lng));
    const std::pair<const KvAngle&, double> published[] = {
        {q.Gmst, c.gmst}, {q.Gast, c.gast}, {q.Lmst, c.lmst}, {q.Last, c.last}};
    for (const auto& [angle, expected] : published) {
      if (expected >= 0) {
        EXPECT_NEAR(AngleDifference(angle, expected), 0.0, c.tolerance);
      }
    }
    // Local mean time and the time scales follow the instant and the place.
    EXPECT_NEAR(q.Lmt - c.ut, c.lng, 1e-6);
    EXPECT_NEAR(q.Tt - c.ut, q.DeltaT, 1e-6);
  }
}

TEST(SkyQuantities, EquationOfTime28a) {
  REQUIRE_VSOP87();
  // 1992 October 13, 0h TD: E = 13m42.6s (3.427351°), at Greenwich and at
  // Boston (the equation of time does not depend on the place). Local
  // apparent time is truncated to the second, so E comes out up to a second
  // below the published value.
  const KvTime tt = KvTime::FromDate(1992, 10, 13.0);
  const KvTime ut = tt - tt.DeltaT();
  const double published = 3.427351 * 4 * 60 * kSecond;
  for (double lng : {0.0, -(71 * 3600.0 + 5 * 60.0)}) {
    SCOPED_TRACE(testing::Message() << "longitude " << lng << "\"");
    const KvSkyQuantities q =
        SkyQuantities(ut, KvAngle::FromArcseconds(42 * 3600.0), KvAngle::FromArcseconds(lng));
    ASSERT_TRUE(q.EquationOfTime.has_value());
    EXPECT_GT(*q.EquationOfTime, published - 1.1 * kSecond);
    EXPECT_LT(*q.EquationOfTime, published + 0.1 * kSecond);
    EXPECT_EQ(*q.ApparentTime - q.Lmt, *q.EquationOfTime);
  }
}

TEST(SkyQuantities, NoApparentTimeWithoutTheSunsSeries) {
  ClearVsop87();  // the tests that need the series load it again
  const KvSkyQuantities q = SkyQuantities(KvTime::FromDate(1992, 10, 13.0), KvAngle::Deg0(), KvAngle::Deg0());
  EXPECT_FALSE(q.ApparentTime.has_value());
  EXPECT_FALSE(q.EquationOfTime.has_value());
}

}  // namespace
}  // namespace horavel
