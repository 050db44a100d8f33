// The globe view's geometry without OpenGL: where a panel pixel meets the
// Earth, where a point of the Earth shows on the panel, which place the
// pointer is at, and how a drag turns the view.
//
// The view looks at the Earth's centre from CameraDistance away with a
// vertical field of view FieldOfView, the view centre in the middle of the
// panel, north up and east to the right there; drawing uses the same
// perspective projection (gluPerspective), so a place computed here lies on
// the pixel where the globe shows it. Angles are arc-seconds; lengths metres;
// panel positions logical pixels from the top left, pixel (X, Y) covering
// X .. X + 1 and Y .. Y + 1.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace horavel {

inline constexpr double kGlobeEarthRadius = 6378140;                      // metres
inline constexpr double kGlobeStartDistance = 6 * kGlobeEarthRadius;      // metres
inline constexpr double kGlobeStartFieldOfView = 72000;                   // arc-seconds (20 degrees)
inline constexpr double kGlobeWidestFieldOfView = 162000;                 // arc-seconds (45 degrees): no zooming out from here
inline constexpr int kGlobeMostZoomIn = 5;                                // zoom-in steps from the start
inline constexpr double kGlobeSnapPixels = 6.0;

struct GlobeCamera {
  double ViewLatitude = 0;   // the point at the panel's centre
  double ViewLongitude = 0;
  double CameraDistance = kGlobeStartDistance;
  double EarthRadius = kGlobeEarthRadius;
  double FieldOfView = kGlobeStartFieldOfView;  // vertical
  double Width = 0;   // the panel, logical pixels
  double Height = 0;

  // The globe's radius on the panel, in pixels.
  double GlobeRadiusPixels() const;
};

// A point of the Earth relative to the view centre, seen from the Earth's
// centre: Alpha the angle between them, Psi the direction on the panel
// (0 right = east at the view centre, 90 degrees up = north), both radians.
struct GlobeOffset {
  double Alpha = 0;
  double Psi = 0;
};

struct GlobePoint {
  double Latitude = 0;   // arc-seconds
  double Longitude = 0;  // arc-seconds, -648000 .. < 648000
};

struct GlobeHit {
  bool OnGlobe = false;  // false: the ray missed; the point is on the visible edge towards the pixel
  GlobeOffset Offset;
  GlobePoint Point;
};

// Where the ray through the panel position (x, y) meets the globe (the near
// side), or, when it misses, the point of the visible edge in its direction.
GlobeHit PanelToGlobe(const GlobeCamera& camera, double x, double y);
// The same for the centre of pixel (X, Y), as the mouse reports it.
GlobeHit PixelToGlobe(const GlobeCamera& camera, int pixelX, int pixelY);

// The offset of a unit vector (UnitVectorOf's frame) from the view centre.
GlobeOffset OffsetFromView(const GlobeCamera& camera, const std::array<double, 3>& point);

// Whether the point is on the visible side: in front of the horizon seen
// from the eye (cos Alpha > EarthRadius / CameraDistance), not merely on
// the near hemisphere.
bool IsVisible(const GlobeCamera& camera, const GlobeOffset& offset);

struct PanelPosition {
  double X = 0;
  double Y = 0;
};

// Where a visible point shows on the panel; none behind the horizon.
std::optional<PanelPosition> GlobeToPanel(const GlobeCamera& camera, const std::array<double, 3>& point);

// The most populous place that shows within snapPixels of the panel
// position; -1 when none does. byPopulation lists the candidates smallest
// first, as GeonamesByPopulation does, and is tried from its end;
// unitVectors holds each candidate's unit vector, indexed by its values.
int PlaceAt(const GlobeCamera& camera, double x, double y, std::span<const int> byPopulation,
            std::span<const std::array<double, 3>> unitVectors, double snapPixels = kGlobeSnapPixels);

// The view centre that puts the grabbed point under the panel position (x, y)
// (for a position off the globe: on the visible edge towards it), keeping
// north up. The view stays as it is for a point grabbed at a pole. Where no
// view centre can put the point exactly there (a point near a pole taken far
// sideways), the nearest latitude that can is taken.
GlobePoint DragView(const GlobeCamera& camera, const GlobePoint& grabbed, double x, double y);

// The longitude in -648000 .. < 648000 arc-seconds.
double NormalizedLongitude(double longitude);

}  // namespace horavel
