// KvAngle: the angle type of Horavel (places, sky positions, hour angles,
// sidereal time).
//
// An angle is held as its cosine and sine, so sums, differences and rotations
// are products of unit complex numbers and never need range reduction. Angles
// are entered, stored and exchanged in arc-seconds (1296000 to the turn); an
// angle of the Earth's rotation in arc-seconds and the same time in KvTime
// units are the same number.
#pragma once

#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/time/kvtime.h"

namespace horavel {

// Raised when a direction is asked of a zero-length vector (as at a pole) and
// when the tangent of a right angle is asked.
class KveISPOLAR : public std::domain_error {
 public:
  KveISPOLAR() : std::domain_error("direction undefined (polar)") {}
};

struct KvAngle {
  // The angle units of the program, in arc-seconds; an hour is the angle of
  // one hour of the Earth's rotation (15°), as in right ascension.
  static constexpr double ArcsecondsPerTurn = 1296000.0;
  static constexpr double ArcsecondsPerHalfTurn = 648000.0;
  static constexpr double ArcsecondsPerQuarterTurn = 324000.0;
  static constexpr double ArcsecondsPerHour = 54000.0;
  static constexpr double ArcsecondsPerDegree = 3600.0;
  static constexpr double RadiansPerArcsecond = std::numbers::pi / ArcsecondsPerHalfTurn;
  static constexpr double ArcsecondsPerRadian = ArcsecondsPerHalfTurn / std::numbers::pi;
  static constexpr double RadiansPerDegree = std::numbers::pi / 180.0;
  static constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

  double Cos = 0.0;
  double Sin = 0.0;

  constexpr KvAngle() = default;
  constexpr KvAngle(double cos, double sin) : Cos(cos), Sin(sin) {}

  // Shared read-only instances. Null() (0, 0) marks "no angle".
  static const KvAngle& Null();
  static const KvAngle& Deg0();
  static const KvAngle& Deg90();
  static const KvAngle& Deg180();
  static const KvAngle& Deg270();

  static KvAngle FromArcseconds(double arcseconds);
  // An angle from -90° to +90°; s is clamped to [-1, 1].
  static KvAngle FromSine(double s);
  // An angle from 0° to 180°; c is clamped to [-1, 1].
  static KvAngle FromCosine(double c);
  // The direction of the vector (x, y), y first as for atan2. Throws KveISPOLAR
  // for the zero vector.
  static KvAngle FromXY(double y, double x);
  // Typed sexagesimal text ("33 51 54 S"): the value is negated when the text
  // contains negativeLetter (unless that letter is '-' and the text already
  // starts with it). negativeLetter '\0' means none.
  static KvAngle FromText(std::string_view text, char negativeLetter);

  // 0 <= result < 1296000.
  double ToArcseconds() const;
  // -648000 < result <= 648000.
  double ToSignedArcseconds() const;

  KvAngle& Add(const KvAngle& b);
  KvAngle& Subtract(const KvAngle& b);
  static KvAngle Sum(const KvAngle& a, const KvAngle& b);
  static KvAngle Difference(const KvAngle& a, const KvAngle& b);

  // Rotates the point (x, y) by this angle, counter-clockwise.
  void Rotate(double& x, double& y) const;
  // Throws KveISPOLAR when the cosine is 0.
  double Tan() const;
  // True when this direction and b are at most limit apart; any limit whose
  // sine is negative (beyond 180°) admits every direction.
  bool IsWithin(const KvAngle& b, const KvAngle& limit) const;

  // UTF-8 texts. DmsText: "12° 30' 0\"" from 0° to below 360°.
  std::string DmsText() const;
  // -180° to below +180°; letters such as "SN" or "WE" give the hemisphere
  // (letters[0] for negative angles), otherwise a leading '-'.
  std::string SignedDmsText(std::string_view letters = {}) const;
  // "6:00:00": the angle read as hours, 0h to below 24h.
  std::string HmsText() const;
  // Whole degrees, with a hemisphere letter when letters are given.
  std::string DegreesText(std::string_view letters = {}) const;
};

// Greenwich mean sidereal time at the Universal Time ut.
KvAngle MeanSiderealTime(KvTime ut);
// Mean sidereal time plus correction × factor; with the nutation in longitude
// and the cosine of the true obliquity, apparent sidereal time.
KvAngle SiderealTime(KvTime ut, const KvAngle& correction, double factor);

}  // namespace horavel
