// KvxyzObj: the base of the solar-system bodies that the rise, transit and
// set searches serve.
#pragma once

#include <string>

#include "engine/astro/epoch.h"

namespace horavel {

class KvxyzObj {
 public:
  explicit KvxyzObj(std::string name) : BodyName(std::move(name)) {}
  virtual ~KvxyzObj() = default;

  // Visual magnitude (informative only).
  virtual long double Magnitude() const = 0;
  // Apparent semi-diameter at the distance in astronomical units.
  virtual KvAngle SemiDiameter(double distanceAu) const = 0;
  // The apparent topocentric direction in the true equatorial frame of the
  // date (a unit vector); distanceAu receives the topocentric distance. The
  // epoch is for the observer's instant or one taken earlier the same day.
  virtual KvXyz ApparentDirection(const KvEpoch& epoch, const KvObserver& observer,
                                  double& distanceAu) const = 0;

  std::string BodyName;
};

}  // namespace horavel
