// How much of the Moon's disc is lit, and on which side: the faces draw the
// Moon's phase from it.
#pragma once

#include <optional>

#include "engine/time/kvtime.h"

namespace horavel {

struct KvMoonPhase {
  // The Moon's geocentric ecliptic longitude minus the Sun's, degrees in
  // [0, 360): 0 new Moon, 90 first quarter, 180 full Moon, 270 last quarter.
  double elongation = 0.0;
  // The lit fraction of the disc seen from the Earth's centre, 0 to 1.
  double illuminated = 0.0;

  // From new to full Moon the lit limb faces west, toward the Sun after sunset.
  bool Waxing() const { return elongation < 180.0; }
};

// The phase at the Universal Time ut, from the Sun's series (VSOP87D) and the
// Moon's theory (ELP-2000/82 abridged): the phase angle i from the
// elongation ψ by tan i = R sin ψ / (Δ - R cos ψ) and the lit fraction
// k = (1 + cos i) / 2 (Meeus, Astronomical Algorithms, eq. 48.2 and 48.1;
// mean positions of the date: within 0.001 of k and 0.05° of the
// elongation beside an ephemeris of apparent positions). None while no
// series of the Sun is loaded.
std::optional<KvMoonPhase> MoonPhaseAt(KvTime ut);

}  // namespace horavel
