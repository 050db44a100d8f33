// The globe's geometry against the perspective it is drawn with: the globe's
// radius on the panel from the camera alone, pixels and points mapped both
// ways, visibility at the true horizon, picking and dragging.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/places/unit_vector.h"
#include "ui/gl/globe_geometry.h"

namespace horavel {
namespace {

constexpr double kDegree = 3600;  // arc-seconds

GlobeCamera Camera(double lat, double lng, int zoom = 0, double width = 477, double height = 249) {
  GlobeCamera camera;
  camera.ViewLatitude = lat * kDegree;
  camera.ViewLongitude = lng * kDegree;
  camera.FieldOfView = kGlobeStartFieldOfView / std::pow(std::sqrt(2.0), zoom);
  camera.Width = width;
  camera.Height = height;
  return camera;
}

std::array<double, 3> Vector(const GlobePoint& p) {
  return UnitVectorOf(p.Latitude, p.Longitude);
}

// The radius a camera gives the globe by plain trigonometry: the tangent
// cone from the eye has the half angle asin(R / D); gluPerspective maps the
// tangent of an angle linearly to pixels, tan(fov / 2) to half the height.
double ExpectedRadius(const GlobeCamera& camera) {
  const double fov = camera.FieldOfView / kDegree * std::numbers::pi / 180;
  return std::tan(std::asin(camera.EarthRadius / camera.CameraDistance)) / std::tan(fov / 2) * camera.Height / 2;
}

TEST(GlobeGeometry, TheGlobesEdgeIsWherePerspectivePutsIt) {
  for (int zoom = -3; zoom <= 5; ++zoom) {
    SCOPED_TRACE(zoom);
    const GlobeCamera camera = Camera(51.5, -0.1, zoom);
    const double radius = ExpectedRadius(camera);
    EXPECT_NEAR(camera.GlobeRadiusPixels(), radius, 1e-9);
    // Along every direction, just inside the edge hits and just outside misses.
    for (double psi = 0; psi < 360; psi += 30) {
      const double c = std::cos(psi * std::numbers::pi / 180), s = std::sin(psi * std::numbers::pi / 180);
      const double x0 = camera.Width / 2, y0 = camera.Height / 2;
      EXPECT_TRUE(PanelToGlobe(camera, x0 + (radius - 0.01) * c, y0 - (radius - 0.01) * s).OnGlobe);
      const GlobeHit outside = PanelToGlobe(camera, x0 + (radius + 0.01) * c, y0 - (radius + 0.01) * s);
      EXPECT_FALSE(outside.OnGlobe);
      // A miss gives the edge point, at the horizon's angle from the centre.
      EXPECT_NEAR(outside.Offset.Alpha, std::acos(1.0 / 6), 1e-12);
    }
  }
}

TEST(GlobeGeometry, PixelsAndPointsMapBothWays) {
  const GlobeCamera cameras[] = {Camera(0, 0), Camera(51.5, -0.1, 5), Camera(-33.9, 151.2, -3),
                                 Camera(89.9, 179.9, 2, 300, 600), Camera(-70, -179.5, 0, 954, 498)};
  for (const GlobeCamera& camera : cameras) {
    SCOPED_TRACE(camera.ViewLatitude);
    // The centre pixel's centre is the view centre.
    const GlobeHit centre = PanelToGlobe(camera, camera.Width / 2, camera.Height / 2);
    EXPECT_NEAR(centre.Point.Latitude, camera.ViewLatitude, 1e-6);
    EXPECT_NEAR(NormalizedLongitude(centre.Point.Longitude - camera.ViewLongitude), 0, 1e-6);
    int hits = 0;
    for (double y = 0.5; y < camera.Height; y += 7) {
      for (double x = 0.5; x < camera.Width; x += 5) {
        const GlobeHit hit = PanelToGlobe(camera, x, y);
        if (!hit.OnGlobe) continue;
        ++hits;
        const auto back = GlobeToPanel(camera, Vector(hit.Point));
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(back->X, x, 1e-6);
        EXPECT_NEAR(back->Y, y, 1e-6);
      }
    }
    EXPECT_GT(hits, 100);
  }
}

TEST(GlobeGeometry, NorthIsUpAndEastIsRightAtTheCentre) {
  const GlobeCamera camera = Camera(10, 20);
  const auto north = GlobeToPanel(camera, UnitVectorOf(15 * kDegree, 20 * kDegree));
  const auto east = GlobeToPanel(camera, UnitVectorOf(10 * kDegree, 25 * kDegree));
  ASSERT_TRUE(north && east);
  EXPECT_NEAR(north->X, camera.Width / 2, 1e-9);
  EXPECT_LT(north->Y, camera.Height / 2 - 5);
  EXPECT_GT(east->X, camera.Width / 2 + 5);
  EXPECT_NEAR(east->Y, camera.Height / 2, 2);  // the parallel curves a little
}

TEST(GlobeGeometry, OnlyPointsBeforeTheHorizonAreVisible) {
  // Seen from 6 Earth radii the horizon lies acos(1/6) = 80.4 degrees from
  // the view centre: points between it and 90 degrees are hidden as well.
  const GlobeCamera camera = Camera(0, 0);
  struct Case {
    double lng;
    bool visible;
  } cases[] = {{0, true}, {80, true}, {80.5, false}, {85, false}, {90, false}, {135, false}, {180, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lng);
    const auto point = UnitVectorOf(0, c.lng * kDegree);
    EXPECT_EQ(IsVisible(camera, OffsetFromView(camera, point)), c.visible);
    EXPECT_EQ(GlobeToPanel(camera, point).has_value(), c.visible);
  }
}

TEST(GlobeGeometry, ThePointerPicksTheMostPopulousPlaceWithinSixPixels) {
  const GlobeCamera camera = Camera(51.5, 0, 3);
  // Index 0 and 1 show about 3 pixels apart; 1 has more people.
  const std::vector<std::array<double, 3>> places = {
      UnitVectorOf(51.5 * kDegree, 0), UnitVectorOf(51.5 * kDegree, 0.05 * kDegree),
      UnitVectorOf(51.5 * kDegree, 179 * kDegree)};  // behind the globe
  const std::vector<int> byPopulation = {2, 0, 1};  // smallest first
  const auto p0 = GlobeToPanel(camera, places[0]);
  const auto p1 = GlobeToPanel(camera, places[1]);
  ASSERT_TRUE(p0 && p1);
  ASSERT_LT(std::hypot(p1->X - p0->X, p1->Y - p0->Y), 6);
  EXPECT_EQ(PlaceAt(camera, p0->X, p0->Y, byPopulation, places), 1);
  EXPECT_EQ(PlaceAt(camera, p0->X, p0->Y, std::vector<int>{1, 0}, places), 0);
  EXPECT_EQ(PlaceAt(camera, p0->X - 5.9, p0->Y, std::vector<int>{0}, places), 0);
  EXPECT_EQ(PlaceAt(camera, p0->X - 6.1, p0->Y, std::vector<int>{0}, places), -1);
  // The far side never snaps, wherever its projection would fall.
  for (double x = 0; x < camera.Width; x += 3) {
    for (double y = 0; y < camera.Height; y += 3) {
      ASSERT_NE(PlaceAt(camera, x, y, std::vector<int>{2}, places), 2);
    }
  }
}

// After a drag the grabbed point shows under the pointer, or, with the
// pointer beyond the globe, on the edge towards it.
TEST(GlobeGeometry, TheGrabbedPointFollowsThePointer) {
  struct Case {
    const char* what;
    double viewLat, viewLng;
    int zoom;
    double fromX, fromY, toX, toY;  // panel positions of the press and of the pointer now
  } cases[] = {
      {"right", 0, 0, 0, 238, 124, 300, 124},
      {"left and up", 40, 10, 0, 250, 150, 180, 90},
      {"across the centre", -20, 60, 2, 100, 60, 350, 200},
      {"far right, near the edge", 0, 0, 0, 240, 124, 326, 124},
      {"across the date line", 10, 179, 0, 200, 124, 320, 120},
      {"near the North Pole", 80, 0, 0, 238, 40, 238, 120},
      {"round the North Pole", 85, -30, 1, 220, 60, 290, 70},
      {"near the South Pole", -75, 100, 0, 260, 200, 230, 140},
      {"zoomed in", 51.5, -0.1, 5, 10, 10, 470, 240},
      {"zoomed out", 0, 0, -3, 238, 124, 260, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlobeCamera camera = Camera(c.viewLat, c.viewLng, c.zoom);
    const GlobeHit press = PanelToGlobe(camera, c.fromX, c.fromY);
    ASSERT_TRUE(press.OnGlobe);
    // Moved in ten steps, as mouse moves come.
    for (int step = 1; step <= 10; ++step) {
      const double x = c.fromX + (c.toX - c.fromX) * step / 10, y = c.fromY + (c.toY - c.fromY) * step / 10;
      const GlobePoint view = DragView(camera, press.Point, x, y);
      camera.ViewLatitude = view.Latitude;
      camera.ViewLongitude = view.Longitude;
      const auto shown = GlobeToPanel(camera, Vector(press.Point));
      ASSERT_TRUE(shown.has_value()) << "step " << step;
      EXPECT_LT(std::hypot(shown->X - x, shown->Y - y), 1.0) << "step " << step;
      EXPECT_GE(camera.ViewLongitude, -648000);
      EXPECT_LT(camera.ViewLongitude, 648000);
    }
  }
}

TEST(GlobeGeometry, DraggingPastTheEdgeKeepsTheGrabbedPointOnTheEdge) {
  GlobeCamera camera = Camera(0, 0);
  const double middle = camera.Height / 2;
  const GlobeHit press = PanelToGlobe(camera, 250, middle);
  // Pointer far to the right, beyond the globe.
  for (double x : {365.0, 400.0, 470.0}) {  // the globe ends at 358 pixels
    SCOPED_TRACE(x);
    const GlobePoint view = DragView(camera, press.Point, x, middle);
    GlobeCamera turned = camera;
    turned.ViewLatitude = view.Latitude;
    turned.ViewLongitude = view.Longitude;
    const auto hit = OffsetFromView(turned, Vector(press.Point));
    EXPECT_NEAR(hit.Alpha, std::acos(1.0 / 6), 1e-9);
    EXPECT_NEAR(hit.Psi, 0, 1e-9);
  }
}

TEST(GlobeGeometry, AGrabAtAPoleDoesNotTurnTheView) {
  const GlobeCamera camera = Camera(60, 25);
  for (double pole : {90.0, -90.0}) {
    const GlobePoint view = DragView(camera, {pole * kDegree, 40 * kDegree}, 400, 30);
    EXPECT_EQ(view.Latitude, camera.ViewLatitude);
    EXPECT_EQ(view.Longitude, camera.ViewLongitude);
  }
}

TEST(GlobeGeometry, LongitudesWrapIntoOneTurn) {
  EXPECT_EQ(NormalizedLongitude(648000), -648000);
  EXPECT_EQ(NormalizedLongitude(-648000), -648000);
  EXPECT_EQ(NormalizedLongitude(1296000 + 3600), 3600);
  EXPECT_EQ(NormalizedLongitude(-1296000 - 3600), -3600);
}

}  // namespace
}  // namespace horavel
