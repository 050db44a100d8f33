// The globe as OpenGL draws it, probed pixel by pixel against the geometry
// the dialog uses for the pointer (globe_geometry.h): a texture whose colours
// name their own latitude and longitude shows whether every pixel lies where
// the geometry says, and stars and the cross are measured in pixels.
#include "ui/gl/globe_view.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/places/kvv50.h"
#include "tests/support/gui_application.h"
#include "ui/gl/bmptexture.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

constexpr double kDegree = 3600;  // arc-seconds
constexpr double kRadian = 180 / std::numbers::pi;

// The view at a centre (degrees), zoomed by steps (negative: out).
GlobeView ViewAt(double lat, double lng, int zoom = 0) {
  GlobeView view;
  view.CentreOn(lat * kDegree, lng * kDegree);
  for (int i = 0; i < zoom; ++i) EXPECT_TRUE(view.ZoomIn());
  for (int i = 0; i > zoom; --i) EXPECT_TRUE(view.ZoomOut());
  return view;
}

// An off-screen panel that draws one globe frame at a time, without
// multisampling, so that a pixel shows what covers its centre.
class GlobePanel {
 public:
  GlobePanel(int width, int height, double devicePixelRatio = 1) {
    panel_.SetSize(width, height);
    panel_.SetDevicePixelRatio(devicePixelRatio);
    panel_.OnInit = [](TKvOpenGLPanel*) { GlobeView::InitDrawingState(); };
  }
  unsigned Upload(const BMPTexture& picture) {
    EXPECT_TRUE(panel_.MakeOpenGLPanelCurrent()) << panel_.ErrorText.toStdString();
    return GlobeView::UploadEarthTexture(picture);
  }
  QImage Draw(const GlobeView& view, const KvEquObjTbl* stars = nullptr, bool mark = false) {
    panel_.OnPaint = [&](TKvOpenGLPanel* panel) {
      ASSERT_TRUE(panel->MakeOpenGLPanelCurrent());
      view.Paint(panel->BufferWidth(), panel->BufferHeight(), panel->DevicePixelRatio(), stars,
                 view.ViewLatitude, view.ViewLongitude, mark);
    };
    panel_.Paint();
    return panel_.GrabFramebuffer();
  }

 private:
  TKvOpenGLPanel panel_{TKvOpenGLPanel::Mode::OffScreen};
};

class GlobeDrawing : public ::testing::Test {
 protected:
  void SetUp() override { test::GuiApplication(); }
};

// ---- A texture whose colour says where it is.

// 361 x 180 RGB texels, rows bottom first: a row of 1083 bytes is no multiple
// of 4, so rows read with OpenGL's default alignment would drift. Longitude
// goes round a circle of red and blue (so that filtering across the date line
// still decodes), latitude up a ramp of green.
BMPTexture WhereTexture() {
  BMPTexture texture;
  texture.Width = 361;
  texture.Height = 180;
  texture.Components = 3;
  texture.Format = GL_RGB;
  texture.Type = GL_UNSIGNED_BYTE;
  for (int row = 0; row < texture.Height; ++row) {
    for (int column = 0; column < texture.Width; ++column) {
      const double lng = (-180 + (column + 0.5) * 360.0 / texture.Width) / kRadian;
      texture.Pixels.push_back(static_cast<unsigned char>(std::lround(127.5 + 127 * std::cos(lng))));
      texture.Pixels.push_back(static_cast<unsigned char>(std::lround((row + 0.5) / texture.Height * 255)));
      texture.Pixels.push_back(static_cast<unsigned char>(std::lround(127.5 + 127 * std::sin(lng))));
    }
  }
  return texture;
}

// The latitude and longitude (degrees) a pixel of WhereTexture names.
GlobePoint Decode(QRgb pixel) {
  return {qGreen(pixel) / 255.0 * 180 - 90, std::atan2(qBlue(pixel) - 127.5, qRed(pixel) - 127.5) * kRadian};
}

// The angle between two points (degrees).
double DegreesApart(const GlobePoint& a, const GlobePoint& b) {
  const double la = a.Latitude / kRadian, lb = b.Latitude / kRadian;
  const double c = std::sin(la) * std::sin(lb) +
                   std::cos(la) * std::cos(lb) * std::cos((a.Longitude - b.Longitude) / kRadian);
  return std::acos(std::clamp(c, -1.0, 1.0)) * kRadian;
}

