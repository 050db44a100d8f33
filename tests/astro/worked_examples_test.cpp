// Meeus's worked examples (Astronomical Algorithms; numbers of the 2nd
// edition, 1st-edition numbers in brackets), as published.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/astro/epoch.h"
#include "engine/astro/moon_elp.h"
#include "engine/astro/nutation.h"
#include "tests/astro/astro_test_support.h"

namespace horavel {
namespace {

constexpr double kDeg = 3600.0;
constexpr double kSecond = KvTime::UnitsPerSecond;

double Dms(double d, double m, double s) {
  return d * kDeg + m * 60.0 + s;
}

TEST(WorkedExamples, NutationAndObliquity22a) {
  const KvTime t = KvTime::FromDate(1987, 4, 10.0);  // 0h TD
  KvAngle dpsi, deps;
  Nutation(t, dpsi, deps);
  EXPECT_NEAR(dpsi.ToSignedArcseconds(), -3.788, 0.0005);
  EXPECT_NEAR(deps.ToSignedArcseconds(), 9.443, 0.0005);
  EXPECT_NEAR(MeanObliquity(t).ToArcseconds(), Dms(23, 26, 27.407), 0.0005);
  KvEpoch epoch;
  SetEpoch(epoch, t);
  EXPECT_NEAR(epoch.TrueObl.ToArcseconds(), Dms(23, 26, 36.850), 0.0005);
}

TEST(WorkedExamples, MeanObliquityPolynomial) {
  EXPECT_EQ(MeanObliquity(KvTime::J2000()).ToArcseconds(), KvAngle::FromArcseconds(84381.448).ToArcseconds());
  const KvTime oneCentury = KvTime::J2000() + 36525.0 * KvTime::UnitsPerDay;
  EXPECT_NEAR(MeanObliquity(oneCentury).ToArcseconds(), 84381.448 - 46.815 - 0.00059 + 0.001813, 1e-6);
}

TEST(WorkedExamples, ObserverSiderealTimes12a) {
  // 1987 April 10, 0h UT: θ0 = 13h10m46.3668s, apparent 13h10m46.1351s.
  const KvTime ut = KvTime::FromDate(1987, 4, 10.0);
  KvEpoch epoch;
  SetEpoch(epoch, ut + ut.DeltaT());
  KvObserver observer;
  const KvAngle lng = KvAngle::FromArcseconds(-Dms(71, 5, 0));
  SetObserver(observer, epoch, ut + epoch.DeltaT, KvAngle::FromArcseconds(Dms(42, 20, 0)), lng);
  EXPECT_NEAR(observer.Ut.Value, ut.Value, 1e-6);
  EXPECT_NEAR(observer.Gmst.ToArcseconds() / 15.0, 13 * 3600 + 10 * 60 + 46.3668, 1e-3);
  EXPECT_NEAR(observer.Gast.ToArcseconds() / 15.0, 13 * 3600 + 10 * 60 + 46.1351, 1e-3);
  EXPECT_NEAR(KvAngle::Difference(observer.Lmst, observer.Gmst).ToSignedArcseconds(), -Dms(71, 5, 0), 1e-6);
  EXPECT_NEAR(observer.Lmt - observer.Ut, -Dms(71, 5, 0), 1e-6);
}

TEST(WorkedExamples, ObserverPositionOnTheEllipsoid) {
  // Meeus chapter 11: ρ cos φ' = 1 at the equator; ρ sin φ' = b/a at the pole.
  const KvXyz equator = ObserverPosition(KvAngle::Deg0(), KvAngle::Deg0(), 0.0);
  EXPECT_NEAR(equator.x / astro::kEarthRadiusAu, 1.0, 1e-15);
  EXPECT_NEAR(equator.z, 0.0, 1e-20);
  const KvXyz pole = ObserverPosition(KvAngle::Deg90(), KvAngle::Deg0(), 0.0);
  EXPECT_NEAR(pole.z / astro::kEarthRadiusAu, 0.99664719, 1e-12);
  EXPECT_NEAR(std::hypot(pole.x, pole.y), 0.0, 1e-20);
  // Example 11.a: Palomar, φ = 33°21'22", H = 1706 m: ρ sin φ' = 0.546861, ρ cos φ' = 0.836339.
  const KvXyz palomar = ObserverPosition(KvAngle::FromArcseconds(Dms(33, 21, 22)), KvAngle::Deg0(), 1706.0);
  EXPECT_NEAR(palomar.z / astro::kEarthRadiusAu, 0.546861, 1e-6);
  EXPECT_NEAR(palomar.x / astro::kEarthRadiusAu, 0.836339, 1e-6);
}

TEST(WorkedExamples, HorizontalFrameOfThePole) {
  const KvAngle lat = KvAngle::FromArcseconds(Dms(51, 30, 0));
  const KvXyz h =
      HourAngleToHorizontal(EquatorialToHourAngle({0, 0, 1}, KvAngle::FromArcseconds(12345)), lat);
  EXPECT_NEAR(KvAngle::FromSine(h.z).ToArcseconds(), Dms(51, 30, 0), 1e-6);  // altitude φ
  EXPECT_NEAR(h.y, 0.0, 1e-15);                                              // azimuth 0: north
  EXPECT_GT(h.x, 0.0);
}

TEST(WorkedExamples, MoonPosition45a) {
  // 1992 April 12, 0h TD. The 1st edition prints λ = 133.162659°, β = -3.229127°, Δ = 368409.7 km.
  const KvXyz moon = MoonGeocentric(KvTime::FromDate(1992, 4, 12.0));
  const double distanceKm = Length(moon) / 6.684587153547039e-12 / 1000.0;
  EXPECT_NEAR(KvAngle::FromXY(moon.y, moon.x).ToArcseconds() / kDeg, 133.162659, 2e-6);
  EXPECT_NEAR(KvAngle::FromSine(moon.z / Length(moon)).ToSignedArcseconds() / kDeg, -3.229127, 1e-6);
  EXPECT_NEAR(distanceKm, 368409.7, 0.1);
  // Apparent α = 134.688470°, δ = +13.768368° with Δψ and ε of the date (2nd-edition elements,
  // which move λ by 4e-6°).
  KvEpoch epoch;
  SetEpoch(epoch, KvTime::FromDate(1992, 4, 12.0));
  KvXyz u = Normalize(moon);
  RotateZ(u, epoch.NutLng);
  u = EclipticToEquatorial(u, epoch.TrueObl);
  EXPECT_NEAR(RightAscension(u).ToArcseconds() / kDeg, 134.688470, 1e-5);
  EXPECT_NEAR(Declination(u).ToSignedArcseconds() / kDeg, 13.768368, 1e-5);
  // Semi-diameter at 384400 km is about 932".
  EXPECT_NEAR(KvMoon().SemiDiameter(0.0025695).ToArcseconds(), 932.6, 0.5);
}

TEST(WorkedExamples, MoonSideOfTheEcliptic) {
  struct Case {
    KvTime ut;
    bool south;
    const char* source;
  } cases[] = {
      {KvTime::FromDate(1992, 4, 12.0) - 57 * kSecond, true, "Meeus 47.a: β = -3.229126° at 0h TD"},
      {KvTime::FromDateTime(2024, 6, 21, 12, 0, 0), true, "python3-ephem 4.1.4: β = -4.76°"},
      {KvTime::FromDateTime(2024, 6, 7, 12, 0, 0), false, "python3-ephem 4.1.4: β = +4.91°"},
      {KvTime::FromDateTime(2024, 6, 14, 12, 0, 0), false, "python3-ephem 4.1.4: β = +1.40°"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(MoonSouthOfEcliptic(c.ut), c.south);
  }
}

TEST(WorkedExamples, SunFromVsop87Of25a) {
  REQUIRE_VSOP87();
  // 1992 October 13, 0h TD. The full VSOP87 gives R = 0.99760853 AU and the apparent longitude
  // 199°54'21.56" (FK5); the abridged series stay within 1.5" and 1e-6 AU of it.
  const KvTime t = KvTime::FromDate(1992, 10, 13.0);
  double r = 0.0;
  EarthHeliocentric(t, &r);
  EXPECT_NEAR(r, 0.99760853, 1e-6);
  KvXyz s = Scale(EarthHeliocentric(t - r * astro::kLightTimeUnitsPerAu), -1.0);
  KvEpoch epoch;
  SetEpoch(epoch, t);
  RotateZ(s, epoch.NutLng);
  EXPECT_NEAR(KvAngle::FromXY(s.y, s.x).ToArcseconds(), Dms(199, 54, 21.56), 1.5);
  const KvXyz equatorial = EclipticToEquatorial(s, epoch.TrueObl);
  EXPECT_NEAR(RightAscension(equatorial).ToArcseconds() / 15.0, 13 * 3600 + 13 * 60 + 30.749, 0.1);
  EXPECT_NEAR(Declination(equatorial).ToSignedArcseconds(), -Dms(7, 47, 1.74), 1.5);
  EXPECT_NEAR(KvSun().SemiDiameter(1.0).ToArcseconds(), 959.63, 1e-9);
}

TEST(WorkedExamples, SolsticeOf1962From27b) {
  REQUIRE_VSOP87();
  // The June solstice of 1962 is at 21h24m42s TD on June 21 (full VSOP87); the search adds half a
  // minute. The abridged series and the search's tolerance of 0.12" allow some 10 s.
  KvTime t = KvTime::FromDate(1962, 6, 1.0);
  ASSERT_TRUE(KvSun().FindApparentLongitude(KvAngle::Deg90(), 1, t));
  EXPECT_NEAR(t.Value - 450.0, KvTime::FromDateTime(1962, 6, 21.0, 21, 24, 42).Value, 10 * kSecond);
}

TEST(WorkedExamples, NewMoonOf1977From49a) {
  REQUIRE_VSOP87();
  // The true New Moon of 1977 February is at 3h37m42s TD on February 18.
  KvTime t = KvTime::FromDate(1977, 2, 10.0);
  ASSERT_TRUE(KvMoon().FindPhase(KvAngle::Deg0(), 1, t));
  EXPECT_NEAR(t.Value, KvTime::FromDateTime(1977, 2, 18.0, 3, 37, 42).Value, 30 * kSecond);
}

}  // namespace
}  // namespace horavel
