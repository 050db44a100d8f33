#include "ui/gl/globe_view.h"

#include <cmath>
#include <numbers>

#include "engine/places/kvv50.h"
#include "ui/gl/bmptexture.h"

namespace horavel {

void GlobeView::CentreOn(double latitude, double longitude) {
  ViewLatitude = GrabLatitude = latitude;
  ViewLongitude = GrabLongitude = longitude;
}

GlobeCamera GlobeView::Camera(double width, double height) const {
  GlobeCamera camera;
  camera.ViewLatitude = ViewLatitude;
  camera.ViewLongitude = ViewLongitude;
  camera.CameraDistance = CameraDistance;
  camera.EarthRadius = EarthRadius;
  camera.FieldOfView = FieldOfView;
  camera.Width = width;
  camera.Height = height;
  return camera;
}

bool GlobeView::CanZoomIn() const {
  return ZoomLevel < kGlobeMostZoomIn;
}

bool GlobeView::CanZoomOut() const {
  // The field grows by factors of the square root of 2 from 20 degrees, so
  // the comparison with 45 degrees is never a near tie.
  return FieldOfView < kGlobeWidestFieldOfView;
}

bool GlobeView::ZoomIn() {
  if (!CanZoomIn()) return false;
  ++ZoomLevel;
  FieldOfView /= std::numbers::sqrt2;
  return true;
}

bool GlobeView::ZoomOut() {
  if (!CanZoomOut()) return false;
  --ZoomLevel;
  FieldOfView *= std::numbers::sqrt2;
  return true;
}

void GlobeView::InitDrawingState() {}

unsigned GlobeView::UploadEarthTexture(const BMPTexture&) {
  return 0;
}

void GlobeView::Paint(int, int, double, const KvEquObjTbl*, double, double, bool) const {}

}  // namespace horavel
