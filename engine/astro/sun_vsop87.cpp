#include "engine/astro/sun_vsop87.h"

#include <array>
#include <charconv>
#include <cmath>
#include <memory>

#include "engine/astro/nutation.h"
#include "engine/io/line_source.h"

namespace horavel {

namespace {

// Terms per series in the file, in the file's order: L, B, R, each for the
// powers 0 to 5 of τ (B has no power 5).
constexpr int kFileCounts[3][6] = {
    {559, 341, 142, 22, 11, 5},
    {184, 99, 49, 11, 5, 0},
    {526, 292, 139, 27, 10, 3},
};
// The leading terms of each series that are evaluated: as many as Meeus's
// abridged tables of the Earth hold (Astronomical Algorithms, appendix III).
constexpr int kUsedCounts[3][6] = {
    {64, 34, 20, 7, 3, 1},
    {5, 2, 0, 0, 0, 0},
    {40, 10, 6, 2, 1, 0},
};

struct Series {
  int start, count;
};
struct Layout {
  std::array<std::array<Series, 6>, 3> series{};
  int termsUsed = 0;  // one past the last term the evaluation reads

  constexpr bool IsUsed(int term) const {
    for (const auto& variable : series) {
      for (const Series& s : variable) {
        if (term >= s.start && term < s.start + s.count) return true;
      }
    }
    return false;
  }
};

constexpr Layout MakeLayout() {
  Layout layout;
  int start = 0;
  for (int v = 0; v < 3; ++v) {
    for (int p = 0; p < 6; ++p) {
      layout.series[v][p] = {start, kUsedCounts[v][p]};
      if (kUsedCounts[v][p] > 0) layout.termsUsed = start + kUsedCounts[v][p];
      start += kFileCounts[v][p];
    }
  }
  return layout;
}
constexpr Layout kLayout = MakeLayout();
static_assert(kLayout.series[2][5].start + kFileCounts[2][5] == kVsop87Terms);

// A term contributes A cos(B + C τ).
struct Tables {
  std::array<double, kVsop87Terms> A{}, B{}, C{};
  bool loaded = false;
};
Tables& Vsop() {
  static Tables tables;
  return tables;
}
int tablesGeneration = 0;

// One tropical year of 365.2421988 days in KvTime units.
constexpr double kTropicalYear = 473353889.6448;
// About three seconds of time as a fraction of a turn of longitude.
constexpr double kLongitudeTolerance = 9.506426344208685e-08;
// The season search settles in at most 6 passes; more means it cannot.
constexpr int kMaxPasses = 20;

// Reads up to three numbers separated by blanks, as "%lg %lg %lg" would.
bool ReadNumbers(std::string_view text, double (&out)[3]) {
  const char* p = text.data();
  const char* end = p + text.size();
  for (double& value : out) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p == '+') ++p;
    const auto [next, ec] = std::from_chars(p, end, value);
    if (ec != std::errc()) return false;
    p = next;
  }
  return true;
}

}  // namespace

int LoadVsop87(const std::filesystem::path& path, std::vector<KvLoadProblem>* problems) {
  FileLines lines(path);
  if (!lines.Open()) return -1;
  LoadVsop87Lines(lines, path.filename().string(), problems);
  return 0;
}

void LoadVsop87Lines(LineSource& lines, const std::string& file, std::vector<KvLoadProblem>* problems) {
  const auto report = [&](int line, std::string what) {
    if (problems) problems->push_back({file, line, std::move(what)});
  };
  auto fresh = std::make_unique<Tables>();
  int terms = 0, extra = 0, firstExtraLine = 0, lineNumber = 0;
  bool usedTermsReadable = true;
  std::string_view line;
  while (lines.Next(line)) {
    lineNumber = lines.Number();
    if (line.size() >= 2 && line[1] == 'V') continue;  // a series header
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (terms >= kVsop87Terms) {
      if (extra++ == 0) firstExtraLine = lineNumber;
      continue;
    }
    double numbers[3];
    if (line.size() > 80 && ReadNumbers(line.substr(80), numbers)) {
      fresh->A[terms] = numbers[0];
      fresh->B[terms] = numbers[1];
      fresh->C[terms] = numbers[2];
    } else {
      report(lineNumber, "cannot read the term's three numbers from column 81");
      if (kLayout.IsUsed(terms)) usedTermsReadable = false;
    }
    ++terms;
  }
  if (extra > 0) {
    report(firstExtraLine, std::to_string(extra) + " term line(s) beyond the " +
                               std::to_string(kVsop87Terms) + " of the series ignored");
  }
  if (terms < kVsop87Terms) {
    report(0, "the file holds " + std::to_string(terms) + " term lines, " + std::to_string(kVsop87Terms) +
                  " expected");
  }
  if (terms >= kLayout.termsUsed && usedTermsReadable) {
    fresh->loaded = true;
    Vsop() = *fresh;
    ++tablesGeneration;
  } else {
    report(0, "the series was not loaded");
  }
}

