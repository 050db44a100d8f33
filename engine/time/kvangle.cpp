/*
 * Implements KvAngle as a cosine–sine pair. Arc-seconds, sines, cosines, vectors and typed text
 * are turned into that pair, and angles are combined with the angle-sum identities. atan2 turns a
 * pair back into arc-seconds for the texts. Each text rounds its whole count half up and wraps a
 * result that rounding pushes onto the upper bound before splitting it into fields. Mean and
 * apparent sidereal time use the same pair arithmetic.
 */
#include "engine/time/kvangle.h"

#include <cmath>
#include <cstdio>

#include "engine/time/kvstd.h"

namespace horavel {

namespace {

// Splits a whole, non-negative count of seconds into d/h, m, s.
struct Sexagesimal {
  long long units, minutes, seconds;
};
// For s = 40000 this gives 11, 6, 40. In HmsText s counts seconds of time, so the first field is
// hours.
Sexagesimal Split(long long s) {
  return {s / 3600, (s / 60) % 60, s % 60};
}

// floor(x + 0.5) for the texts. The round trip through cosine and sine leaves
// 39599.5" as 39599.4999999…; a margin far below what any text shows keeps
// such halves rounding up.
long long RoundHalfUp(double x) {
  return static_cast<long long>(std::floor(x + 0.5 + 1e-7));
}

}  // namespace

const KvAngle& KvAngle::Null() {
  // Null has zero length, so Sum or Difference with it gives (0, 0) again.
  static const KvAngle instance(0.0, 0.0);
  return instance;
}
const KvAngle& KvAngle::Deg0() {
  static const KvAngle instance(1.0, 0.0);
  return instance;
}
const KvAngle& KvAngle::Deg90() {
  static const KvAngle instance(0.0, 1.0);
  return instance;
}
const KvAngle& KvAngle::Deg180() {
  static const KvAngle instance(-1.0, 0.0);
  return instance;
}
const KvAngle& KvAngle::Deg270() {
  static const KvAngle instance(0.0, -1.0);
  return instance;
}

KvAngle KvAngle::FromArcseconds(double arcseconds) {
  const double radians = arcseconds * RadiansPerArcsecond;
  return {std::cos(radians), std::sin(radians)};
}

KvAngle KvAngle::FromSine(double s) {
  if (s >= 1.0) return Deg90();
  if (s <= -1.0) return Deg270();
  return {std::sqrt(1.0 - s * s), s};
}

KvAngle KvAngle::FromCosine(double c) {
  if (c >= 1.0) return Deg0();
  if (c <= -1.0) return Deg180();
  return {c, std::sqrt(1.0 - c * c)};
}

KvAngle KvAngle::FromXY(double y, double x) {
  // Dividing by the length gives a unit pair: y = 4, x = 3 gives (0.6, 0.8).
  const double r = std::hypot(x, y);
  if (r == 0.0) throw KveISPOLAR();
  return {x / r, y / r};
}

KvAngle KvAngle::FromText(std::string_view text, char negativeLetter) {
  double v = ParseSexagesimal(text);
  // ParseSexagesimal already negates text that starts with '-', so a '-' letter must not negate it
  // a second time. "33 51 54 S" with 'S' parses to 121914 and then becomes -121914.
  const bool signAlreadyApplied = negativeLetter == '-' && !text.empty() && text.front() == '-';
  if (negativeLetter != '\0' && !signAlreadyApplied && text.find(negativeLetter) != std::string_view::npos)
    v = -v;
  return FromArcseconds(v);
}

double KvAngle::ToArcseconds() const {
  const double a = ToSignedArcseconds();
  return a < 0.0 ? a + ArcsecondsPerTurn : a;
}

double KvAngle::ToSignedArcseconds() const {
  return std::atan2(Sin, Cos) / RadiansPerArcsecond;
}

KvAngle& KvAngle::Add(const KvAngle& b) {
  return *this = Sum(*this, b);
}

KvAngle& KvAngle::Subtract(const KvAngle& b) {
  return *this = Difference(*this, b);
}

KvAngle KvAngle::Sum(const KvAngle& a, const KvAngle& b) {
  return {a.Cos * b.Cos - a.Sin * b.Sin, a.Sin * b.Cos + a.Cos * b.Sin};
}

KvAngle KvAngle::Difference(const KvAngle& a, const KvAngle& b) {
  return {a.Cos * b.Cos + a.Sin * b.Sin, a.Sin * b.Cos - a.Cos * b.Sin};
}

void KvAngle::Rotate(double& x, double& y) const {
  // rx is kept aside because the new y needs the old x.
  const double rx = x * Cos - y * Sin;
  y = y * Cos + x * Sin;
  x = rx;
}

double KvAngle::Tan() const {
  if (Cos == 0.0) throw KveISPOLAR();
  return Sin / Cos;
}

bool KvAngle::IsWithin(const KvAngle& b, const KvAngle& limit) const {
  if (limit.Sin < 0.0) return true;
  // cos(this - b) >= cos(limit): the two directions are at most limit apart.
  return Cos * b.Cos + Sin * b.Sin >= limit.Cos;
}

// The rounding is applied to the whole count of seconds before it is split,
// so 10° 59' 59.5" carries into 11° 0' 0".
std::string KvAngle::DmsText() const {
  long long s = RoundHalfUp(ToArcseconds());
  // Rounding can lift 359° 59' 59.6" to a full turn, which then prints as 0° 0' 0".
  if (s >= static_cast<long long>(ArcsecondsPerTurn)) s = 0;
  const Sexagesimal p = Split(s);
  char text[48];
  std::snprintf(text, sizeof text, "%lld\u00b0 %lld' %lld\"", p.units, p.minutes, p.seconds);
  return text;
}

std::string KvAngle::SignedDmsText(std::string_view letters) const {
  long long s = RoundHalfUp(ToSignedArcseconds());
  const auto halfTurn = static_cast<long long>(ArcsecondsPerHalfTurn);
  if (s >= halfTurn) s = -halfTurn;  // +180° prints as -180°
  const bool negative = s < 0;
  // The magnitude is split so that minutes and seconds never carry the sign. -0.4" rounds to 0 and
  // counts as positive.
  const Sexagesimal p = Split(negative ? -s : s);
  char text[48];
  if (letters.size() >= 2) {
    std::snprintf(text, sizeof text, "%lld\u00b0 %lld' %lld\" %c", p.units, p.minutes, p.seconds,
                  negative ? letters[0] : letters[1]);
  } else {
    std::snprintf(text, sizeof text, "%s%lld\u00b0 %lld' %lld\"", negative ? "-" : "", p.units, p.minutes,
                  p.seconds);
  }
  return text;
}

std::string KvAngle::HmsText() const {
  // Dividing by 15 gives seconds of time, 86400 to the turn. A rounded 86400 wraps to 0:00:00.
  long long s = RoundHalfUp(ToArcseconds() / 15.0);
  if (s > 86399) s = 0;
  const Sexagesimal p = Split(s);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", p.units, p.minutes, p.seconds);
  return text;
}

std::string KvAngle::DegreesText(std::string_view letters) const {
  long long d = RoundHalfUp(ToSignedArcseconds() / ArcsecondsPerDegree);
  // +180° exactly, or a value just below it that rounds up, prints as -180.
  if (d == 180) d = -180;
  char text[24];
  if (letters.size() >= 2) {
    std::snprintf(text, sizeof text, "%lld\u00b0 %c", d < 0 ? -d : d, d < 0 ? letters[0] : letters[1]);
  } else {
    std::snprintf(text, sizeof text, "%lld\u00b0", d);
  }
  return text;
}

// Meeus, Astronomical Algorithms, eq. 12.4, written in Julian centuries T of
// UT since J2000.0 (360.98564736629° a day is 13185000.770053742° a century).
KvAngle MeanSiderealTime(KvTime ut) {
  static constexpr double c[] = {280.46061837, 13185000.770053742, 0.000387933, -2.5833118057349522e-8};
  // The sum in degrees grows by about 13 million a century. cos and sin take it directly, so it
  // needs no reduction to one turn.
  return KvAngle::FromArcseconds(Polynomial(ut.JulianCenturies(), c, 3) * KvAngle::ArcsecondsPerDegree);
}

KvAngle SiderealTime(KvTime ut, const KvAngle& correction, double factor) {
  // A pair cannot be scaled by a factor, so the correction goes through signed arc-seconds and
  // back before the sum.
  return KvAngle::Sum(MeanSiderealTime(ut),
                      KvAngle::FromArcseconds(correction.ToSignedArcseconds() * factor));
}

}  // namespace horavel
