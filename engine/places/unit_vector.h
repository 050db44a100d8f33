// Unit vectors of points on the sphere given in arc-seconds, as places and
// stars hold them.
#pragma once

#include <array>
#include <cmath>

#include "engine/time/kvangle.h"

namespace horavel {

// (cos lat cos lng, cos lat sin lng, sin lat) for latitude (or declination)
// and longitude (or right ascension) in arc-seconds.
inline std::array<double, 3> UnitVectorOf(double latitude, double longitude) {
  const double lat = latitude * KvAngle::RadiansPerArcsecond;
  const double lng = longitude * KvAngle::RadiansPerArcsecond;
  return {std::cos(lat) * std::cos(lng), std::cos(lat) * std::sin(lng), std::sin(lat)};
}

}  // namespace horavel
