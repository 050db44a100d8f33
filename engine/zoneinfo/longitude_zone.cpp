/*
 * Maps a longitude in arc-seconds to the Etc/GMT zone name of its nearest whole hour, with the tz
 * database's inverted sign.
 */
#include "engine/zoneinfo/longitude_zone.h"

#include <cmath>

#include "engine/time/kvangle.h"

namespace horavel {

std::string EtcZoneForLongitude(double longitudeArcsec) {
  const int hour = static_cast<int>(std::floor(longitudeArcsec / KvAngle::ArcsecondsPerHour + 0.5));
  if (hour < 0) return "Etc/GMT+" + std::to_string(-hour);
  if (hour > 0) return "Etc/GMT-" + std::to_string(hour);
  return "Etc/GMT";
}

}  // namespace horavel
