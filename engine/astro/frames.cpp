/*
 * Vector arithmetic and fixed rotations between sky frames, each using the sine and cosine that a
 * KvAngle already holds, so no trigonometry runs here.
 */
#include "engine/astro/frames.h"

#include <cmath>

namespace horavel {

KvXyz Scale(const KvXyz& v, double s) {
  return {v.x * s, v.y * s, v.z * s};
}

double Dot(const KvXyz& a, const KvXyz& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

double Length(const KvXyz& v) {
  return std::sqrt(Dot(v, v));
}

KvXyz Normalize(const KvXyz& v) {
  const double length = Length(v);
  // A zero vector has no direction; the throw keeps the division below from running.
  if (length == 0.0) throw KveISPOLAR();
  return Scale(v, 1.0 / length);
}

KvXyz operator-(const KvXyz& a, const KvXyz& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

void RotateZ(KvXyz& v, const KvAngle& a) {
  a.Rotate(v.x, v.y);
}

KvXyz EclipticToEquatorial(const KvXyz& v, const KvAngle& e) {
  // Rotation about the x axis (the equinox) by the obliquity, so x is unchanged.
  return {v.x, v.y * e.Cos - v.z * e.Sin, v.z * e.Cos + v.y * e.Sin};
}

KvXyz EquatorialToHourAngle(const KvXyz& v, const KvAngle& theta) {
  return {v.x * theta.Cos + v.y * theta.Sin, v.x * theta.Sin - v.y * theta.Cos, v.z};
}

KvXyz HourAngleToHorizontal(const KvXyz& v, const KvAngle& phi) {
  // Tilts the pole through the latitude to get north and zenith, and negates y because the hour
  // angle grows westward while horizontal y points east.
  return {v.z * phi.Cos - v.x * phi.Sin, -v.y, v.z * phi.Sin + v.x * phi.Cos};
}

KvAngle RightAscension(const KvXyz& v) {
  return KvAngle::FromXY(v.y, v.x);
}

KvAngle Declination(const KvXyz& v) {
  return KvAngle::FromSine(v.z);
}

}  // namespace horavel
