/*
 * Derives sundial time from the Sun's hour angle and the day's transit. SunTransitNearMeanNoon
 * supplies a transit when the caller has none, for LocalApparentTime to use.
 */
#include "engine/astro/solar_time.h"

#include "engine/astro/riseset.h"
#include "engine/astro/sun_vsop87.h"

namespace horavel {

KvTime LocalApparentTime(const KvEpoch& epoch, const KvObserver& observer, KvTime sunTransitUt) {
  double distance = 0.0;
  const KvXyz v = EquatorialToHourAngle(KvSun().ApparentDirection(epoch, observer, distance), observer.Last);
  const double hourAngle = sunTransitUt < observer.Ut ? KvAngle::FromXY(v.y, v.x).ToArcseconds()
                                                      : -KvAngle::FromXY(-v.y, v.x).ToArcseconds();
  // One arc-second of east longitude is one KvTime unit, so adding it turns UT into local mean
  // time.
  const KvTime transitLmt = sunTransitUt + observer.Lng.ToSignedArcseconds();
  const KvTime meanNoon = transitLmt.TruncatedTo(KvTime::UnitsPerDay) + KvTime::UnitsPerDay / 2.0;
  return (meanNoon + hourAngle).TruncatedTo(KvTime::UnitsPerSecond);
}

KvTime SunTransitNearMeanNoon(const KvEpoch& epoch, const KvObserver& observer) {
  const KvTime noon = observer.Lmt.TruncatedTo(KvTime::UnitsPerDay) + KvTime::UnitsPerDay / 2.0;
  // Starts the search from mean noon in TT, because FindTransit works in TT: 15° east (54000
  // units, one hour) makes 12:00 LMT become 11:00 UT.
  KvTime transit = noon - observer.Lng.ToSignedArcseconds() + epoch.DeltaT;
  FindTransit(KvSun(), epoch, observer.Lat, observer.Lng, StandardAltitude(), true, 0, transit);
  return transit - epoch.DeltaT;
}

}  // namespace horavel
