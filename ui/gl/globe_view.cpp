#include "ui/gl/globe_view.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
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

void GlobeView::InitDrawingState() {
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glPolygonMode(GL_FRONT, GL_FILL);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glEnable(GL_POINT_SMOOTH);
  glDisable(GL_LIGHTING);
}

void GlobeView::SetEarthTextureParameters() {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

unsigned GlobeView::UploadEarthTexture(const BMPTexture& picture) {
  if (picture.Width <= 0 || picture.Height <= 0 ||
      picture.Pixels.size() < static_cast<std::size_t>(picture.Width) * picture.Height * picture.Components) {
    return 0;
  }
  // Earlier errors are not this upload's.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  if (name == 0) return 0;
  glBindTexture(GL_TEXTURE_2D, name);
  SetEarthTextureParameters();
  // The rows are packed: an RGB row of a width not a multiple of 4 is not
  // padded to 4 bytes, OpenGL's default.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = picture.Components == 4 ? GL_RGBA : GL_RGB;
  // Built once a run: for the 4096 x 2048 Earth image about 0.1 s here.
  const GLint built = gluBuild2DMipmaps(GL_TEXTURE_2D, picture.Components, picture.Width, picture.Height,
                                        format, GL_UNSIGNED_BYTE, picture.Pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (built != 0 || glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    return 0;
  }
  return name;
}

namespace {

constexpr double kDegreesPerArcsecond = 1.0 / 3600;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// A point of the sphere as gluSphere lays it out (z through the North Pole,
// longitude 0 towards -y, east towards +x), radius r.
void SphereVertex(double latitudeDegrees, double longitudeDegrees, double r) {
  const double lat = latitudeDegrees * kRadiansPerDegree, lng = longitudeDegrees * kRadiansPerDegree;
  glVertex3d(r * std::cos(lat) * std::sin(lng), -r * std::cos(lat) * std::cos(lng), r * std::sin(lat));
}

// The diameter in pixels of a star of visual magnitude m: the disc of
// 20 / (pi 2.25^(m + 1.5)) square pixels, so that each magnitude has about
// 2.25 times the area of the next fainter one (nearly the 2.512 of the
// brightness), Sirius (-1.46) about 19 pixels.
double StarDiameter(double magnitude) {
  return 2 * std::sqrt(20 / (std::numbers::pi * std::pow(2.25, magnitude + 1.5)));
}

// The stars in the table's order (faintest first, so bright stars cover
// faint ones). A star under a pixel across is one pixel, as grey as its
// share of it, drawn unsmoothed: without blending a smoothed point of size 1
// lights every pixel it touches in full (three or four on Mesa's llvmpipe).
// glPointSize cannot change inside glBegin, so runs of stars of one size (all
// the faint ones) share one.
void DrawStars(const KvEquObjTbl& stars, double distance, double devicePixelRatio) {
  const double r = 0.99 * distance;
  double runSize = -1;
  bool open = false;
  for (int i = 0; i < stars.Count(); ++i) {
    const KvEquObj& star = stars.Item(i);
    const double d = StarDiameter(star.Magnitude);
    const double size = (d >= 1 ? d : 1) * devicePixelRatio;
    if (size != runSize) {
      if (open) glEnd();
      if (d >= 1) {
        glEnable(GL_POINT_SMOOTH);
      } else {
        glDisable(GL_POINT_SMOOTH);
      }
      glPointSize(static_cast<GLfloat>(size));
      glBegin(GL_POINTS);
      open = true;
      runSize = size;
    }
    const double grey = d >= 1 ? 1 : d;
    glColor3d(grey, grey, grey);
    glVertex3d(r * star.Xyz[0], r * star.Xyz[1], r * star.Xyz[2]);
  }
  if (open) glEnd();
  glEnable(GL_POINT_SMOOTH);
}

// A dark-red cross through the location, just above the ground: its
// parallel and its meridian, each over 180 degrees in 3-degree steps.
void DrawCross(double latitudeDegrees, double longitudeDegrees, double radius, double devicePixelRatio) {
  constexpr int kSteps = 60;
  constexpr double kStep = 3;
  glColor3d(0.5, 0, 0);
  glLineWidth(static_cast<GLfloat>(devicePixelRatio));
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i <= kSteps; ++i) SphereVertex(latitudeDegrees, longitudeDegrees - 90 + i * kStep, radius);
  glEnd();
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i <= kSteps; ++i) SphereVertex(-90 + i * kStep, longitudeDegrees, radius);
  glEnd();
}

}  // namespace

void GlobeView::Paint(int bufferWidth, int bufferHeight, double devicePixelRatio, const KvEquObjTbl* stars,
                      double latitude, double longitude, bool markLocation) const {
  bufferWidth = std::max(bufferWidth, 1);
  bufferHeight = std::max(bufferHeight, 1);
  glViewport(0, 0, bufferWidth, bufferHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(FieldOfView * kDegreesPerArcsecond, static_cast<double>(bufferWidth) / bufferHeight,
                 CameraDistance * 0.5, CameraDistance * 2);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_LIGHTING);

  // The Earth's frame: the view centre turned towards the eye, north up,
  // then the pole from gluSphere's z axis to y.
  glColor3d(1, 1, 1);
  glTranslated(0, 0, -CameraDistance);
  glRotated(ViewLatitude * kDegreesPerArcsecond, 1, 0, 0);
  glRotated(ViewLongitude * kDegreesPerArcsecond, 0, -1, 0);
  glRotated(-90, 1, 0, 0);
  if (TextureName != 0) {
    glBindTexture(GL_TEXTURE_2D, TextureName);
    glEnable(GL_TEXTURE_2D);
  }
  GLUquadric* quadric = gluNewQuadric();
  if (quadric != nullptr) {
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricTexture(quadric, GL_TRUE);
    gluSphere(quadric, EarthRadius, 60, 60);
    gluDeleteQuadric(quadric);
  }
  // Untextured from here: stars and cross keep their own colours.
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);

  if (stars != nullptr) DrawStars(*stars, CameraDistance, devicePixelRatio);
  if (markLocation) {
    DrawCross(latitude * kDegreesPerArcsecond, longitude * kDegreesPerArcsecond, 1.003 * EarthRadius,
              devicePixelRatio);
  }
}

}  // namespace horavel
