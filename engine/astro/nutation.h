// The obliquity of the ecliptic (IAU 1976) and the nutation (IAU 1980 theory
// in Meeus's 63-term abridgement, Astronomical Algorithms, table 22.A).
#pragma once

#include <span>

#include "engine/time/kvangle.h"
#include "engine/time/kvtime.h"

namespace horavel {

// One row of the nutation series: the multipliers of the arguments D, M, M',
// F and Ω, and the coefficients (0.0001") of sin(argument) in Δψ and of
// cos(argument) in Δε, each as a constant plus a multiple of T.
struct NutationTerm {
  signed char d, m, mp, f, om;
  double psi, psiT, eps, epsT;
};

// The 63 rows, in the published order.
std::span<const NutationTerm> NutationTerms();

// Mean obliquity ε0 at the Terrestrial Time t (Meeus eq. 22.2).
KvAngle MeanObliquity(KvTime t);
// Nutation in longitude Δψ and in obliquity Δε at the Terrestrial Time t.
void Nutation(KvTime t, KvAngle& dpsi, KvAngle& deps);

}  // namespace horavel
