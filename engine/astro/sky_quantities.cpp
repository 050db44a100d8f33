// SkyQuantities: the time scales, sidereal times and solar times of one
// instant at one place.
//
// Units: KvTime units (1/15 s) for instants and spans, arc-seconds inside the
// angles, days for the Julian day; longitude east positive.
//
// Sources, quantity by quantity:
//   ΔT    Espenak & Meeus, "Five Millennium Canon of Solar Eclipses" (NASA
//         TP-2006-214141), the polynomial expressions (KvTime::DeltaT).
//   TT    UT + ΔT.
//   JD    Meeus, Astronomical Algorithms, chapter 7: J2000.0 (2000-01-01
//         12:00) is JD 2451545.0 (KvTime::JulianDay).
//   GMST  Meeus eq. 12.4 (MeanSiderealTime).
//   GAST  GMST + Δψ cos ε, the equation of the equinoxes (Meeus chapter 12),
//         with the nutation of Meeus table 22.A and the obliquity of eq. 22.2.
//   LMST, LAST  the Greenwich times plus the east longitude (Meeus
//         chapter 12, there with longitudes west positive).
//   LMT   UT + the longitude as time (one arc-second is one unit).
//   LAT   local mean noon of the local mean date of the Sun's transit plus
//         the hour angle of the apparent topocentric Sun, truncated to the
//         second (LocalApparentTime).
//   E     the equation of time, LAT - LMT (apparent minus mean solar time, the
//         sign of Meeus chapter 28).
//
// The epoch's nutation is taken at UT rather than TT: over ΔT (about a
// minute today) the nutation moves by far less than a thousandth of an
// arc-second. The observer is taken at TT, so the sidereal times are those of
// TT - ΔT, which is UT to the last bit or two.
#include "engine/astro/sky_quantities.h"

#include "engine/astro/solar_time.h"
#include "engine/astro/sun_vsop87.h"

namespace horavel {

KvSkyQuantities SkyQuantities(KvTime ut, const KvAngle& lat, const KvAngle& lng,
                              std::optional<KvTime> sunTransitUt) {
  KvSkyQuantities q;
  SetEpoch(q.Epoch, ut);
  q.Ut = ut;
  q.DeltaT = q.Epoch.DeltaT;
  q.Tt = ut + q.DeltaT;
  SetObserver(q.Observer, q.Epoch, q.Tt, lat, lng);
  q.JulianDay = ut.JulianDay();
  q.Gmst = q.Observer.Gmst;
  q.Gast = q.Observer.Gast;
  q.Lmst = q.Observer.Lmst;
  q.Last = q.Observer.Last;
  q.Lmt = q.Observer.Lmt;
  if (Vsop87Loaded()) {
    const KvTime transit = sunTransitUt ? *sunTransitUt : SunTransitNearMeanNoon(q.Epoch, q.Observer);
    q.ApparentTime = LocalApparentTime(q.Epoch, q.Observer, transit);
    q.EquationOfTime = *q.ApparentTime - q.Lmt;
  }
  return q;
}

}  // namespace horavel
