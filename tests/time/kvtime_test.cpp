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
      {-4712, 1, 1.5, kCalendarAutomatic},   {1582, 10, 4.0, kCalendarAutomatic},
      {1582, 10, 15.25, kCalendarAutomatic}, {1900, 2, 28.75, kCalendarAutomatic},
      {2000, 2, 29.0, kCalendarAutomatic},   {2024, 12, 31.999, kCalendarAutomatic},
      {-500, 3, 1.0, kCalendarGregorian},    {1000, 2, 29.5, kCalendarJulian},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " calendar "
                                    << c.calendar);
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
  } cases[] = {{2000, 2, 29}, {2400, 2, 29}, {1900, 2, 28},  {2100, 2, 28}, {2024, 2, 29},
               {1500, 2, 28}, {2023, 4, 30}, {2023, 12, 31}, {2023, 1, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
    EXPECT_EQ(KvTime::FromDate(c.year, c.month, 10.5).DaysInMonth(), c.days);
  }
}

TEST(KvTime, DayOfWeek) {
  EXPECT_EQ(KvTime::FromDate(2000, 1, 2.0).DayOfWeek(), 0);  // Sunday
  EXPECT_EQ(KvTime::FromDate(2000, 1, 1.0).DayOfWeek(), 6);  // Saturday
  EXPECT_EQ(KvTime::FromDate(2000, 1, 1.999).DayOfWeek(), 6);
  EXPECT_EQ(KvTime::FromDate(1954, 6, 30.0).DayOfWeek(), 3);  // Meeus 7.e: a Wednesday
  EXPECT_EQ(KvTime::FromDate(1969, 7, 20.0).DayOfWeek(), 0);  // a Sunday, before the epoch
}

TEST(KvTime, SetTimeOfDay) {
  KvTime t = KvTime::FromDateTime(2000, 1, 1, 13, 45, 0);
  t.SetTimeOfDay("24:00");
  EXPECT_DOUBLE_EQ(t.Value, KvTime::FromDate(2000, 1, 2.0).Value);
  KvTime before = KvTime::FromDateTime(1883, 11, 18, 5, 0, 0);
  before.SetTimeOfDay("12:03:58");
  EXPECT_DOUBLE_EQ(before.Value, KvTime::FromDateTime(1883, 11, 18, 12, 3, 58).Value);
}

// The instant at a decimal year counted in Julian years from J2000.0, as
// DeltaT counts it.
KvTime AtDecimalYear(double year) {
  return KvTime(KvTime::J2000().Value + (year - 2000.0) * 365.25 * kDay);
}

TEST(KvTime, DeltaTMatchesPublishedValues) {
  struct Case {
    double decimalYear;
    double seconds;
    double tolerance;
    const char* source;
  } cases[] = {
      // Observed values, Espenak & Meeus's table of historical ΔT.
      {1900.0, -2.7, 1.0, "observed 1900"},
      {1950.0, 29.1, 1.0, "observed 1950"},
      {2000.0, 63.8, 1.0, "observed 2000"},
      // Published table values of the NASA page, to the polynomials' accuracy.
      {1990.0, 56.9, 0.3, "NASA table 1990"},
      {1700.0, 8.8, 0.5, "NASA table 1700"},
      {1000.0, 1574.0, 20.0, "NASA table 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_NEAR(AtDecimalYear(c.decimalYear).DeltaT() / KvTime::UnitsPerSecond, c.seconds, c.tolerance);
  }
}

// Neighbouring expressions of Espenak & Meeus meet at each boundary of their
// ranges within 0.26 s; the step there must be the one the published
// expressions give (worked out from ../shared/reference/deltat_espenak_meeus.md),
// to a millisecond. A mistyped coefficient, range variable or boundary changes
// a step: every change of a coefficient's leading digit, sign or decimal point
// does so by far more than a millisecond.
TEST(KvTime, DeltaTIsContinuousAtEveryRangeBoundary) {
  struct Case {
    double year;
    double publishedStep;  // seconds, the later expression minus the earlier one
  } cases[] = {
      {-500, -0.0237}, {500, -0.0871},  {1600, -0.2511}, {1700, -0.1621}, {1800, -0.0361},
      {1860, 0.0502},  {1900, -0.0884}, {1920, 0.0124},  {1941, 0.0009},  {1961, 0.0296},
      {1986, 0.0099},  {2005, -0.0501}, {2050, -0.0010}, {2150, 0.0},
  };
  constexpr double kStep = 1e-6;  // years either side: 32 s, where ΔT moves by at most 0.03 ms
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "boundary " << c.year);
    const double before = AtDecimalYear(c.year - kStep).DeltaT() / KvTime::UnitsPerSecond;
    const double after = AtDecimalYear(c.year + kStep).DeltaT() / KvTime::UnitsPerSecond;
    EXPECT_NEAR(after - before, c.publishedStep, 0.001);
  }
}