TEST_F(GlobeDrawing, EveryProbedPixelShowsThePlaceTheGeometryPutsThere) {
  constexpr int kWidth = 477, kHeight = 249;  // the dialog's globe area
  GlobePanel panel(kWidth, kHeight);
  const unsigned texture = panel.Upload(WhereTexture());
  ASSERT_NE(texture, 0u);
  struct Centre {
    const char* name;
    double lat, lng;
  };
  const Centre centres[] = {{"null island", 0, 0},
                            {"London", 51.5, -0.1},
                            {"Sydney", -33.9, 151.2},
                            {"near the North Pole", 78, 30},
                            {"over the date line", 10, 179}};
  // Probes as fractions of the globe's radius (or of the half height when
  // the globe fills the panel), right and up from the centre.
  const double probes[][2] = {{0, 0}, {0.4, 0.3}, {-0.6, 0.5}, {0.1, -0.85}, {-0.88, -0.1}, {0.3, 0.9}};
  for (const Centre& centre : centres) {
    for (const int zoom : {-3, 0, 5}) {
      SCOPED_TRACE(testing::Message() << centre.name << ", zoom " << zoom);
      GlobeView view = ViewAt(centre.lat, centre.lng, zoom);
      view.TextureName = texture;
      const QImage image = panel.Draw(view);
      const GlobeCamera camera = view.Camera(kWidth, kHeight);
      const double reach = std::min(camera.GlobeRadiusPixels(), kHeight / 2.0 - 2);
      for (const auto& probe : probes) {
        const int x = static_cast<int>(kWidth / 2 + probe[0] * reach);
        const int y = static_cast<int>(kHeight / 2 - probe[1] * reach);
        const GlobeHit hit = PixelToGlobe(camera, x, y);
        ASSERT_TRUE(hit.OnGlobe);
        const GlobePoint expected{hit.Point.Latitude / kDegree, hit.Point.Longitude / kDegree};
        // The texture's last half texel at either pole is filtered with the
        // other pole's (it repeats); those latitudes say nothing.
        if (std::abs(expected.Latitude) > 80) continue;
        const GlobePoint seen = Decode(image.pixel(x, y));
        EXPECT_LT(DegreesApart(seen, expected), 1.5)
            << "pixel (" << x << ", " << y << ") shows " << seen.Latitude << ", " << seen.Longitude
            << " instead of " << expected.Latitude << ", " << expected.Longitude;
      }
    }
  }
}

TEST_F(GlobeDrawing, TheGlobesRadiusIsTheGeometrysAtEveryZoom) {
  for (int zoom = -3; zoom <= kGlobeMostZoomIn; ++zoom) {
    SCOPED_TRACE(zoom);
    const GlobeView view = ViewAt(20, 40, zoom);
    // Odd sizes: the middle row's pixel centres lie on the globe's centre line.
    constexpr int kHeight = 101;
    const double radius = view.Camera(1, kHeight).GlobeRadiusPixels();
    const int width = 2 * static_cast<int>(radius) + 21;
    GlobePanel panel(width, kHeight);
    const QImage image = panel.Draw(view);  // no texture: a plain white sphere
    EXPECT_EQ(image.pixel(width / 2, kHeight / 2), qRgb(255, 255, 255));
    int lit = 0;
    for (int x = 0; x < width; ++x) lit += qRed(image.pixel(x, kHeight / 2)) > 127 ? 1 : 0;
    EXPECT_NEAR(lit / 2.0, radius, 1.0);
  }
}

TEST_F(GlobeDrawing, UnusablePicturesGiveNoTexture) {
  GlobePanel panel(8, 8);
  EXPECT_EQ(panel.Upload(BMPTexture{}), 0u);
  BMPTexture truncated = WhereTexture();
  truncated.Pixels.resize(100);
  EXPECT_EQ(panel.Upload(truncated), 0u);
}

// ---- Stars and the cross.

// A table of stars of one's own.
class StarList : public KvEquObjTbl {
 public:
  int Load(const std::filesystem::path&) override { return Count(); }
  int Count() const override { return static_cast<int>(stars_.size()); }
  const KvEquObj& Item(int index) const override { return stars_[index]; }
  void Add(const std::array<double, 3>& xyz, float magnitude) { stars_.push_back({xyz, 0, 0, magnitude}); }

 private:
  std::vector<KvEquObj> stars_;
};

// The direction of a star that a view of (0, 0) shows at the panel position
// (x, y): the ray through the position meets the stars' sphere (0.99 of the
// camera distance round the Earth's centre) behind the Earth. In the eye's
// frame the Earth's centre is at (0, 0, -D); the drawing's frame for this
// view has x east, y towards the eye's -z and z north.
std::array<double, 3> StarShownAt(const GlobeView& view, double width, double height, double x, double y) {
  const double tangent = std::tan(view.FieldOfView / kDegree / kRadian / 2) / (height / 2);
  double u[3] = {(x - width / 2) * tangent, (height / 2 - y) * tangent, -1};
  const double n = std::hypot(u[0], u[1], u[2]);
  for (double& c : u) c /= n;
  const double d = view.CameraDistance, r = 0.99 * d;
  const double t = d * -u[2] + std::sqrt(d * d * u[2] * u[2] - d * d + r * r);
  const double eye[3] = {t * u[0], t * u[1], t * u[2] + d};  // from the Earth's centre
  return {eye[0] / r, -eye[2] / r, eye[1] / r};
}

BMPTexture BlueTexture() {
  BMPTexture texture;
  texture.Width = 8;
  texture.Height = 4;
  texture.Format = GL_RGB;
  texture.Type = GL_UNSIGNED_BYTE;
  for (int i = 0; i < texture.Width * texture.Height; ++i)
    texture.Pixels.insert(texture.Pixels.end(), {0, 0, 255});
  return texture;
}

