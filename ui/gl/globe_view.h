// The globe view: the Earth as a textured sphere seen from space, the bright
// stars behind it and a dark-red cross at the chosen location, drawn with
// legacy OpenGL into the current context. The location dialog shows it on
// an on-screen panel and turns and zooms it; `horavel-cli globe` draws it
// off screen. The geometry (pixels, places, dragging) is globe_geometry.h's.
#pragma once

#include "ui/gl/globe_geometry.h"

namespace horavel {

class KvEquObjTbl;
struct BMPTexture;

class GlobeView {
 public:
  // ---- The view values, at their start values.
  double ViewLatitude = 0;  // arc-seconds: the point at the panel's centre
  double ViewLongitude = 0;
  double GrabLatitude = 0;  // arc-seconds: the point under the pointer when the left button went down
  double GrabLongitude = 0;
  double CameraDistance = kGlobeStartDistance;  // metres, from the Earth's centre
  double EarthRadius = kGlobeEarthRadius;       // metres
  double SnapPixels = kGlobeSnapPixels;
  double FieldOfView = kGlobeStartFieldOfView;  // arc-seconds, vertical
  int ZoomLevel = 0;                            // zoom-in steps taken
  bool Dragging = false;
  // The Earth's texture object in the drawing context's share group; 0 draws
  // a plain white sphere.
  unsigned TextureName = 0;

  // View centre and grabbed point at the location (arc-seconds).
  void CentreOn(double latitude, double longitude);
  // The geometry of this view on a panel of width x height logical pixels.
  GlobeCamera Camera(double width, double height) const;

  // Zoom In: one step closer (the field of view divided by the square root of
  // 2) while fewer than kGlobeMostZoomIn steps were taken. Zoom Out: one step
  // back while the field is narrower than kGlobeWidestFieldOfView. False,
  // changing nothing, at the limit.
  bool CanZoomIn() const;
  bool CanZoomOut() const;
  bool ZoomIn();
  bool ZoomOut();

  // ---- Drawing; the context must be current.
  // The drawing state the view needs, once per context.
  static void InitDrawingState();
  // A texture object holding the picture (an equirectangular map, longitude
  // -180 degrees at the left, north at the top, rows bottom first) with its
  // mipmaps; 0 when OpenGL refuses it.
  static unsigned UploadEarthTexture(const BMPTexture& picture);
  // The Earth texture's filters and wrapping, set on the bound texture, and
  // the modulating texture environment of the current context.
  static void SetEarthTextureParameters();
  // One frame into the viewport of bufferWidth x bufferHeight device
  // pixels (devicePixelRatio per logical pixel: point sizes scale with it):
  // the Earth, the stars of the table (none when null), and the cross at
  // the location (arc-seconds) when markLocation.
  void Paint(int bufferWidth, int bufferHeight, double devicePixelRatio, const KvEquObjTbl* stars,
             double latitude, double longitude, bool markLocation = true) const;
};

}  // namespace horavel