TEST(KvTime, TruncatedTo) {
  constexpr double kSecond = KvTime::UnitsPerSecond, kMinute = KvTime::UnitsPerMinute;
  struct Case {
    KvTime t;
    double unit;
    KvTime expected;
    const char* what;
  } cases[] = {
      {KvTime(0.0), kSecond, KvTime(0.0), "the epoch"},
      {KvTime(14.999), kSecond, KvTime(0.0), "just before a second"},
      {KvTime(15.0), kSecond, KvTime(15.0), "exactly a second"},
      {KvTime(-7.5), kSecond, KvTime(-15.0), "half a second before the epoch"},
      {KvTime(-15.0), kSecond, KvTime(-15.0), "exactly a second before the epoch"},
      {KvTime::FromDate(2024, 1, 1.0) + 14.9, kSecond, KvTime::FromDate(2024, 1, 1.0), "a large instant"},
      {KvTime::FromDate(2024, 1, 1.0) - 0.5, kSecond, KvTime::FromDate(2024, 1, 1.0) - 15.0,
       "just before midnight"},
      {KvTime::FromDateTime(2024, 6, 21, 10, 0, 59.9), kMinute, KvTime::FromDateTime(2024, 6, 21, 10, 0, 0),
       "to the minute"},
      {KvTime::FromDateTime(1969, 7, 20, 20, 17, 40), kMinute, KvTime::FromDateTime(1969, 7, 20, 20, 17, 0),
       "to the minute, before the epoch"},
      {KvTime::FromDateTime(1969, 7, 20, 20, 17, 40), kDay, KvTime::FromDate(1969, 7, 20.0),
       "to the day, before the epoch"},
      {KvTime(-1.0), kDay, KvTime::FromDate(1999, 12, 31.0), "a unit before the epoch"},
      {KvTime::FromDate(1582, 10, 15.0), kDay, KvTime::FromDate(1582, 10, 15.0), "exactly midnight"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.t.TruncatedTo(c.unit).Value, c.expected.Value);
  }
}

TEST(KvTime, TimeOfDay) {
  struct Case {
    KvTime t;
    double expected;
    const char* what;
  } cases[] = {
      {KvTime::FromDate(2000, 1, 1.0), 0.0, "the epoch"},
      {KvTime::J2000(), kDay / 2, "J2000.0, noon"},
      {KvTime::FromDateTime(1969, 7, 20, 20, 17, 40), (20 * 3600 + 17 * 60 + 40) * 15.0, "before the epoch"},
      {KvTime(-1.0), kDay - 1.0, "a unit before the epoch"},
      {KvTime::FromDate(-4712, 1, 1.5), kDay / 2, "JD 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.t.TimeOfDay(), c.expected);
  }
}

TEST(KvTime, NowFollowsTheInstalledClockSource) {
  SetClockSource([] { return KvTime(123.0); });
  EXPECT_EQ(KvTime::Now().Value, 123.0);
  SetClockSource(nullptr);
  EXPECT_GT(KvTime::Now().Value, KvTime::FromDate(2020, 1, 1.0).Value);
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
