// Upper transit, rising and setting of a body at a place, on topocentric
// apparent directions (so the Moon's parallax is part of its position).
#pragma once

#include "engine/astro/body.h"

namespace horavel {

// -34': the refraction at the horizon, the only refraction applied.
const KvAngle& StandardAltitude();

// The altitude a search aims at: altitude, less the body's semi-diameter at
// the given distance when withSemiDiameter (the upper limb on the horizon).
KvAngle AimedAltitude(const KvxyzObj& body, const KvAngle& altitude, bool withSemiDiameter,
                      double distanceAu);

// Moves t (Terrestrial Time) to the body's upper transit: the nearest for
// direction 0, the first after t for 1, the last before t for -1. Returns true
// when the body's altitude at that transit reaches the aimed altitude (false:
// it stays below it all day, or the iteration did not settle). The epoch is
// one taken for the day of the search.
bool FindTransit(const KvxyzObj& body, const KvEpoch& epoch, const KvAngle& lat, const KvAngle& lng,
                 const KvAngle& altitude, bool withSemiDiameter, int direction, KvTime& t);

// Precondition: t is a transit at which the body reaches the altitude, as
// FindTransit returned it. Side -1 looks for the rising before it, 1 for the
// setting after it. Returns true with the instant in t (within one second),
// false when the body does not cross the altitude on that side before the
// neighbouring transit.
bool FindRiseSet(const KvxyzObj& body, const KvEpoch& epoch, const KvAngle& lat, const KvAngle& lng,
                 const KvAngle& altitude, bool withSemiDiameter, int side, KvTime& t);

}  // namespace horavel
