// Unit vectors of points on the sphere given in arc-seconds, as places and
// stars hold them.
#pragma once

#include <array>
#include <cmath>
#include <numbers>

namespace horavel {

constexpr double kRadiansPerArcsecond = std::numbers::pi / 648000.0;

// (cos lat cos lng, cos lat sin lng, sin lat) for latitude (or declination)
// and longitude (or right ascension) in arc-seconds.
inline std::array<double, 3> UnitVectorOf(double latitude, double longitude) {
  const double lat = latitude * kRadiansPerArcsecond;
  const double lng = longitude * kRadiansPerArcsecond;
  return {std::cos(lat) * std::cos(lng), std::cos(lat) * std::sin(lng), std::sin(lat)};
}

}  // namespace horavel