struct LitPixels {
  int count = 0;
  int brightest = 0;
  double x = 0, y = 0;  // the centroid's pixel centre, logical pixels
};

// The lit pixels of a square of device pixels round the logical position.
LitPixels LitAround(const QImage& image, double x, double y, int half) {
  const double ratio = image.devicePixelRatio();
  LitPixels lit;
  for (int py = static_cast<int>(y * ratio) - half; py <= static_cast<int>(y * ratio) + half; ++py) {
    for (int px = static_cast<int>(x * ratio) - half; px <= static_cast<int>(x * ratio) + half; ++px) {
      const int grey = qGray(image.pixel(px, py));
      if (grey == 0) continue;
      ++lit.count;
      lit.brightest = std::max(lit.brightest, grey);
      lit.x += (px + 0.5) / ratio;
      lit.y += (py + 0.5) / ratio;
    }
  }
  if (lit.count > 0) {
    lit.x /= lit.count;
    lit.y /= lit.count;
  }
  return lit;
}

TEST_F(GlobeDrawing, StarsAreDiscsByMagnitudeBesideTheGlobeAndHiddenBehindIt) {
  constexpr int kWidth = 477, kHeight = 249;
  GlobeView view = ViewAt(0, 0);
  // Sirius and a star at the limit of the naked eye, on pixel centres left
  // and right of the globe; a bright star behind the globe's centre.
  const double sirius[2] = {kWidth / 2.0 + 180, kHeight / 2.0 - 60};
  const double faint[2] = {kWidth / 2.0 - 170, kHeight / 2.0 + 50};
  StarList stars;
  stars.Add(StarShownAt(view, kWidth, kHeight, faint[0], faint[1]), 6);
  stars.Add(StarShownAt(view, kWidth, kHeight, kWidth / 2.0, kHeight / 2.0), -1);
  stars.Add(StarShownAt(view, kWidth, kHeight, sirius[0], sirius[1]), -1.46f);
  for (const double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(testing::Message() << "device pixel ratio " << ratio);
    GlobePanel panel(kWidth, kHeight, ratio);
    view.TextureName = panel.Upload(BlueTexture());
    ASSERT_NE(view.TextureName, 0u);
    const QImage image = panel.Draw(view, &stars);
    // d = 2 sqrt(20 / (pi 2.25^(m + 1.5))) pixels across: 4.97 for Sirius,
    // a disc of 19.4 square pixels (four times as many device pixels at a
    // ratio of 2), white although the Earth's texture is blue.
    const LitPixels bright = LitAround(image, sirius[0], sirius[1], static_cast<int>(6 * ratio));
    EXPECT_NEAR(bright.count, 19.4 * ratio * ratio, 4 * ratio * ratio);
    EXPECT_EQ(image.pixel(static_cast<int>(sirius[0] * ratio), static_cast<int>(sirius[1] * ratio)),
              qRgb(255, 255, 255));
    EXPECT_NEAR(bright.x, sirius[0], 0.5);
    EXPECT_NEAR(bright.y, sirius[1], 0.5);
    // Magnitude 6: d = 0.24, one pixel (at a ratio of 2, 2 x 2) of that grey.
    const LitPixels dim = LitAround(image, faint[0], faint[1], 4);
    EXPECT_EQ(dim.count, static_cast<int>(ratio * ratio));
    EXPECT_NEAR(dim.brightest, 0.241 * 255, 0.05 * 255);
    // The globe hides the star behind it.
    EXPECT_EQ(image.pixel(static_cast<int>(kWidth / 2 * ratio), static_cast<int>(kHeight / 2 * ratio)),
              qRgb(0, 0, 255));
  }
}

TEST_F(GlobeDrawing, TheCrossIsDarkRedAlongTheLocationsMeridianAndParallel) {
  constexpr int kWidth = 477, kHeight = 249;
  GlobePanel panel(kWidth, kHeight);
  GlobeView view = ViewAt(0, 0);
  view.TextureName = panel.Upload(BlueTexture());
  const QImage image = panel.Draw(view, nullptr, true);
  // With the view on the equator both lines are straight through the centre
  // pixel (238, 124): the meridian a column, the equator a row.
  const QRgb crossColour = qRgb(128, 0, 0);
  EXPECT_EQ(image.pixel(238, 124), crossColour);
  for (const int offset : {-100, -40, 40, 100}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(image.pixel(238, 124 + offset), crossColour);
    EXPECT_EQ(image.pixel(238 + offset, 124), crossColour);
    EXPECT_EQ(image.pixel(240, 124 + offset), qRgb(0, 0, 255));  // one pixel wide, over the texture
  }
}

TEST_F(GlobeDrawing, WithoutTheEarthImageTheGlobeIsAPlainWhiteSphere) {
  GlobePanel panel(477, 249);
  const QImage image = panel.Draw(ViewAt(51.5, -0.1));
  EXPECT_EQ(image.pixel(238, 124), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(238 + 100, 124 - 30), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace horavel
