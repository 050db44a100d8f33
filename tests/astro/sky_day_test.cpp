// The clock's sky update: what a change of local date recomputes, the
// instants shared between clocks, the Sun's day in zones far from their
// longitude, and the update without the Sun's series.
#include "engine/astro/sky_day.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/time/iso8601.h"
#include "engine/zoneinfo/resolve.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"
#include "tests/astro/astro_test_support.h"

namespace horavel {
namespace {

constexpr double kDeg = 3600.0;

// A zone with European summer time, and one whose clock runs a day ahead of
// its mean time (as Pacific/Kiritimati since 1995).
constexpr const char* kZones =
    "Rule EU 1981 max - Mar lastSun 1:00u 1:00 S\n"
    "Rule EU 1996 max - Oct lastSun 1:00u 0 -\n"
    "Zone Test/London 0:00 EU GMT/BST\n"
    "Zone Test/Kiritimati 14:00 - +14\n";

class SkyDay : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ClearZoneinfo();
    ReadZoneinfoText(kZones, "sky_day_test");
  }
  static void TearDownTestSuite() { ClearZoneinfo(); }
  void SetUp() override {
    if (!EnsureVsop87()) GTEST_SKIP() << "VSOP87D.ear not found in the shared data beside the repository";
  }

  // The clock's current record at a wall-clock reading.
  static KvZoneTime Now(const char* zone, const char* wall, double lngArcsec) {
    KvZoneTime now;
    EXPECT_TRUE(ResolveLocalTime(now, zone, ParseIsoTime(wall)->time, lngArcsec));
    return now;
  }

  static constexpr double kLat = 51.5 * kDeg, kLng = -0.13 * kDeg;
};

// Marks every record, so that what an update leaves alone shows.
void Mark(KvSkyDay& sky) {
  const auto mark = [](KvZoneTime& rec) { std::strcpy(rec.Abbreviation, "OLD"); };
  for (auto& rec : sky.SeasonRec) mark(rec);
  for (auto& rec : sky.PhaseRec) mark(rec);
  for (auto* rec : {&sky.SunRiseRec, &sky.SunTransitRec, &sky.SunSetRec}) mark(*rec);
  for (int i = 0; i < 2; ++i) {
    for (auto* rec : {&sky.MoonRiseRec[i], &sky.MoonTransitRec[i], &sky.MoonSetRec[i]}) mark(*rec);
  }
}

bool Old(const KvZoneTime& rec) {
  return std::strcmp(rec.Abbreviation, "OLD") == 0;
}

TEST_F(SkyDay, RecomputesOnlyWhatTheNewDateRequires) {
  struct Step {
    const char* wall;
    bool seasons, phases, day;
    const char* what;
  } steps[] = {
      {"2024-06-21T12:00:00", true, true, true, "a new clock computes everything"},
      {"2024-06-21T23:59:59", false, false, false, "the same local date recomputes nothing"},
      {"2024-06-22T00:00:00", false, false, true, "a new day: the day's events"},
      {"2024-07-01T00:00:00", false, true, true, "a new month: also the phases"},
      {"2025-01-01T00:00:00", true, true, true, "a new year: also the seasons"},
  };
  KvSkyDay sky;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Mark(sky);
    UpdateSky(sky, kLat, kLng, "Test/London", Now("Test/London", step.wall, kLng));
    EXPECT_EQ(Old(sky.SeasonRec[0]), !step.seasons);
    EXPECT_EQ(Old(sky.SeasonRec[3]), !step.seasons);
    EXPECT_EQ(Old(sky.PhaseRec[0]), !step.phases);
    EXPECT_EQ(Old(sky.PhaseRec[7]), !step.phases);
    EXPECT_EQ(Old(sky.SunTransitRec), !step.day);
    EXPECT_EQ(Old(sky.SunRiseRec), !step.day);
    EXPECT_EQ(Old(sky.MoonTransitRec[1]), !step.day);
  }
  // The marker year forces everything again.
  Mark(sky);
  sky.SkyYear = kSkyRecomputeAll;
  UpdateSky(sky, kLat, kLng, "Test/London", Now("Test/London", "2025-01-01T08:00:00", kLng));
  EXPECT_FALSE(Old(sky.SeasonRec[0]));
  EXPECT_FALSE(Old(sky.PhaseRec[0]));
  EXPECT_FALSE(Old(sky.SunTransitRec));
  EXPECT_EQ(sky.SkyYear * 10000 + sky.SkyMonth * 100 + sky.SkyDay, 20250101);
}

