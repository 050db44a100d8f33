// The Sun: the Earth's heliocentric position from the VSOP87D series
// (Bretagnon & Francou 1988) in Meeus's abridgement, the body KvSun, and the
// search for the instant of a given apparent longitude (equinoxes and
// solstices).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/astro/body.h"
#include "engine/io/kvloadproblem.h"
#include "engine/io/line_source.h"

namespace horavel {

// Number of term lines of the VSOP87D series of the Earth.
constexpr int kVsop87Terms = 2425;

// Reads the series file into the process-wide tables. Returns 0 when the file
// was read, -1 when it cannot be opened (the tables stay as they were). Term
// lines beyond 2425, lines whose numbers cannot be read and a short file are
// reported in problems, under the file's name (line 0: the file as a whole).
// The new terms replace the tables only when they hold
// every term the evaluation uses; otherwise the tables stay as they were.
int LoadVsop87(const std::filesystem::path& path, std::vector<KvLoadProblem>* problems = nullptr);
// The same from lines of text, reported under the name file (tests and fuzzing).
void LoadVsop87Lines(LineSource& lines, const std::string& file, std::vector<KvLoadProblem>* problems = nullptr);
// True when a series is loaded; without one every Sun-dependent search
// reports nothing rather than searching.
bool Vsop87Loaded();
// Empties the tables (as before any load).
void ClearVsop87();
// Changes whenever the tables change, so that results kept from them can be
// told apart.
int Vsop87Generation();

// The Earth's heliocentric direction at the Terrestrial Time t: the unit vector
// (cos B cos L, cos B sin L, sin B) in the ecliptic frame of the date; the
// radius vector R in astronomical units goes to radiusAu when asked for.
KvXyz EarthHeliocentric(KvTime t, double* radiusAu = nullptr);
// The radius vector R alone, in astronomical units.
double EarthRadiusVector(KvTime t);

class KvSun : public KvxyzObj {
 public:
  explicit KvSun(std::string name = "Sun") : KvxyzObj(std::move(name)) {}

  long double Magnitude() const override { return -26.7L; }
  KvAngle SemiDiameter(double distanceAu) const override;
  KvXyz ApparentDirection(const KvEpoch& epoch, const KvObserver& observer,
                          double& distanceAu) const override;

  // Moves t (Terrestrial Time) to the instant at which the Sun's apparent
  // geocentric longitude equals target: direction 1 the first at or after t,
  // -1 the last at or before t, 0 the nearest. The result lies half a minute
  // after the instant, so that truncating to the minute gives the nearest
  // minute. Returns false, leaving t alone, when no series is loaded or the
  // iteration does not settle.
  bool FindApparentLongitude(const KvAngle& target, int direction, KvTime& t) const;
};

}  // namespace horavel
