/*
 * Checks KvAngle's text forms, parsing, wrapping arithmetic and trigonometric edge cases, then
 * mean and apparent sidereal time against Meeus's worked examples. Each table row builds an angle
 * from arc-seconds or text and compares every output form, with SCOPED_TRACE naming the failing
 * row.
 */
#include "engine/time/kvangle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace horavel {
namespace {

// Degrees to arc-seconds: a full turn is 360 * kDeg = 1296000, the wrap point the range checks
// use.
constexpr double kDeg = 3600.0;  // arc-seconds

// HmsText divides arc-seconds by 15. For the Sydney row, 326°8'6" is 1174086" / 15 = 78272.4 s,
// which prints as 21:44:32.
TEST(KvAngle, TextForms) {
  struct Case {
    double arcseconds;
    const char* dms;
    const char* signedDms;
    const char* signedSN;
    const char* hms;
    const char* degreesWE;
    const char* source;
  } cases[] = {
      {180 * kDeg, "180° 0' 0\"", "-180° 0' 0\"", "180° 0' 0\" S", "12:00:00", "180° W",
       "180° prints as -180°"},
      {10 * kDeg + 59 * 60 + 59.5, "11° 0' 0\"", "11° 0' 0\"", "11° 0' 0\" N", "0:44:00", "11° E",
       "rounding carries into minutes and degrees"},
      {360 * kDeg - 0.4, "0° 0' 0\"", "0° 0' 0\"", "0° 0' 0\" N", "0:00:00", "0° E", "359° 59' 59.6\" wraps"},
      {-(33 * kDeg + 51 * 60 + 54), "326° 8' 6\"", "-33° 51' 54\"", "33° 51' 54\" S", "21:44:32", "34° W",
       "Sydney's latitude"},
      {0.0, "0° 0' 0\"", "0° 0' 0\"", "0° 0' 0\" N", "0:00:00", "0° E", "zero takes the positive letter"},
      {90 * kDeg, "90° 0' 0\"", "90° 0' 0\"", "90° 0' 0\" N", "6:00:00", "90° E", "a right angle"},
      {-0.4 * kDeg, "359° 36' 0\"", "-0° 24' 0\"", "0° 24' 0\" S", "23:58:24", "0° E",
       "-0.4° rounds to 0° E"},
      {179.6 * kDeg, "179° 36' 0\"", "179° 36' 0\"", "179° 36' 0\" N", "11:58:24", "180° W",
       "179.6° is 180° W"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const KvAngle a = KvAngle::FromArcseconds(c.arcseconds);
    EXPECT_EQ(a.DmsText(), c.dms);
    EXPECT_EQ(a.SignedDmsText(), c.signedDms);
    EXPECT_EQ(a.SignedDmsText("SN"), c.signedSN);
    EXPECT_EQ(a.HmsText(), c.hms);
    EXPECT_EQ(a.DegreesText("WE"), c.degreesWE);
  }
  // This angle is 0.1 s of time short of 24 hours, so rounding carries to 24:00:00, which wraps to
  // 0:00:00.
  EXPECT_EQ(KvAngle::FromArcseconds(360 * kDeg - 0.1 * 15).HmsText(), "0:00:00");  // 359° 59' 59.9"
  // With no letters given, DegreesText keeps a minus sign. -0.6° rounds to -1°.
  EXPECT_EQ(KvAngle::FromArcseconds(-0.6 * kDeg).DegreesText(), "-1°");
}

// Only an exact match of negativeLetter at the end flips the sign. A leading minus with '-' as the
// letter is applied once.
TEST(KvAngle, FromText) {
  struct Case {
    const char* text;
    char negativeLetter;
    double expected;
  } cases[] = {
      {"33 51 54 S", 'S', -(33 * kDeg + 51 * 60 + 54)},
      {"33 51 54 N", 'S', 33 * kDeg + 51 * 60 + 54},
      {"-12 30", '-', -(12 * kDeg + 30 * 60)},  // the sign is not applied twice
      {"151 12 30 W", 'W', -(151 * kDeg + 12 * 60 + 30)},
      {"151 12 30 w", 'W', 151 * kDeg + 12 * 60 + 30},  // the letter is case-sensitive
      {"-5", '\0', -5 * kDeg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NEAR(KvAngle::FromText(c.text, c.negativeLetter).ToSignedArcseconds(), c.expected, 1e-6);
  }
}

TEST(KvAngle, ArithmeticAndRanges) {
  const KvAngle a = KvAngle::FromArcseconds(350 * kDeg), b = KvAngle::FromArcseconds(20 * kDeg);
  // 350° + 20° wraps to 10°. For b minus a, 20° - 350° = -330° reads as +30° in the signed range.
  EXPECT_NEAR(KvAngle::Sum(a, b).ToArcseconds(), 10 * kDeg, 1e-6);
  EXPECT_NEAR(KvAngle::Difference(b, a).ToSignedArcseconds(), 30 * kDeg, 1e-6);
  KvAngle c = a;
  c.Add(b).Subtract(b);
  // Add and Subtract return the angle, so they chain. The result is 350° again, which reads as
  // -10° when signed.
  EXPECT_NEAR(c.ToSignedArcseconds(), -10 * kDeg, 1e-6);
  // Exactly 180° stays +180° in ToSignedArcseconds.
  EXPECT_NEAR(KvAngle::FromArcseconds(648000).ToSignedArcseconds(), 648000, 1e-6);
  // -1" wraps up to one arc-second short of a full turn.
  EXPECT_NEAR(KvAngle::FromArcseconds(-1).ToArcseconds(), 1296000 - 1, 1e-6);

  double x = 1.0, y = 0.0;
  // Rotate turns (1, 0) by +90° to (0, 1).
  KvAngle::Deg90().Rotate(x, y);
  EXPECT_NEAR(x, 0.0, 1e-15);
  EXPECT_NEAR(y, 1.0, 1e-15);

  // An out-of-range sine is clamped, so Sin is exactly 1.0.
  EXPECT_EQ(KvAngle::FromSine(1.0000001).Sin, 1.0);  // clamped, not NaN
  EXPECT_EQ(KvAngle::FromCosine(-1.0000001).Cos, -1.0);
  // (1, -1) gives 135°, where the sine is positive and the cosine negative.
  EXPECT_NEAR(KvAngle::FromXY(1.0, -1.0).ToArcseconds(), 135 * kDeg, 1e-6);
  EXPECT_THROW(KvAngle::FromXY(0.0, 0.0), KveISPOLAR);
  EXPECT_THROW(KvAngle::Deg90().Tan(), KveISPOLAR);
  EXPECT_NEAR(KvAngle::FromArcseconds(45 * kDeg).Tan(), 1.0, 1e-15);
}

TEST(KvAngle, IsWithin) {
  const KvAngle ten = KvAngle::FromArcseconds(10 * kDeg);
  // 15° lies 5° from 10°. A tolerance one arc-second above 5° includes it, and one arc-second
  // below excludes it.
  EXPECT_TRUE(KvAngle::FromArcseconds(15 * kDeg).IsWithin(ten, KvAngle::FromArcseconds(5 * kDeg + 1)));
  EXPECT_FALSE(KvAngle::FromArcseconds(15 * kDeg).IsWithin(ten, KvAngle::FromArcseconds(5 * kDeg - 1)));
  // -170° is exactly 180° from 10°, inside 181°.
  EXPECT_TRUE(KvAngle::FromArcseconds(-170 * kDeg).IsWithin(ten, KvAngle::FromArcseconds(181 * kDeg)));
}

TEST(SiderealTime, MeeusExamples) {
  struct Case {
    KvTime ut;
    double expectedSeconds;  // of sidereal time
    const char* source;
  } cases[] = {
      {KvTime::J2000(), 280.46061837 * 240.0, "eq. 12.4 at J2000.0: 18h41m50.548s"},
      {KvTime::FromDate(1987, 4, 10.0), 13 * 3600 + 10 * 60 + 46.3668, "Meeus example 12.a"},
      {KvTime::FromDateTime(1987, 4, 10.0, 19, 21, 0), 8 * 3600 + 34 * 60 + 57.0896, "Meeus example 12.b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Dividing arc-seconds by 15 gives seconds of time. The J2000 row uses 240 s per degree.
    EXPECT_NEAR(MeanSiderealTime(c.ut).ToArcseconds() / 15.0, c.expectedSeconds, 1e-4);
  }
  // Example 12.a: Δψ = -3.788", ε = 23°26'36.85" give 13h10m46.1351s.
  const KvAngle dpsi = KvAngle::FromArcseconds(-3.788);
  const double cosEps = std::cos((23 + 26 / 60.0 + 36.85 / 3600.0) * M_PI / 180.0);
  // Adding Δψ·cos ε moves the time by -3.788" × 0.91746 / 15 ≈ -0.2317 s, so 46.3668 s becomes
  // 46.1351 s.
  EXPECT_NEAR(SiderealTime(KvTime::FromDate(1987, 4, 10.0), dpsi, cosEps).ToArcseconds() / 15.0,
              13 * 3600 + 10 * 60 + 46.1351, 1e-4);
}

}  // namespace
}  // namespace horavel
