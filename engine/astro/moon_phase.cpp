/*
 * Gives the Moon's phase at an instant by computing both bodies at Terrestrial Time: the Sun's
 * geocentric vector is the reverse of the Earth's heliocentric one, and the Moon's comes from its
 * theory.
 */
#include "engine/astro/moon_phase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/astro/frames.h"
#include "engine/astro/moon_elp.h"
#include "engine/astro/sun_vsop87.h"

namespace horavel {

std::optional<KvMoonPhase> MoonPhaseAt(KvTime ut) {
  if (!Vsop87Loaded()) return std::nullopt;
  const KvTime tt = ut + ut.DeltaT();
  double sunDistance = 0.0;  // R, astronomical units
  const KvXyz earth = EarthHeliocentric(tt, &sunDistance);
  // The division by R·Δ below takes this vector's length as R, so earth is used as a unit
  // direction.
  const KvXyz sun = Scale(earth, -sunDistance);
  const KvXyz moon = MoonGeocentric(tt);
  const double moonDistance = Length(moon);  // Δ
  constexpr double kDegrees = 180.0 / std::numbers::pi;
  const double longitudes = std::atan2(moon.y, moon.x) - std::atan2(sun.y, sun.x);
  KvMoonPhase phase;
  // Adding 720 keeps fmod's argument positive: -10° becomes 710, then 350.
  phase.elongation = std::fmod(longitudes * kDegrees + 720.0, 360.0);
  // ψ in space (latitudes included), then the phase angle i seen from the Moon.
  const double psi = std::acos(std::clamp(Dot(sun, moon) / (sunDistance * moonDistance), -1.0, 1.0));
  // sin ψ ≥ 0, so atan2 keeps i within [0°, 180°] even when the denominator is negative.
  const double i = std::atan2(sunDistance * std::sin(psi), moonDistance - sunDistance * std::cos(psi));
  // i = 0 gives 1 (full), i = 180° gives 0 (new).
  phase.illuminated = (1.0 + std::cos(i)) / 2.0;
  return phase;
}

}  // namespace horavel