bool Vsop87Loaded() {
  return Vsop().loaded;
}

void ClearVsop87() {
  Vsop() = Tables{};
  ++tablesGeneration;
}

int Vsop87Generation() {
  return tablesGeneration;
}

namespace {

enum Variable { kL = 0, kB = 1, kR = 2 };

// Meeus, Astronomical Algorithms, chapter 32: a variable is
// Σ_α τ^α Σ A cos(B + C τ), τ in Julian millennia of TT from J2000.0.
double Evaluate(Variable v, double tau) {
  const Tables& vsop = Vsop();
  double sums[6];
  for (int p = 0; p < 6; ++p) {
    const Series s = kLayout.series[v][p];
    double sum = 0.0;
    for (int i = s.start; i < s.start + s.count; ++i)
      sum += vsop.A[i] * std::cos(vsop.B[i] + vsop.C[i] * tau);
    sums[p] = sum;
  }
  return ((((sums[5] * tau + sums[4]) * tau + sums[3]) * tau + sums[2]) * tau + sums[1]) * tau + sums[0];
}

double Millennia(KvTime t) {
  return (t.Value / KvTime::UnitsPerDay - 0.5) / 365250.0;
}

}  // namespace

KvXyz EarthHeliocentric(KvTime t, double* radiusAu) {
  const double tau = Millennia(t);
  if (radiusAu) *radiusAu = Evaluate(kR, tau);
  const KvAngle l = KvAngle::FromArcseconds(Evaluate(kL, tau) * KvAngle::ArcsecondsPerRadian);
  const KvAngle b = KvAngle::FromArcseconds(Evaluate(kB, tau) * KvAngle::ArcsecondsPerRadian);
  return {b.Cos * l.Cos, b.Cos * l.Sin, b.Sin};
}

double EarthRadiusVector(KvTime t) {
  return Evaluate(kR, Millennia(t));
}

// 959.63" at one astronomical unit (Meeus, chapter 55).
KvAngle KvSun::SemiDiameter(double distanceAu) const {
  return KvAngle::FromArcseconds(959.63 / distanceAu);
}

namespace {

// The Sun's geocentric direction at t in the true equatorial frame of the
// epoch: the opposite of the Earth's heliocentric direction, turned by the
// nutation in longitude and the true obliquity.
KvXyz SunEquatorial(const KvEpoch& epoch, KvTime t) {
  KvXyz s = Scale(EarthHeliocentric(t), -1.0);
  RotateZ(s, epoch.NutLng);
  return EclipticToEquatorial(s, epoch.TrueObl);
}

}  // namespace

// Taking the Earth's position at the retarded instant accounts both for the
// light time and for the aberration of the Sun's light. The light time is
// taken from the geocentric distance R: the topocentric one differs by at most
// an Earth radius, 0.02 s of light time, in which the Sun moves 0.001". So the
// direction is evaluated once, at the retarded instant, which halves the cost
// of every Sun position in the searches.
KvXyz KvSun::ApparentDirection(const KvEpoch& epoch, const KvObserver& observer, double& distanceAu) const {
  const double r = EarthRadiusVector(observer.Time);
  const KvXyz v =
      Scale(SunEquatorial(epoch, observer.Time - r * astro::kLightTimeUnitsPerAu), r) - observer.Pos;
  distanceAu = Length(v);
  return Normalize(v);
}

bool KvSun::FindApparentLongitude(const KvAngle& target, int direction, KvTime& t) const {
  if (!Vsop87Loaded()) return false;
  KvTime at = t;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const double r = EarthRadiusVector(at);
    KvXyz s = Scale(EarthHeliocentric(at - r * astro::kLightTimeUnitsPerAu), -1.0);
    KvAngle dpsi, deps;
    Nutation(at, dpsi, deps);
    dpsi.Rotate(s.x, s.y);
    const KvAngle longitude = KvAngle::FromXY(s.y, s.x);
    double f = KvAngle::Difference(target, longitude).ToSignedArcseconds() / KvAngle::ArcsecondsPerTurn;
    if (pass == 0) {
      if (direction == 1 && f < 0.0) f += 1.0;
      if (direction == -1 && f > 0.0) f -= 1.0;
    }
    at += f * kTropicalYear;
    if (std::fabs(f) <= kLongitudeTolerance) {
      t = at + 450.0;  // half a minute
      return true;
    }
  }
  return false;
}

}  // namespace horavel
