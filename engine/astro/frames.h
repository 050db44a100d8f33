// Rectangular vectors and the rotations between the ecliptic, equatorial,
// hour-angle and horizontal frames, with the physical constants of the sky
// computations.
#pragma once

#include "engine/time/kvangle.h"

namespace horavel {

// A rectangular vector; distances in astronomical units, directions as unit
// vectors.
struct KvXyz {
  double x = 0.0, y = 0.0, z = 0.0;
};

namespace astro {
// Light time for one astronomical unit, in days (IAU 1976: 499.004782 s).
constexpr double kLightTimeDaysPerAu = 0.005775518304412127;
constexpr double kLightTimeUnitsPerAu = kLightTimeDaysPerAu * KvTime::UnitsPerDay;
// Earth's equatorial radius 6378140 m in astronomical units of 149597870000 m.
constexpr double kEarthRadiusAu = 4.263523270752451e-05;
constexpr double kEarthRadiusMetres = 6378140.0;
// Polar to equatorial radius b/a of the IAU 1976 ellipsoid.
constexpr double kEarthPolarRatio = 0.99664719;
}  // namespace astro

KvXyz Scale(const KvXyz& v, double s);
double Dot(const KvXyz& a, const KvXyz& b);
double Length(const KvXyz& v);
// v / |v|; throws KveISPOLAR for the zero vector.
KvXyz Normalize(const KvXyz& v);
KvXyz operator-(const KvXyz& a, const KvXyz& b);

// Rotates the x and y components of v in place by a (counter-clockwise).
void RotateZ(KvXyz& v, const KvAngle& a);
// Ecliptic to equatorial by the obliquity.
KvXyz EclipticToEquatorial(const KvXyz& v, const KvAngle& obliquity);
// Equatorial to (cos δ cos H, cos δ sin H, sin δ) with the hour angle
// H = θ - α positive to the west, θ the local sidereal time.
KvXyz EquatorialToHourAngle(const KvXyz& v, const KvAngle& siderealTime);
// Hour-angle frame to horizontal: x north, y east, z to the zenith; z is the
// sine of the altitude and the azimuth (from north through east) is the
// direction (y, x).
KvXyz HourAngleToHorizontal(const KvXyz& v, const KvAngle& latitude);

// Right ascension (longitude) of a unit equatorial (ecliptic) vector, and its
// declination (latitude).
KvAngle RightAscension(const KvXyz& v);
KvAngle Declination(const KvXyz& v);

}  // namespace horavel
