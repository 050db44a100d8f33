#include "ui/gl/globe_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/places/unit_vector.h"
#include "engine/time/kvangle.h"

namespace horavel {

namespace {

constexpr double kRadiansPerArcsecond = KvAngle::RadiansPerArcsecond;
// A latitude this close to a pole (in cosine) is the pole: cos of 90 degrees
// comes out as 6e-17, not 0.
constexpr double kPoleCosine = 1e-9;

using Vector = std::array<double, 3>;

double Dot(const Vector& a, const Vector& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The view centre and the directions east and north there, in UnitVectorOf's
// frame (x towards latitude 0, longitude 0; z towards the North Pole).
struct ViewFrame {
  Vector centre, east, north;

  explicit ViewFrame(const GlobeCamera& camera) {
    const double lat = camera.ViewLatitude * kRadiansPerArcsecond;
    const double lng = camera.ViewLongitude * kRadiansPerArcsecond;
    centre = UnitVectorOf(camera.ViewLatitude, camera.ViewLongitude);
    east = {-std::sin(lng), std::cos(lng), 0};
    north = {-std::sin(lat) * std::cos(lng), -std::sin(lat) * std::sin(lng), std::cos(lat)};
  }
};

// Panel pixels per unit of tan(angle from the view axis): the perspective
// projection of gluPerspective with the vertical field of view.
double PixelsPerTangent(const GlobeCamera& camera) {
  return camera.Height / 2 / std::tan(camera.FieldOfView * kRadiansPerArcsecond / 2);
}

GlobePoint PointOf(const Vector& v) {
  const double lat = std::asin(std::clamp(v[2], -1.0, 1.0));
  const double lng = std::atan2(v[1], v[0]);
  return {lat / kRadiansPerArcsecond, NormalizedLongitude(lng / kRadiansPerArcsecond)};
}

}  // namespace

double GlobeCamera::GlobeRadiusPixels() const {
  return std::tan(std::asin(EarthRadius / CameraDistance)) * PixelsPerTangent(*this);
}

double NormalizedLongitude(double longitude) {
  double x = std::fmod(longitude + 648000, 1296000);
  if (x < 0) x += 1296000;
  return x - 648000;
}

GlobeHit PanelToGlobe(const GlobeCamera& camera, double x, double y) {
  const double dx = x - camera.Width / 2;
  const double dy = camera.Height / 2 - y;
  const double r = std::hypot(dx, dy);
  GlobeHit hit;
  // The angle of the ray from the view axis, and where it meets the sphere:
  // in the triangle of centre, eye and hit point the sine rule gives the
  // angle at the hit point, asin(D sin theta / R) for the near side.
  const double theta = std::atan(r / PixelsPerTangent(camera));
  const double b = camera.CameraDistance * std::sin(theta) / camera.EarthRadius;
  hit.OnGlobe = b <= 1;
  hit.Offset.Alpha =
      hit.OnGlobe ? std::asin(b) - theta : std::acos(camera.EarthRadius / camera.CameraDistance);
  hit.Offset.Psi = r > 0 ? std::atan2(dy, dx) : 0;
  const ViewFrame view(camera);
  const double s = std::sin(hit.Offset.Alpha), c = std::cos(hit.Offset.Alpha);
  const double e = s * std::cos(hit.Offset.Psi), n = s * std::sin(hit.Offset.Psi);
  Vector p;
  for (int i = 0; i < 3; ++i) p[i] = c * view.centre[i] + e * view.east[i] + n * view.north[i];
  hit.Point = PointOf(p);
  return hit;
}

GlobeHit PixelToGlobe(const GlobeCamera& camera, int pixelX, int pixelY) {
  return PanelToGlobe(camera, pixelX + 0.5, pixelY + 0.5);
}

GlobeOffset OffsetFromView(const GlobeCamera& camera, const std::array<double, 3>& point) {
  const ViewFrame view(camera);
  const double e = Dot(point, view.east), n = Dot(point, view.north);
  return {std::atan2(std::hypot(e, n), Dot(point, view.centre)), std::atan2(n, e)};
}

bool IsVisible(const GlobeCamera& camera, const GlobeOffset& offset) {
  return std::cos(offset.Alpha) > camera.EarthRadius / camera.CameraDistance;
}

std::optional<PanelPosition> GlobeToPanel(const GlobeCamera& camera, const std::array<double, 3>& point) {
  const ViewFrame view(camera);
  const double c = Dot(point, view.centre);
  if (c <= camera.EarthRadius / camera.CameraDistance) return std::nullopt;
  // The tangent of the point's angle from the view axis, seen from the eye.
  const double k = PixelsPerTangent(camera) * camera.EarthRadius / (camera.CameraDistance - camera.EarthRadius * c);
  return PanelPosition{camera.Width / 2 + k * Dot(point, view.east), camera.Height / 2 - k * Dot(point, view.north)};
}

int PlaceAt(const GlobeCamera& camera, double x, double y, std::span<const int> byPopulation,
            std::span<const std::array<double, 3>> unitVectors, double snapPixels) {
  // GlobeToPanel unrolled: this runs over every place at each mouse move.
  const ViewFrame view(camera);
  const double horizon = camera.EarthRadius / camera.CameraDistance;
  const double scale = PixelsPerTangent(camera) * camera.EarthRadius;
  const double dx0 = x - camera.Width / 2, dy0 = camera.Height / 2 - y;
  const double snap2 = snapPixels * snapPixels;
  for (auto it = byPopulation.rbegin(); it != byPopulation.rend(); ++it) {
    const int index = *it;
    const Vector& p = unitVectors[static_cast<std::size_t>(index)];
    const double c = Dot(p, view.centre);
    if (c <= horizon) continue;
    const double k = scale / (camera.CameraDistance - camera.EarthRadius * c);
    const double ddx = k * Dot(p, view.east) - dx0, ddy = k * Dot(p, view.north) - dy0;
    if (ddx * ddx + ddy * ddy <= snap2) return index;
  }
  return -1;
}

GlobePoint DragView(const GlobeCamera& camera, const GlobePoint& grabbed, double x, double y) {
  const GlobePoint view{camera.ViewLatitude, camera.ViewLongitude};
  const double latG = grabbed.Latitude * kRadiansPerArcsecond;
  if (std::cos(latG) < kPoleCosine) return view;  // a pole stays a pole whatever the turn
  const GlobeHit hit = PanelToGlobe(camera, x, y);
  if (hit.Offset.Alpha == 0) return {grabbed.Latitude, NormalizedLongitude(grabbed.Longitude)};
  // The view centre V from which the grabbed point G lies at the angle alpha
  // in the panel direction psi, that is at the bearing 90 degrees - psi from
  // north. The destination-point formula of spherical trigonometry,
  //   sin latG = cos alpha sin latV + sin alpha cos bearing cos latV,
  //   lngG - lngV = atan2(sin bearing sin alpha cos latV, cos alpha - sin latV sin latG),
  // solved for latV and lngV.
  const double alpha = hit.Offset.Alpha;
  const double cosBearing = std::sin(hit.Offset.Psi), sinBearing = std::cos(hit.Offset.Psi);
  const double a = std::cos(alpha), b = std::sin(alpha) * cosBearing;
  const double amplitude = std::hypot(a, b), shift = std::atan2(b, a);
  const double principal = std::asin(std::clamp(std::sin(latG) / amplitude, -1.0, 1.0));
  const double half = std::numbers::pi / 2;
  const double oldLat = camera.ViewLatitude * kRadiansPerArcsecond;
  double latV = std::clamp(principal - shift, -half, half);
  const double other = std::numbers::pi - principal - shift;
  if (other >= -half && other <= half && std::abs(other - oldLat) < std::abs(latV - oldLat)) latV = other;
  const double dLng = std::atan2(sinBearing * std::sin(alpha) * std::cos(latV),
                                 std::cos(alpha) - std::sin(latV) * std::sin(latG));
  return {latV / kRadiansPerArcsecond, NormalizedLongitude(grabbed.Longitude - dLng / kRadiansPerArcsecond)};
}

}  // namespace horavel
