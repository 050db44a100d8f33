// The zone a location gets from its longitude alone, checked against the
// offsets the tz database's own Etc zones give.
#include "engine/zoneinfo/longitude_zone.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/time/iso8601.h"
#include "engine/zoneinfo/resolve.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "zoneinfo_test_data.h"

namespace horavel {
namespace {

constexpr double kDegree = 3600.0;

TEST(LongitudeZone, HalfwayLongitudesGoEast) {
  struct Case {
    double longitude;  // arc-seconds
    const char* zone;
  } cases[] = {
      {7.5 * kDegree, "Etc/GMT-1"},       // 7° 30' E: exactly halfway, hour 1
      {7.5 * kDegree - 1, "Etc/GMT"},     // 7° 29' 59" E
      {-7.5 * kDegree, "Etc/GMT"},        // 7° 30' W: halfway, hour 0
      {-7.5 * kDegree - 1, "Etc/GMT+1"},  // 7° 30' 1" W
      {-180 * kDegree, "Etc/GMT+12"},     // the western edge of the dialog's range
      {180 * kDegree - 1, "Etc/GMT-12"},
      {75 * kDegree, "Etc/GMT-5"},  // five hours east: five hours ahead of UT
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longitude);
    EXPECT_EQ(EtcZoneForLongitude(c.longitude), c.zone);
  }
}

TEST(LongitudeZone, EveryNameIsAnEtcZoneWithinHalfAnHourOfLocalMeanTime) {
  const auto folder = testing_data::ReleaseFolder();
  if (folder.empty()) GTEST_SKIP() << "no tz release: neither shared data nor /usr/share/zoneinfo/tzdata.zi";
  ASSERT_GT(ReadZoneinfo(folder), 0);
  const KvTime ut = ParseIsoTime("2024-01-01T00:00:00Z")->time;
  for (double longitude = -180 * kDegree; longitude < 180 * kDegree; longitude += 0.25 * kDegree) {
    const std::string zone = EtcZoneForLongitude(longitude);
    SCOPED_TRACE(zone + " at " + std::to_string(longitude / kDegree) + " degrees");
    KvZoneTime t;
    ASSERT_TRUE(ResolveZoneTime(t, zone, ut, longitude));
    // The zone's offset in degrees of the Earth's turn against the longitude.
    const double offsetDegrees = t.Offset() / KvTime::UnitsPerHour * 15.0;
    EXPECT_LE(std::fabs(offsetDegrees - longitude / kDegree), 7.5);
  }
  ClearZoneinfo();
}

}  // namespace
}  // namespace horavel
