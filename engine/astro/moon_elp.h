// The Moon: the abridged ELP-2000/82 theory as printed by Meeus (Astronomical
// Algorithms, 1st ed., chapter 45), the body KvMoon, and the search for the
// principal phases.
#pragma once

#include <span>

#include "engine/astro/body.h"

namespace horavel {

// A row of the periodic terms: multipliers of D, M, M' and F and the
// coefficients of the sine in longitude or latitude (0.000001°) and of the
// cosine in distance (0.001 km; 0 for latitude rows).
struct MoonTerm {
  signed char d, m, mp, f;
  double sine, cosine;
};

// Tables 45.A (longitude and distance) and 45.B (latitude), 60 rows each in
// the published order.
std::span<const MoonTerm> MoonLongitudeDistanceTerms();
std::span<const MoonTerm> MoonLatitudeTerms();

// The Moon's geocentric position in the ecliptic frame of the mean equinox of
// the date, in astronomical units, at the Terrestrial Time t.
KvXyz MoonGeocentric(KvTime t);
// True when the Moon's geocentric ecliptic latitude is negative (south of the
// ecliptic) at the Universal Time ut.
bool MoonSouthOfEcliptic(KvTime ut);

class KvMoon : public KvxyzObj {
 public:
  explicit KvMoon(std::string name = "Moon") : KvxyzObj(std::move(name)) {}

  long double Magnitude() const override { return -12.7L; }
  KvAngle SemiDiameter(double distanceAu) const override;
  KvXyz ApparentDirection(const KvEpoch& epoch, const KvObserver& observer,
                          double& distanceAu) const override;

  // Moves t (Terrestrial Time) to an instant at which the Moon's geocentric
  // longitude minus the Sun's equals target (0° new Moon, 90° first quarter,
  // 180° full Moon, 270° last quarter): direction 1 the next after t, -1 the
  // last at or before t, 0 the nearest. Returns false, leaving t alone, when
  // no series of the Sun is loaded or the iteration does not settle.
  bool FindPhase(const KvAngle& target, int direction, KvTime& t) const;
};

}  // namespace horavel
