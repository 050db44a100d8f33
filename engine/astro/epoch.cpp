/*
 * Fills the per-instant epoch (ΔT, nutation, mean and true obliquity) and then the per-place
 * observer. SetObserver reads the epoch's ΔT, Δψ and true obliquity instead of recomputing them,
 * so SetEpoch must run first.
 */
#include "engine/astro/epoch.h"

#include <cmath>

#include "engine/astro/nutation.h"

namespace horavel {

KvXyz ObserverPosition(const KvAngle& lat, const KvAngle& last, double heightMetres) {
  // Meeus eq. 11.1 and the lines after it: u is the reduced latitude.
  constexpr double ratio = astro::kEarthPolarRatio;
  const KvAngle u = KvAngle::FromXY(ratio * lat.Sin, lat.Cos);
  // h is the height in Earth equatorial radii, so the vector below is scaled once by that radius
  // in AU; at height 0, as SetObserver passes, the point lies on the ellipsoid's surface.
  const double h = heightMetres / astro::kEarthRadiusMetres;
  const double rhoSin = ratio * u.Sin + h * lat.Sin;
  const double rhoCos = u.Cos + h * lat.Cos;
  return Scale({rhoCos * last.Cos, rhoCos * last.Sin, rhoSin}, astro::kEarthRadiusAu);
}

void SetEpoch(KvEpoch& epoch, KvTime t) {
  epoch.Time = t;
  epoch.DeltaT = t.DeltaT();
  Nutation(t, epoch.NutLng, epoch.NutObl);
  epoch.MeanObl = MeanObliquity(t);
  epoch.TrueObl = KvAngle::Sum(epoch.MeanObl, epoch.NutObl);
}

void SetObserver(KvObserver& observer, const KvEpoch& epoch, KvTime t, const KvAngle& lat,
                 const KvAngle& lng) {
  observer.Time = t;
  observer.Ut = t - epoch.DeltaT;
  observer.Gmst = MeanSiderealTime(observer.Ut);
  // GMST plus the equation of the equinoxes Δψ cos ε.
  observer.Gast = SiderealTime(observer.Ut, epoch.NutLng, epoch.TrueObl.Cos);
  observer.Lat = lat;
  observer.Lng = lng;
  observer.Lmt = observer.Ut + lng.ToSignedArcseconds();
  observer.Lmst = KvAngle::Sum(observer.Gmst, lng);
  observer.Last = KvAngle::Sum(observer.Gast, lng);
  // Using apparent sidereal time puts Pos on the true equator of date, the frame of the body
  // positions it is subtracted from.
  observer.Pos = ObserverPosition(lat, observer.Last, 0.0);
}

}  // namespace horavel
