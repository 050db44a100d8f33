#include "engine/astro/solar_time.h"

#include <cmath>

#include "engine/astro/sun_vsop87.h"

namespace horavel {

KvTime LocalApparentTime(const KvEpoch& epoch, const KvObserver& observer, KvTime sunTransitUt) {
  double distance = 0.0;
  const KvXyz v = EquatorialToHourAngle(KvSun().ApparentDirection(epoch, observer, distance), observer.Last);
  const double hourAngle = sunTransitUt < observer.Ut ? KvAngle::FromXY(v.y, v.x).ToArcseconds()
                                                      : -KvAngle::FromXY(-v.y, v.x).ToArcseconds();
  const double transitLmt = sunTransitUt.Value + observer.Lng.ToSignedArcseconds();
  const double meanNoon = KvTime::UnitsPerDay * std::floor(transitLmt / KvTime::UnitsPerDay) + 648000.0;
  const double apparent = meanNoon + hourAngle;
  return KvTime(KvTime::UnitsPerSecond * std::floor(apparent / KvTime::UnitsPerSecond));
}

}  // namespace horavel
