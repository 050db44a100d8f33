#include "engine/astro/moon_elp.h"

#include <cmath>

#include "engine/astro/sun_vsop87.h"

namespace horavel {

namespace {

// Meeus, Astronomical Algorithms (1st ed.), table 45.A: D, M, M', F,
// Σl (0.000001°), Σr (0.001 km).
constexpr MoonTerm kLongitudeDistance[] = {
    {0, 0, 1, 0, 6288774, -20905355},
    {2, 0, -1, 0, 1274027, -3699111},
    {2, 0, 0, 0, 658314, -2955968},
    {0, 0, 2, 0, 213618, -569925},
    {0, 1, 0, 0, -185116, 48888},
    {0, 0, 0, 2, -114332, -3149},
    {2, 0, -2, 0, 58793, 246158},
    {2, -1, -1, 0, 57066, -152138},
    {2, 0, 1, 0, 53322, -170733},
    {2, -1, 0, 0, 45758, -204586},
    {0, 1, -1, 0, -40923, -129620},
    {1, 0, 0, 0, -34720, 108743},
    {0, 1, 1, 0, -30383, 104755},
    {2, 0, 0, -2, 15327, 10321},
    {0, 0, 1, 2, -12528, 0},
    {0, 0, 1, -2, 10980, 79661},
    {4, 0, -1, 0, 10675, -34782},
    {0, 0, 3, 0, 10034, -23210},
    {4, 0, -2, 0, 8548, -21636},
    {2, 1, -1, 0, -7888, 24208},
    {2, 1, 0, 0, -6766, 30824},
    {1, 0, -1, 0, -5163, -8379},
    {1, 1, 0, 0, 4987, -16675},
    {2, -1, 1, 0, 4036, -12831},
    {2, 0, 2, 0, 3994, -10445},
    {4, 0, 0, 0, 3861, -11650},
    {2, 0, -3, 0, 3665, 14403},
    {0, 1, -2, 0, -2689, -7003},
    {2, 0, -1, 2, -2602, 0},
    {2, -1, -2, 0, 2390, 10056},
    {1, 0, 1, 0, -2348, 6322},
    {2, -2, 0, 0, 2236, -9884},
    {0, 1, 2, 0, -2120, 5751},
    {0, 2, 0, 0, -2069, 0},
    {2, -2, -1, 0, 2048, -4950},
    {2, 0, 1, -2, -1773, 4130},
    {2, 0, 0, 2, -1595, 0},
    {4, -1, -1, 0, 1215, -3958},
    {0, 0, 2, 2, -1110, 0},
    {3, 0, -1, 0, -892, 3258},
    {2, 1, 1, 0, -810, 2616},
    {4, -1, -2, 0, 759, -1897},
    {0, 2, -1, 0, -713, -2117},
    {2, 2, -1, 0, -700, 2354},
    {2, 1, -2, 0, 691, 0},
    {2, -1, 0, -2, 596, 0},
    {4, 0, 1, 0, 549, -1423},
    {0, 0, 4, 0, 537, -1117},
    {4, -1, 0, 0, 520, -1571},
    {1, 0, -2, 0, -487, -1739},
    {2, 1, 0, -2, -399, 0},
    {0, 0, 2, -2, -381, -4421},
    {1, 1, 1, 0, 351, 0},
    {3, 0, -2, 0, -340, 0},
    {4, 0, -3, 0, 330, 0},
    {2, -1, 2, 0, 327, 0},
    {0, 2, 1, 0, -323, 1165},
    {1, 1, -1, 0, 299, 0},
    {2, 0, 3, 0, 294, 0},
    {2, 0, -1, -2, 0, 8752},
};

// Table 45.B: D, M, M', F, Σb (0.000001°).
constexpr MoonTerm kLatitude[] = {
    {0, 0, 0, 1, 5128122, 0}, {0, 0, 1, 1, 280602, 0},  {0, 0, 1, -1, 277693, 0}, {2, 0, 0, -1, 173237, 0},
    {2, 0, -1, 1, 55413, 0},  {2, 0, -1, -1, 46271, 0}, {2, 0, 0, 1, 32573, 0},   {0, 0, 2, 1, 17198, 0},
    {2, 0, 1, -1, 9266, 0},   {0, 0, 2, -1, 8822, 0},   {2, -1, 0, -1, 8216, 0},  {2, 0, -2, -1, 4324, 0},
    {2, 0, 1, 1, 4200, 0},    {2, 1, 0, -1, -3359, 0},  {2, -1, -1, 1, 2463, 0},  {2, -1, 0, 1, 2211, 0},
    {2, -1, -1, -1, 2065, 0}, {0, 1, -1, -1, -1870, 0}, {4, 0, -1, -1, 1828, 0},  {0, 1, 0, 1, -1794, 0},
    {0, 0, 0, 3, -1749, 0},   {0, 1, -1, 1, -1565, 0},  {1, 0, 0, 1, -1491, 0},   {0, 1, 1, 1, -1475, 0},
    {0, 1, 1, -1, -1410, 0},  {0, 1, 0, -1, -1344, 0},  {1, 0, 0, -1, -1335, 0},  {0, 0, 3, 1, 1107, 0},
    {4, 0, 0, -1, 1021, 0},   {4, 0, -1, 1, 833, 0},    {0, 0, 1, -3, 777, 0},    {4, 0, -2, 1, 671, 0},
    {2, 0, 0, -3, 607, 0},    {2, 0, 2, -1, 596, 0},    {2, -1, 1, -1, 491, 0},   {2, 0, -2, 1, -451, 0},
    {0, 0, 3, -1, 439, 0},    {2, 0, 2, 1, 422, 0},     {2, 0, -3, -1, 421, 0},   {2, 1, -1, 1, -366, 0},
    {2, 1, 0, 1, -351, 0},    {4, 0, 0, 1, 331, 0},     {2, -1, 1, 1, 315, 0},    {2, -2, 0, -1, 302, 0},
    {0, 0, 1, 3, -283, 0},    {2, 1, 1, -1, -229, 0},   {1, 1, 0, -1, 223, 0},    {1, 1, 0, 1, 223, 0},
    {0, 1, -2, -1, -220, 0},  {2, 1, -1, -1, -220, 0},  {1, 0, 1, 1, -185, 0},    {2, -1, -2, -1, 181, 0},
    {0, 1, 2, 1, -177, 0},    {4, 0, -2, -1, 176, 0},   {4, -1, -1, -1, 166, 0},  {1, 0, 1, -1, -164, 0},
    {4, 0, 1, -1, 132, 0},    {1, 0, -1, -1, -119, 0},  {4, -1, 0, -1, 115, 0},   {2, -2, 0, 1, 107, 0},
};

constexpr double kMetresToAu = 6.684587153547039e-12;
// Mean synodic month, 29.530588853 days, in KvTime units.
constexpr double kSynodicMonth = 38271643.153488;
// The phase search settles in at most 9 passes; more means it cannot.
constexpr int kMaxPasses = 20;

// e^{ik·x} for k = -4..4, formed by products from one sine and cosine.
struct Multiples {
  double cos[9], sin[9];
  explicit Multiples(double radians) {
    cos[4] = 1.0, sin[4] = 0.0;
    const double c = std::cos(radians), s = std::sin(radians);
    for (int k = 1; k <= 4; ++k) {
      cos[4 + k] = cos[3 + k] * c - sin[3 + k] * s;
      sin[4 + k] = sin[3 + k] * c + cos[3 + k] * s;
      cos[4 - k] = cos[4 + k];
      sin[4 - k] = -sin[4 + k];
    }
  }
};

// An element in degrees, reduced to radians in [0, 2π).
double ElementRadians(double degrees) {
  const double reduced = std::fmod(degrees, 360.0);
  return (reduced < 0.0 ? reduced + 360.0 : reduced) * KvAngle::RadiansPerDegree;
}

}  // namespace

std::span<const MoonTerm> MoonLongitudeDistanceTerms() {
  return kLongitudeDistance;
}
std::span<const MoonTerm> MoonLatitudeTerms() {
  return kLatitude;
}

// Meeus, Astronomical Algorithms (1st ed.), chapter 45, with its mean elements
// (the T⁴ terms included), the additive terms A1, A2, A3 and the eccentricity
// factor E. The arguments' sines and cosines are products of the multiples of
// the four elements, which is exact to rounding and spares 120 evaluations.
KvXyz MoonGeocentric(KvTime t) {
  const double T = t.JulianCenturies();
  const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
  const double lp =
      ElementRadians(218.3164591 + 481267.88134236 * T - 0.0013268 * T2 + T3 / 538841.0 - T4 / 65194000.0);
  const double d =
      ElementRadians(297.8502042 + 445267.1115168 * T - 0.0016300 * T2 + T3 / 545868.0 - T4 / 113065000.0);
  const double m = ElementRadians(357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + T3 / 24490000.0);
  const double mp =
      ElementRadians(134.9634114 + 477198.8676313 * T + 0.0089970 * T2 + T3 / 69699.0 - T4 / 14712000.0);
  const double f =
      ElementRadians(93.2720993 + 483202.0175273 * T - 0.0034029 * T2 - T3 / 3526000.0 + T4 / 863310000.0);
  const double a1 = (119.75 + 131.849 * T) * KvAngle::RadiansPerDegree;
  const double a2 = (53.09 + 479264.290 * T) * KvAngle::RadiansPerDegree;
  const double a3 = (313.45 + 481266.484 * T) * KvAngle::RadiansPerDegree;
  const double e = 1.0 - 0.002516 * T - 0.0000074 * T2;
  const double eFactor[3] = {1.0, e, e * e};

  const Multiples md(d), mm(m), mmp(mp), mf(f);
  // cos and sin of d·D + m·M + m'·M' + f·F.
  const auto argument = [&](const MoonTerm& term, double& c, double& s) {
    double ac = md.cos[4 + term.d], as = md.sin[4 + term.d];
    const auto add = [&](const Multiples& x, int k) {
      const double bc = x.cos[4 + k], bs = x.sin[4 + k];
      const double nc = ac * bc - as * bs;
      as = as * bc + ac * bs;
      ac = nc;
    };
    add(mm, term.m);
    add(mmp, term.mp);
    add(mf, term.f);
    c = ac, s = as;
  };

  double sl = 0.0, sr = 0.0, sb = 0.0;
  for (const MoonTerm& term : kLongitudeDistance) {
    double c, s;
    argument(term, c, s);
    const double factor = eFactor[std::abs(term.m)];
    sl += term.sine * factor * s;
    sr += term.cosine * factor * c;
  }
  for (const MoonTerm& term : kLatitude) {
    double c, s;
    argument(term, c, s);
    sb += term.sine * eFactor[std::abs(term.m)] * s;
  }
  sl += 3958.0 * std::sin(a1) + 1962.0 * std::sin(lp - f) + 318.0 * std::sin(a2);
  sb += -2235.0 * std::sin(lp) + 382.0 * std::sin(a3) + 175.0 * std::sin(a1 - f) + 175.0 * std::sin(a1 + f) +
        127.0 * std::sin(lp - mp) - 115.0 * std::sin(lp + mp);

  const double lambda = lp + sl * 1e-6 * KvAngle::RadiansPerDegree;
  const double beta = sb * 1e-6 * KvAngle::RadiansPerDegree;
  const double distance = (385000560.0 + sr) * kMetresToAu;
  return Scale({std::cos(beta) * std::cos(lambda), std::cos(beta) * std::sin(lambda), std::sin(beta)},
               distance);
}

// The latitude has the sign of the ecliptic z of the position at TT.
bool MoonSouthOfEcliptic(KvTime ut) {
  return MoonGeocentric(ut + ut.DeltaT()).z < 0;
}

// 2.3963" at one astronomical unit: the Moon's radius 1737.4 km seen from
// 1 AU (Meeus, chapter 55, k = 0.272481 Earth radii).
KvAngle KvMoon::SemiDiameter(double distanceAu) const {
  return KvAngle::FromArcseconds(2.3963 / distanceAu);
}

namespace {

// The Moon's geocentric position at t in the true equatorial frame of the
// epoch, in astronomical units.
KvXyz MoonEquatorial(const KvEpoch& epoch, KvTime t) {
  const KvXyz v = MoonGeocentric(t);
  const double distance = Length(v);
  KvXyz u = Scale(v, 1.0 / distance);
  RotateZ(u, epoch.NutLng);
  return Scale(EclipticToEquatorial(u, epoch.TrueObl), distance);
}

}  // namespace

KvXyz KvMoon::ApparentDirection(const KvEpoch& epoch, const KvObserver& observer, double& distanceAu) const {
  const KvXyz w = MoonEquatorial(epoch, observer.Time) - observer.Pos;
  distanceAu = Length(w);
  const double lightTime = distanceAu * astro::kLightTimeUnitsPerAu;
  return Normalize(MoonEquatorial(epoch, observer.Time - lightTime) - observer.Pos);
}

// Neither longitude carries the nutation (it cancels in the difference); the
// Sun's carries the aberration 20.49552" / R, the Moon's no light time.
bool KvMoon::FindPhase(const KvAngle& target, int direction, KvTime& t) const {
  if (!Vsop87Loaded()) return false;
  KvTime at = t;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    double r = 0.0;
    const KvXyz e = EarthHeliocentric(at, &r);
    const KvAngle sun =
        KvAngle::Difference(KvAngle::FromXY(-e.y, -e.x), KvAngle::FromArcseconds(20.49552 / r));
    const KvXyz moon = MoonGeocentric(at);
    const KvAngle x = KvAngle::Difference(KvAngle::Difference(KvAngle::FromXY(moon.y, moon.x), sun), target);
    if (pass == 0 && direction != 0) {
      at -= x.ToArcseconds() / KvAngle::ArcsecondsPerTurn * kSynodicMonth;
      if (direction == 1) at += kSynodicMonth;
    } else {
      at -= x.ToSignedArcseconds() / KvAngle::ArcsecondsPerTurn * kSynodicMonth;
    }
    if (std::fabs(x.ToSignedArcseconds()) <= 1.0) {
      t = at;
      return true;
    }
  }
  return false;
}

}  // namespace horavel
