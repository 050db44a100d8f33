#include "engine/time/kvtime.h"

#include <gtest/gtest.h>

#include "engine/time/clock_source.h"

namespace horavel {
namespace {

constexpr double kDay = KvTime::UnitsPerDay;

TEST(KvTime, FromDateKnownInstants) {
  struct Case {
    int year, month;
    double day;
    int calendar;
    double expected;
    const char* source;
  } cases[] = {
      {2000, 1, 1.0, kCalendarAutomatic, 0.0, "the epoch"},
      {2000, 1, 1.5, kCalendarAutomatic, 648000.0, "J2000.0"},
      {1970, 1, 1.0, kCalendarAutomatic, -14200272000.0, "Unix epoch, 10957 days before"},
      // Meeus example 7.a: 1957 Oct 4.81 is JD 2436116.31.
      {1957, 10, 4.81, kCalendarAutomatic, (2436116.31 - 2451544.5) * kDay, "Meeus 7.a"},
      // Meeus example 7.b: 333 Jan 27.5 (Julian) is JD 1842713.0.
      {333, 1, 27.5, kCalendarAutomatic, (1842713.0 - 2451544.5) * kDay, "Meeus 7.b"},
      // Julian Day 0 is -4712 Jan 1.5 in the Julian calendar.
      {-4712, 1, 1.5, kCalendarAutomatic, (0.0 - 2451544.5) * kDay, "JD epoch"},
      // 2000-01-01 in the proleptic Julian calendar is 13 days later.
      {2000, 1, 1.0, kCalendarJulian, 13 * kDay, "Julian calendar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_NEAR(KvTime::FromDate(c.year, c.month, c.day, c.calendar).Value, c.expected, 1e-3);
  }
}

TEST(KvTime, GregorianReformSkipsTenDays) {
  EXPECT_DOUBLE_EQ(KvTime::FromDate(1582, 10, 15.0).Value - KvTime::FromDate(1582, 10, 4.0).Value, kDay);
}

TEST(KvTime, ToDateInvertsFromDate) {
  struct Case {
    int year, month;
    double day;
    int calendar;
  } cases[] = {
      {-4712, 1, 1.5, kCalendarAutomatic}, {1582, 10, 4.0, kCalendarAutomatic},
      {1582, 10, 15.25, kCalendarAutomatic}, {1900, 2, 28.75, kCalendarAutomatic},
      {2000, 2, 29.0, kCalendarAutomatic},  {2024, 12, 31.999, kCalendarAutomatic},
      {-500, 3, 1.0, kCalendarGregorian},  {1000, 2, 29.5, kCalendarJulian},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " calendar " << c.calendar);
    int year, month;
    double day;
    KvTime::FromDate(c.year, c.month, c.day, c.calendar).ToDate(year, month, day, c.calendar);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_NEAR(day, c.day, 1e-9);
  }
}

TEST(KvTime, DaysInMonthUsesGregorianLeapRule) {
  struct Case {
    int year, month, days;
  } cases[] = {{2000, 2, 29}, {2400, 2, 29}, {1900, 2, 28}, {2100, 2, 28}, {2024, 2, 29},
               {1500, 2, 28}, {2023, 4, 30}, {2023, 12, 31}, {2023, 1, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
    EXPECT_EQ(KvTime::FromDate(c.year, c.month, 10.5).DaysInMonth(), c.days);
  }
}

TEST(KvTime, DayOfWeek) {
  EXPECT_EQ(KvTime::FromDate(2000, 1, 2.0).DayOfWeek(), 0);    // Sunday
  EXPECT_EQ(KvTime::FromDate(2000, 1, 1.0).DayOfWeek(), 6);    // Saturday
  EXPECT_EQ(KvTime::FromDate(2000, 1, 1.999).DayOfWeek(), 6);
  EXPECT_EQ(KvTime::FromDate(1954, 6, 30.0).DayOfWeek(), 3);   // Meeus 7.e: a Wednesday
  EXPECT_EQ(KvTime::FromDate(1969, 7, 20.0).DayOfWeek(), 0);   // a Sunday, before the epoch
}

TEST(KvTime, SetTimeOfDay) {
  KvTime t = KvTime::FromDateTime(2000, 1, 1, 13, 45, 0);
  t.SetTimeOfDay("24:00");
  EXPECT_DOUBLE_EQ(t.Value, KvTime::FromDate(2000, 1, 2.0).Value);
  KvTime before = KvTime::FromDateTime(1883, 11, 18, 5, 0, 0);
  before.SetTimeOfDay("12:03:58");
  EXPECT_DOUBLE_EQ(before.Value, KvTime::FromDateTime(1883, 11, 18, 12, 3, 58).Value);
}

TEST(KvTime, DeltaTFromEspenakMeeusPolynomials) {
  struct Case {
    double decimalYear;
    double seconds;
    double tolerance;
    const char* source;
  } cases[] = {
      {2000.0, 63.86, 1e-9, "1986-2005 polynomial at t = 0"},
      {2005.0, 62.92 + 0.32217 * 5 + 0.005589 * 25, 1e-9, "2005-2050 owns 2005"},
      {1950.0, 29.07, 1e-9, "1941-1961 at t = 0"},
      {1900.0, -2.79, 1e-9, "1900-1920 at t = 0"},
      {2150.0, -20 + 32 * 3.3 * 3.3, 1e-9, "after 2150"},
      {1820.0, 13.72 - 0.332447 * 20 + 0.0068612 * 400 + 0.0041116 * 8000 - 0.00037436 * 160000 +
                   0.0000121272 * 3200000 - 0.0000001699 * 64000000 + 0.000000000875 * 1280000000,
       1e-6, "1800-1860, all eight coefficients"},
      {-1000.0, -20 + 32 * 28.2 * 28.2, 1e-9, "before -500"},
      // Published table values of the NASA page, to the polynomials' accuracy.
      {1990.0, 56.9, 0.3, "NASA table 1990"},
      {1700.0, 8.8, 0.5, "NASA table 1700"},
      {1000.0, 1574.0, 20.0, "NASA table 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const KvTime t(KvTime::J2000().Value + (c.decimalYear - 2000.0) * 365.25 * kDay);
    EXPECT_NEAR(t.DeltaT() / 15.0, c.seconds, c.tolerance);
  }
  EXPECT_NEAR(KvTime::J2000().DeltaT(), 957.9, 1e-9);
}

TEST(KvTime, NowFollowsTheInstalledClockSource) {
  SetClockSource([] { return KvTime(123.0); });
  EXPECT_EQ(KvTime::Now().Value, 123.0);
  SetClockSource(nullptr);
  EXPECT_GT(KvTime::Now().Value, KvTime::FromDate(2020, 1, 1.0).Value);
}

TEST(KvTime, TruncatesDownToAWholeUnit) {
  const KvTime midnight = KvTime::FromDate(2024, 1, 1.0);
  EXPECT_EQ((midnight + 14.9).TruncatedTo(KvTime::UnitsPerSecond), midnight);
  EXPECT_EQ((midnight + 15.0).TruncatedTo(KvTime::UnitsPerSecond), midnight + 15.0);
  EXPECT_EQ((midnight - 0.5).TruncatedTo(KvTime::UnitsPerSecond), midnight - 15.0);
  EXPECT_EQ(KvTime(-0.5).TruncatedTo(KvTime::UnitsPerDay), KvTime(-KvTime::UnitsPerDay));
}

TEST(KvTime, SharedInstances) {
  EXPECT_EQ(KvTime::J2000().Value, 648000.0);
  EXPECT_EQ(KvTime::Max().Value, 473364000000000.0);
  EXPECT_EQ(KvTime::Min().Value, -473364000000000.0);
  EXPECT_TRUE((KvTime::Max() - 9072000.0).IsNever());
  EXPECT_FALSE((KvTime::Max() - 9072001.0).IsNever());
}

}  // namespace
}  // namespace horavel
