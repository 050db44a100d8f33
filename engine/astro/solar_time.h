// Solar time at an observer: local apparent (sundial) time and the equation
// of time, from the Sun's transit of the day.
#pragma once

#include "engine/astro/epoch.h"

namespace horavel {

// Local apparent time at the observer's instant: local mean noon of the local
// mean date of the Sun's transit (sunTransitUt, Universal Time) plus the Sun's
// hour angle, taken in (-24 h, 0] before the transit and in [0, 24 h) after
// it, so that it passes 12:00 at the transit; truncated to a whole second.
// Needs the Sun's series. The equation of time is the result minus the
// observer's Lmt.
KvTime LocalApparentTime(const KvEpoch& epoch, const KvObserver& observer, KvTime sunTransitUt);

// The Sun's upper transit (Universal Time) nearest local mean noon of the
// observer's local mean date, searched from that noon with the epoch of the
// day. Needs the Sun's series.
KvTime SunTransitNearMeanNoon(const KvEpoch& epoch, const KvObserver& observer);

}  // namespace horavel
