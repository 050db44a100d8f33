// The time scales and the sidereal and solar times of one instant at one
// place, as the Explore window's tables and `horavel-cli astro` show them.
#pragma once

#include <optional>

#include "engine/astro/epoch.h"
#include "engine/time/kvangle.h"
#include "engine/time/kvtime.h"

namespace horavel {

struct KvSkyQuantities {
  KvTime Ut;               // the instant, Universal Time
  double DeltaT = 0.0;     // TT - UT, KvTime units
  KvTime Tt;               // Terrestrial Time: Ut + DeltaT
  double JulianDay = 0.0;  // of Ut, in days
  KvAngle Gmst, Gast;      // Greenwich mean and apparent sidereal time
  KvAngle Lmst, Last;      // local mean and apparent sidereal time
  KvTime Lmt;              // local mean time: Ut + the longitude as time
  // Local apparent (sundial) time and the equation of time (apparent minus
  // mean, KvTime units); none without the Sun's series.
  std::optional<KvTime> ApparentTime;
  std::optional<double> EquationOfTime;
  // The epoch (taken at Ut) and the observer (at Tt) the quantities come
  // from, for observing bodies at the same instant.
  KvEpoch Epoch;
  KvObserver Observer;
};

// The quantities at the instant ut (Universal Time) at the place (latitude,
// longitude east positive). The apparent time is taken from the Sun's transit
// sunTransitUt (Universal Time) when given, otherwise from the transit nearest
// local mean noon of the local mean date (SunTransitNearMeanNoon).
KvSkyQuantities SkyQuantities(KvTime ut, const KvAngle& lat, const KvAngle& lng,
                              std::optional<KvTime> sunTransitUt = std::nullopt);

}  // namespace horavel
