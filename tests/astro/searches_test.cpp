// The season, phase, transit and rise/set searches.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/astro/moon_elp.h"
#include "engine/astro/riseset.h"
#include "engine/time/iso8601.h"
#include "tests/astro/astro_test_support.h"

namespace horavel {
namespace {

constexpr double kDeg = 3600.0;
constexpr double kSecond = KvTime::UnitsPerSecond;
constexpr double kMinute = KvTime::UnitsPerMinute;
constexpr double kHour = KvTime::UnitsPerHour;
constexpr double kDay = KvTime::UnitsPerDay;

KvTime Ut(const char* iso) {
  return ParseIsoTime(iso)->time;
}

TEST(SeasonSearch, FourSeasonsInOrder) {
  REQUIRE_VSOP87();
  const KvSun sun;
  for (int year : {1950, 1987, 2000, 2024, 2050}) {
    SCOPED_TRACE(year);
    KvTime t = KvTime::FromDate(year, 1, 1.0);
    KvTime previous;
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(sun.FindApparentLongitude(KvAngle::FromArcseconds(i * 90 * kDeg), 1, t));
      int y, m;
      double d;
      t.ToDate(y, m, d);
      EXPECT_EQ(y, year);
      EXPECT_EQ(m, 3 + 3 * i);
      EXPECT_GE(d, 19.0);
      EXPECT_LT(d, 24.0);
      if (i > 0) {
        EXPECT_GT(t - previous, 89 * kDay);
        EXPECT_LT(t - previous, 94 * kDay);
      }
      previous = t;
    }
  }
}

TEST(SeasonSearch, DirectionsAroundAnEquinox) {
  REQUIRE_VSOP87();
  const KvSun sun;
  KvTime equinox = KvTime::FromDate(2024, 3, 1.0);
  ASSERT_TRUE(sun.FindApparentLongitude(KvAngle::Deg0(), 1, equinox));
  // python3-ephem: the March equinox of 2024 is at 03:06:22 UT on the 20th.
  EXPECT_NEAR(equinox.Value - equinox.DeltaT() - 450.0, Ut("2024-03-20T03:06:22Z").Value, 10 * kSecond);
  KvTime next = equinox + kHour, last = equinox + kHour, nearest = equinox + 40 * kDay;
  ASSERT_TRUE(sun.FindApparentLongitude(KvAngle::Deg0(), 1, next));
  ASSERT_TRUE(sun.FindApparentLongitude(KvAngle::Deg0(), -1, last));
  ASSERT_TRUE(sun.FindApparentLongitude(KvAngle::Deg0(), 0, nearest));
  EXPECT_NEAR(next - equinox, 365.2422 * kDay, 0.03 * kDay);
  EXPECT_NEAR(last.Value, equinox.Value, 5 * kSecond);
  EXPECT_NEAR(nearest.Value, equinox.Value, 5 * kSecond);
}

TEST(PhaseSearch, EightPhasesInOrder) {
  REQUIRE_VSOP87();
  const KvMoon moon;
  KvTime t = KvTime::FromDate(2024, 6, 21.0);
  ASSERT_TRUE(moon.FindPhase(KvAngle::Deg0(), 1, t));
  // python3-ephem: the next new Moon after 2024-06-21 is at 22:57:20 UT on 2024-07-05.
  EXPECT_NEAR(t.Value - t.DeltaT(), Ut("2024-07-05T22:57:20Z").Value, 60 * kSecond);
  KvTime previous = t;
  for (int i = 1; i < 8; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(moon.FindPhase(KvAngle::FromArcseconds((i % 4) * 90 * kDeg), 1, t));
    EXPECT_GT(t - previous, 6 * kDay);
    EXPECT_LT(t - previous, 9 * kDay);
    previous = t;
  }
}

TEST(PhaseSearch, DirectionsAroundANewMoon) {
  REQUIRE_VSOP87();
  const KvMoon moon;
  KvTime newMoon = KvTime::FromDate(2024, 7, 1.0);
  ASSERT_TRUE(moon.FindPhase(KvAngle::Deg0(), 1, newMoon));
  KvTime next = newMoon + kHour, last = newMoon + kHour;
  ASSERT_TRUE(moon.FindPhase(KvAngle::Deg0(), 1, next));
  ASSERT_TRUE(moon.FindPhase(KvAngle::Deg0(), -1, last));
  EXPECT_GT(next - newMoon, 29.2 * kDay);
  EXPECT_LT(next - newMoon, 29.9 * kDay);
  EXPECT_NEAR(last.Value, newMoon.Value, 2 * kSecond);
}

TEST(SearchesWithoutSeries, EndAtOnceAndLeaveTheTimeAlone) {
  ClearVsop87();
  KvTime t = KvTime::FromDate(2024, 1, 1.0);
  const KvTime before = t;
  EXPECT_FALSE(KvSun().FindApparentLongitude(KvAngle::Deg0(), 1, t));
  EXPECT_FALSE(KvMoon().FindPhase(KvAngle::Deg0(), 1, t));
  EXPECT_EQ(t, before);
  EnsureVsop87();
}

// Transit, rise and set at a place: the day's epoch and the search in TT,
// results in UT.
struct Place {
  KvAngle lat, lng;
  KvEpoch epoch;
  Place(double latDeg, double lngDeg, KvTime around)
      : lat(KvAngle::FromArcseconds(latDeg * kDeg)), lng(KvAngle::FromArcseconds(lngDeg * kDeg)) {
    SetEpoch(epoch, around + around.DeltaT());
  }
  bool Transit(const KvxyzObj& body, int direction, KvTime& ut) const {
    KvTime t = ut + epoch.DeltaT;
    const bool up = FindTransit(body, epoch, lat, lng, StandardAltitude(), true, direction, t);
    ut = t - epoch.DeltaT;
    return up;
  }
  bool RiseSet(const KvxyzObj& body, int side, KvTime transitUt, KvTime& ut) const {
    KvTime t = transitUt + epoch.DeltaT;
    const bool found = FindRiseSet(body, epoch, lat, lng, StandardAltitude(), true, side, t);
    ut = t - epoch.DeltaT;
    return found;
  }
};

TEST(RiseTransitSet, SunAtTheEquatorOnAnEquinox) {
  REQUIRE_VSOP87();
  const KvSun sun;
  const KvTime noon = Ut("2024-03-20T12:00:00Z");  // local mean noon at longitude 0
  const Place place(0.0, 0.0, noon);
  KvTime transit = noon, rise, set;
  ASSERT_TRUE(place.Transit(sun, 0, transit));
  // The equation of time on 20 March is about -7.5 minutes.
  EXPECT_NEAR(transit - noon, 7.5 * kMinute, 1 * kMinute);
  ASSERT_TRUE(place.RiseSet(sun, -1, transit, rise));
  ASSERT_TRUE(place.RiseSet(sun, 1, transit, set));
  EXPECT_GT(set - rise, 12 * kHour + 4 * kMinute);
  EXPECT_LT(set - rise, 12 * kHour + 10 * kMinute);
  // The next transit, from just after this one, is a day later.
  KvTime next = transit + kMinute;
  place.Transit(sun, 1, next);
  EXPECT_NEAR(next - transit, kDay, 1 * kMinute);
}

TEST(RiseTransitSet, SunInPolarDayAndNight) {
  REQUIRE_VSOP87();
  const KvSun sun;
  const KvTime june = Ut("2024-06-25T12:00:00Z"), december = Ut("2024-12-25T12:00:00Z");
  KvTime transit = june, event;
  const Place summer(70.0, 0.0, june);
  ASSERT_TRUE(summer.Transit(sun, 0, transit));
  EXPECT_FALSE(summer.RiseSet(sun, -1, transit, event));
  EXPECT_FALSE(summer.RiseSet(sun, 1, transit, event));
  transit = december;
  EXPECT_FALSE(Place(70.0, 0.0, december).Transit(sun, 0, transit));
}

TEST(RiseTransitSet, MoonTransitsADayAndFiftyMinutesApart) {
  const KvMoon moon;
  const Place place(51.5, -0.13, Ut("2024-06-21T00:00:00Z"));
  KvTime transit = Ut("2024-06-21T00:00:00Z");
  place.Transit(moon, 0, transit);
  KvTime next = transit + kMinute;
  place.Transit(moon, 1, next);
  EXPECT_GT(next - transit, 24 * kHour + 30 * kMinute);
  EXPECT_LT(next - transit, 25 * kHour + 15 * kMinute);
}

// Grazing Moon events at high latitudes, where the hour-angle iteration fails
// or the altitude dips below the horizon away from the midpoint between
// transits. Expected times: python3-ephem 4.1.4 (pressure 0, upper limb at
// -34', topocentric), the crossing of that altitude found by scanning its
// altitude minute by minute, since ephem's own rise search does not end on
// some of these days. Window as for moonrise and moonset: [-150 s, +90 s].
TEST(RiseTransitSet, GrazingMoonAtHighLatitudes) {
  struct Case {
    const char* place;
    double lat, lng;
    const char* transitNear;
    const char* rise;  // nullptr: none before the neighbouring transit
    const char* set;
  } cases[] = {
      {"Norilsk", 69.354, 88.203, "1987-11-26T10:50:00Z", "1987-11-26T10:51:51Z", "1987-11-26T11:17:05Z"},
      {"Kiruna", 67.856, 20.225, "1987-08-02T16:00:00Z", "1987-08-02T13:16:21Z", "1987-08-02T18:54:19Z"},
      {"Reykjavik", 64.1466, -21.9426, "2006-12-04T00:00:00Z", "2006-12-03T14:00:35Z", nullptr},
      {"Tromso, first transit", 69.6492, 18.9553, "2024-11-21T03:00:00Z", nullptr, "2024-11-21T15:57:25Z"},
      {"Tromso, second transit", 69.6492, 18.9553, "2024-11-22T04:00:00Z", "2024-11-21T16:00:51Z",
       "2024-11-22T13:54:27Z"},
  };
  const KvMoon moon;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.place << " " << c.transitNear);
    KvTime transit = Ut(c.transitNear);
    const Place place(c.lat, c.lng, transit);
    ASSERT_TRUE(place.Transit(moon, 0, transit));
    EXPECT_LT(std::fabs(transit - Ut(c.transitNear)), 2 * kHour);
    for (int side : {-1, 1}) {
      const char* expected = side < 0 ? c.rise : c.set;
      KvTime event;
      const bool found = place.RiseSet(moon, side, transit, event);
      ASSERT_EQ(found, expected != nullptr) << (side < 0 ? "rise" : "set");
      if (found) {
        EXPECT_GE(event - Ut(expected), -150 * kSecond) << FormatIsoUt(event);
        EXPECT_LE(event - Ut(expected), 90 * kSecond) << FormatIsoUt(event);
      }
    }
  }
}

}  // namespace
}  // namespace horavel
