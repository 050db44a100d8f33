/*
 * Computes the mean obliquity from a cubic in Julian centuries, and nutation in longitude and
 * obliquity from a table of 63 periodic terms; SetEpoch adds the two obliquities. Each row holds
 * multipliers of D, M, M', F and Ω with coefficients and per-century rates in 0.0001", summed
 * first and converted once.
 */
#include "engine/astro/nutation.h"

#include "engine/time/kvstd.h"

namespace horavel {

namespace {

// Meeus, Astronomical Algorithms, table 22.A.
constexpr NutationTerm kTerms[] = {
    {0, 0, 0, 0, 1, -171996, -174.2, 92025, 8.9},
    {-2, 0, 0, 2, 2, -13187, -1.6, 5736, -3.1},
    {0, 0, 0, 2, 2, -2274, -0.2, 977, -0.5},
    {0, 0, 0, 0, 2, 2062, 0.2, -895, 0.5},
    {0, 1, 0, 0, 0, 1426, -3.4, 54, -0.1},
    {0, 0, 1, 0, 0, 712, 0.1, -7, 0},
    {-2, 1, 0, 2, 2, -517, 1.2, 224, -0.6},
    {0, 0, 0, 2, 1, -386, -0.4, 200, 0},
    {0, 0, 1, 2, 2, -301, 0, 129, -0.1},
    {-2, -1, 0, 2, 2, 217, -0.5, -95, 0.3},
    {-2, 0, 1, 0, 0, -158, 0, 0, 0},
    {-2, 0, 0, 2, 1, 129, 0.1, -70, 0},
    {0, 0, -1, 2, 2, 123, 0, -53, 0},
    {2, 0, 0, 0, 0, 63, 0, 0, 0},
    {0, 0, 1, 0, 1, 63, 0.1, -33, 0},
    {2, 0, -1, 2, 2, -59, 0, 26, 0},
    {0, 0, -1, 0, 1, -58, -0.1, 32, 0},
    {0, 0, 1, 2, 1, -51, 0, 27, 0},
    {-2, 0, 2, 0, 0, 48, 0, 0, 0},
    {0, 0, -2, 2, 1, 46, 0, -24, 0},
    {2, 0, 0, 2, 2, -38, 0, 16, 0},
    {0, 0, 2, 2, 2, -31, 0, 13, 0},
    {0, 0, 2, 0, 0, 29, 0, 0, 0},
    {-2, 0, 1, 2, 2, 29, 0, -12, 0},
    {0, 0, 0, 2, 0, 26, 0, 0, 0},
    {-2, 0, 0, 2, 0, -22, 0, 0, 0},
    {0, 0, -1, 2, 1, 21, 0, -10, 0},
    {0, 2, 0, 0, 0, 17, -0.1, 0, 0},
    {2, 0, -1, 0, 1, 16, 0, -8, 0},
    {-2, 2, 0, 2, 2, -16, 0.1, 7, 0},
    {0, 1, 0, 0, 1, -15, 0, 9, 0},
    {-2, 0, 1, 0, 1, -13, 0, 7, 0},
    {0, -1, 0, 0, 1, -12, 0, 6, 0},
    {0, 0, 2, -2, 0, 11, 0, 0, 0},
    {2, 0, -1, 2, 1, -10, 0, 5, 0},
    {2, 0, 1, 2, 2, -8, 0, 3, 0},
    {0, 1, 0, 2, 2, 7, 0, -3, 0},
    {-2, 1, 1, 0, 0, -7, 0, 0, 0},
    {0, -1, 0, 2, 2, -7, 0, 3, 0},
    {2, 0, 0, 2, 1, -7, 0, 3, 0},
    {2, 0, 1, 0, 0, 6, 0, 0, 0},
    {-2, 0, 2, 2, 2, 6, 0, -3, 0},
    {-2, 0, 1, 2, 1, 6, 0, -3, 0},
    {2, 0, -2, 0, 1, -6, 0, 3, 0},
    {2, 0, 0, 0, 1, -6, 0, 3, 0},
    {0, -1, 1, 0, 0, 5, 0, 0, 0},
    {-2, -1, 0, 2, 1, -5, 0, 3, 0},
    {-2, 0, 0, 0, 1, -5, 0, 3, 0},
    {0, 0, 2, 2, 1, -5, 0, 3, 0},
    {-2, 0, 2, 0, 1, 4, 0, 0, 0},
    {-2, 1, 0, 2, 1, 4, 0, 0, 0},
    {0, 0, 1, -2, 0, 4, 0, 0, 0},
    {-1, 0, 1, 0, 0, -4, 0, 0, 0},
    {-2, 1, 0, 0, 0, -4, 0, 0, 0},
    {1, 0, 0, 0, 0, -4, 0, 0, 0},
    {0, 0, 1, 2, 0, 3, 0, 0, 0},
    {0, 0, -2, 2, 2, -3, 0, 0, 0},
    {-1, -1, 1, 0, 0, -3, 0, 0, 0},
    {0, 1, 1, 0, 0, -3, 0, 0, 0},
    {0, -1, 1, 2, 2, -3, 0, 0, 0},
    {2, -1, -1, 2, 2, -3, 0, 0, 0},
    {0, 0, 3, 2, 2, -3, 0, 0, 0},
    {2, -1, 0, 2, 2, -3, 0, 0, 0},
};

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const NutationTerm> NutationTerms() {
  return kTerms;
}

// Meeus, Astronomical Algorithms, eq. 22.2 (IAU 1976), in arc-seconds.
KvAngle MeanObliquity(KvTime t) {
  static const KvAngle atJ2000 = KvAngle::FromArcseconds(84381.448);
  // Near J2000, as IsNear judges with tolerance 15, the stored constant term is returned, since T
  // is then about 0.
  if (IsNear(t.Value, KvTime::J2000().Value, 15.0)) return atJ2000;
  static constexpr double c[] = {84381.448, -46.815, -0.00059, 0.001813};
  // Coefficients ascend in powers of T; at T = 1 the sum is about 84334.634".
  return KvAngle::FromArcseconds(Polynomial(t.JulianCenturies(), c, 3));
}

// Meeus, Astronomical Algorithms, chapter 22: the fundamental arguments in
// degrees, then Δψ = Σ (S + S'T) sin(arg), Δε = Σ (C + C'T) cos(arg) in
// 0.0001". The multiples -2..3 of each argument are formed once, so every
// term costs one sine-cosine pair.
void Nutation(KvTime t, KvAngle& dpsi, KvAngle& deps) {
  const double T = t.JulianCenturies();
  const double T2 = T * T, T3 = T2 * T;
  const double args[5] = {
      297.85036 + 445267.11148 * T - 0.0019142 * T2 + T3 / 189474.0,  // D
      357.52772 + 35999.05034 * T - 0.0001603 * T2 - T3 / 300000.0,   // M
      134.96298 + 477198.867398 * T + 0.0086972 * T2 + T3 / 56250.0,  // M'
      93.27191 + 483202.017538 * T - 0.0036825 * T2 + T3 / 327270.0,  // F
      125.04452 - 1934.136261 * T + 0.0020708 * T2 + T3 / 450000.0,   // Ω
  };
  // Every multiplier in the table lies within -2..3, so six slots per argument cover each index
  // that the loop reads.
  double multiples[5][6];  // multiples[i][k + 2] = k × args[i] in arc-seconds
  for (int i = 0; i < 5; ++i) {
    for (int k = -2; k <= 3; ++k) multiples[i][k + 2] = k * args[i] * KvAngle::ArcsecondsPerDegree;
  }
  double psi = 0.0, eps = 0.0;
  // The rates make each coefficient linear in T: at T = 0.2 the first Δψ coefficient is -171996 -
  // 174.2 × 0.2 = -172030.84.
  for (const NutationTerm& term : kTerms) {
    const KvAngle a = KvAngle::FromArcseconds(multiples[0][term.d + 2] + multiples[1][term.m + 2] +
                                              multiples[2][term.mp + 2] + multiples[3][term.f + 2] +
                                              multiples[4][term.om + 2]);
    psi += (term.psi + term.psiT * T) * a.Sin;
    eps += (term.eps + term.epsT * T) * a.Cos;
  }
  // Converting only after the loop lets the table keep its 0.0001" integers: -171996 becomes
  // -17.1996".
  dpsi = KvAngle::FromArcseconds(psi * 0.0001);
  deps = KvAngle::FromArcseconds(eps * 0.0001);
}

}  // namespace horavel
