#include "engine/astro/riseset.h"

#include <cmath>

namespace horavel {

namespace {

// One turn of hour angle in KvTime units of mean solar time (one sidereal day
// is 1/1.00273790935 of a solar day).
constexpr double kUnitsPerHourAngleTurn = 1299548.3305176;
// Searches settle when a pass moves t by less than one second.
constexpr double kTolerance = 15.0;
// Transits settle in at most 5 passes; rising and setting, with the undamped
// hour-angle step, in 2 to 8 (29 seen on grazing Moon events at 69°).
constexpr int kMaxTransitPasses = 20;
constexpr int kMaxRiseSetPasses = 40;
// The golden-section search locates the lowest altitude to within a minute:
// the altitude then lies within 0.5" of its minimum (its curvature is at most
// that of the Earth's rotation), far less than the 20" by which a grazing
// Moon's altitude is known.
constexpr double kMinimumTolerance = KvTime::UnitsPerMinute;
// A rising or setting lies at most half a transit period (12 h 25 min for the
// Moon) from its transit; a result beyond 13 h belongs to another transit.
constexpr double kMaxEventDistance = 13.0 * KvTime::UnitsPerHour;

// The body's direction and aimed altitude at the instant t.
struct Sample {
  KvObserver observer;
  KvXyz v;
  KvAngle h;
};

Sample Observe(const KvxyzObj& body, const KvEpoch& epoch, const KvAngle& lat, const KvAngle& lng,
               const KvAngle& altitude, bool withSemiDiameter, KvTime t) {
  Sample s;
  SetObserver(s.observer, epoch, t, lat, lng);
  double distance = 0.0;
  s.v = body.ApparentDirection(epoch, s.observer, distance);
  s.h = AimedAltitude(body, altitude, withSemiDiameter, distance);
  return s;
}

// Moves t to the upper transit nearest (direction 0), after (1) or before (-1)
// the sample's instant; returns whether the body then reaches the altitude h,
// i.e. |δ - φ| <= 90° - h.
bool TransitStep(const Sample& s, int direction, KvTime& t) {
  const KvAngle hourAngle = KvAngle::Difference(s.observer.Last, RightAscension(s.v));
  double x = -hourAngle.ToSignedArcseconds() / KvAngle::ArcsecondsPerTurn;
  if (direction == 1 && x <= 0.0)
    x += 1.0;
  else if (direction == -1 && x >= 0.0)
    x -= 1.0;
  t += x * kUnitsPerHourAngleTurn;
  const KvAngle zenithDistance(s.h.Sin, s.h.Cos);  // 90° - h
  return Declination(s.v).IsWithin(s.observer.Lat, zenithDistance);
}

// Moves t by side × the hour angle H0 at which the body stands at altitude h:
// cos H0 = (sin h - sin φ sin δ) / (cos φ cos δ) (Meeus, Astronomical
// Algorithms, eq. 15.1). False when there is none.
bool HourAngleStep(const Sample& s, int side, KvTime& t) {
  const KvAngle dec = Declination(s.v);
  const KvAngle& lat = s.observer.Lat;
  const double denominator = lat.Cos * dec.Cos;
  if (denominator == 0.0) return false;
  const double c = (s.h.Sin - lat.Sin * dec.Sin) / denominator;
  if (!(c >= -1.0 && c <= 1.0)) return false;
  const double h0 = KvAngle::FromCosine(c).ToSignedArcseconds();
  t += side * (h0 / KvAngle::ArcsecondsPerTurn) * kUnitsPerHourAngleTurn;
  return true;
}

// The body's altitude above the aimed altitude at t, in arc-seconds.
double AltitudeAbove(const KvxyzObj& body, const KvEpoch& epoch, const KvAngle& lat, const KvAngle& lng,
                     const KvAngle& altitude, bool withSemiDiameter, KvTime t) {
  const Sample s = Observe(body, epoch, lat, lng, altitude, withSemiDiameter, t);
  const KvXyz horizontal = HourAngleToHorizontal(EquatorialToHourAngle(s.v, s.observer.Last), lat);
  return KvAngle::FromSine(horizontal.z).ToSignedArcseconds() - s.h.ToSignedArcseconds();
}

// The fall-back search between the transit start and the neighbouring transit
// on the side searched. The altitude has one minimum there: a golden-section
// search finds it, and when it lies below the aimed altitude a bisection
// between the transit and the minimum finds the crossing. t receives the
// probe just beyond the crossing (below the altitude), within one second.
bool BisectRiseSet(const KvxyzObj& body, const KvEpoch& epoch, const KvAngle& lat, const KvAngle& lng,
                   const KvAngle& altitude, bool withSemiDiameter, int side, KvTime start, KvTime& t) {
  const auto above = [&](KvTime at) {
    return AltitudeAbove(body, epoch, lat, lng, altitude, withSemiDiameter, at);
  };
  KvTime neighbour = start + side * KvTime::UnitsPerHour;
  FindTransit(body, epoch, lat, lng, altitude, withSemiDiameter, side, neighbour);

  // Golden-section search for the lowest altitude between the two transits.
  constexpr double kInverseGolden = 0.6180339887498949;
  double a = start.Value, b = neighbour.Value;
  double c = b - kInverseGolden * (b - a), d = a + kInverseGolden * (b - a);
  double fc = above(KvTime(c)), fd = above(KvTime(d));
  while (std::fabs(b - a) > kMinimumTolerance) {
    if (fc < fd) {
      b = d, d = c, fd = fc;
      c = b - kInverseGolden * (b - a);
      fc = above(KvTime(c));
    } else {
      a = c, c = d, fc = fd;
      d = a + kInverseGolden * (b - a);
      fd = above(KvTime(d));
    }
    if (fc < 0.0 || fd < 0.0) break;  // below the altitude: enough to bracket
  }
  KvTime below(fc < fd ? c : d);
  if (std::fmin(fc, fd) >= 0.0) return false;

  // Bisection between the transit (above) and the low point (below).
  KvTime up = start;
  while (std::fabs(below - up) >= kTolerance) {
    const KvTime mid = up + (below - up) / 2.0;
    if (above(mid) < 0.0)
      below = mid;
    else
      up = mid;
  }
  t = below;
  return true;
}

}  // namespace

const KvAngle& StandardAltitude() {
  static const KvAngle instance = KvAngle::FromArcseconds(-2040.0);
  return instance;
}

KvAngle AimedAltitude(const KvxyzObj& body, const KvAngle& altitude, bool withSemiDiameter,
                      double distanceAu) {
  return withSemiDiameter ? KvAngle::Difference(altitude, body.SemiDiameter(distanceAu)) : altitude;
}

bool FindTransit(const KvxyzObj& body, const KvEpoch& epoch, const KvAngle& lat, const KvAngle& lng,
                 const KvAngle& altitude, bool withSemiDiameter, int direction, KvTime& t) {
  for (int pass = 0; pass < kMaxTransitPasses; ++pass) {
    const KvTime prev = t;
    const Sample s = Observe(body, epoch, lat, lng, altitude, withSemiDiameter, t);
    const bool up = TransitStep(s, pass == 0 ? direction : 0, t);
    if (std::fabs(t - prev) < kTolerance) return up;
  }
  return false;
}

// The hour-angle iteration is undamped: each pass moves t to the transit
// nearest it plus or minus the hour angle at the aimed altitude, both taken
// from the body's position at t. Where it fails (the body no longer reaches
// the altitude at that transit, or the hour-angle equation has no solution,
// as for a grazing Moon at high latitudes), where it does not settle, or where
// it lands on the wrong side of the transit, the bisection decides.
bool FindRiseSet(const KvxyzObj& body, const KvEpoch& epoch, const KvAngle& lat, const KvAngle& lng,
                 const KvAngle& altitude, bool withSemiDiameter, int side, KvTime& t) {
  const KvTime start = t;
  KvTime estimate = t;
  for (int pass = 0; pass < kMaxRiseSetPasses; ++pass) {
    const KvTime prev = estimate;
    const Sample s = Observe(body, epoch, lat, lng, altitude, withSemiDiameter, estimate);
    if (!TransitStep(s, 0, estimate) || !HourAngleStep(s, side, estimate)) break;
    if (std::fabs(estimate - prev) < kTolerance) {
      const double distance = side * (estimate - start);
      if (distance <= 0.0 || distance > kMaxEventDistance) break;
      t = estimate;
      return true;
    }
  }
  return BisectRiseSet(body, epoch, lat, lng, altitude, withSemiDiameter, side, start, t);
}

}  // namespace horavel