TEST_F(SkyDay, SeasonsAndPhasesAreTheSameForEveryClock) {
  KvSkyDay london, kiritimati;
  UpdateSky(london, kLat, kLng, "Test/London", Now("Test/London", "2024-03-20T12:00:00", kLng));
  const double lng = -157.4278 * kDeg;
  UpdateSky(kiritimati, 1.87 * kDeg, lng, "Test/Kiritimati",
            Now("Test/Kiritimati", "2024-03-20T12:00:00", lng));
  ClearSkyInstants();
  KvSkyDay fresh;  // searched again, not taken from what was kept
  UpdateSky(fresh, kLat, kLng, "Test/London", Now("Test/London", "2024-03-20T12:00:00", kLng));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(london.SeasonRec[i].Ut, kiritimati.SeasonRec[i].Ut);
    EXPECT_EQ(london.SeasonRec[i].Ut, fresh.SeasonRec[i].Ut);
    EXPECT_EQ(london.SeasonRec[i].Ut.Value, 900.0 * std::floor(london.SeasonRec[i].Ut.Value / 900.0));
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(london.PhaseRec[i].Ut, kiritimati.PhaseRec[i].Ut);
    EXPECT_EQ(london.PhaseRec[i].Ut, fresh.PhaseRec[i].Ut);
  }
  // python3-ephem: the March equinox of 2024 is at 03:06:22 UT; the last quarter before 1 March
  // 2024 is on 2 February, and the new Moon after it at 22:59:08 UT on 9 February (ours truncated
  // to the minute).
  EXPECT_EQ(FormatIsoUt(london.SeasonRec[0].Ut), "2024-03-20T03:06:00Z");
  EXPECT_EQ(FormatIsoUt(london.PhaseRec[0].Ut), "2024-02-09T22:59:00Z");
  EXPECT_STREQ(kiritimati.SeasonRec[0].Abbreviation, "+14");
}

TEST_F(SkyDay, SunOfTheLocalDate) {
  struct Case {
    const char* zone;
    double lat, lng;
    const char* wall;
    const char* what;
  } cases[] = {
      {"Test/London", 51.5, -0.13, "2024-06-21T09:00:00", "summer time: noon is an hour after mean noon"},
      {"Test/London", 51.5, -0.13, "2024-03-31T12:00:00", "the day the clocks go forward"},
      {"Test/London", 51.5, -0.13, "2024-10-27T12:00:00", "the day the clocks go back"},
      {"Test/Kiritimati", 1.87, -157.4278, "2024-03-20T12:00:00", "a clock a day ahead of its mean time"},
      {"Test/Kiritimati", 1.87, -157.4278, "2024-03-20T00:30:00", "just after its midnight"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KvSkyDay sky;
    const KvZoneTime now = Now(c.zone, c.wall, c.lng * kDeg);
    UpdateSky(sky, c.lat * kDeg, c.lng * kDeg, c.zone, now);
    ASSERT_TRUE(sky.SunUp && sky.SunRiseFound && sky.SunSetFound);
    for (const KvZoneTime* rec : {&sky.SunRiseRec, &sky.SunTransitRec, &sky.SunSetRec}) {
      EXPECT_EQ(FormatIsoDate(rec->Wall), FormatIsoDate(now.Wall));
    }
    // Apparent noon lies within the equation of time (16.5 min) of mean noon.
    const double meanNoon = 648000.0 - c.lng * kDeg;
    const double transitUt = sky.SunTransitRec.Ut.Value;
    const double dayOf = 1296000.0 * std::floor((transitUt + c.lng * kDeg) / 1296000.0);
    EXPECT_NEAR(transitUt - dayOf, meanNoon, 16.5 * 900.0);
  }
}

TEST_F(SkyDay, WithoutTheSunsSeriesOnlyTheMoon) {
  KvSkyDay sky;
  Mark(sky);
  sky.SunUp = sky.SunRiseFound = sky.SunSetFound = true;
  ClearVsop87();
  UpdateSky(sky, kLat, kLng, "Test/London", Now("Test/London", "2024-06-21T12:00:00", kLng));
  EnsureVsop87();
  EXPECT_FALSE(sky.SunUp || sky.SunRiseFound || sky.SunSetFound);
  EXPECT_TRUE(Old(sky.SeasonRec[0]) && Old(sky.PhaseRec[0]) && Old(sky.SunTransitRec));
  EXPECT_FALSE(Old(sky.MoonTransitRec[0]));
  EXPECT_TRUE(sky.MoonUp[0] || sky.MoonUp[1]);
}

}  // namespace
}  // namespace horavel
