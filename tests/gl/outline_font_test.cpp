// Outline-font text drawn by the real OpenGL of the machine (Mesa), measured
// in its pixels and held against Qt's own rendering and metrics of the font.
#include "ui/gl/outline_font.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <string>

#include "tests/support/gui_application.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

// Both installed by scripts/install-deps: DejaVu Sans (fonts-dejavu-core)
// of TrueType outlines, Nimbus Sans (fonts-urw-base35) of PostScript ones,
// whose contours run the other way round.
QFont Face(const char* family = "DejaVu Sans") {
  QFont face(QString::fromLatin1(family));
  face.setPixelSize(100);
  return face;
}

constexpr int kSize = 200;  // pixels of the panel, each way
constexpr double kPixelsPerEm = 100;

// Drawn in white, or the front of a face in green (see View).
bool Lit(QRgb pixel) {
  return qGreen(pixel) > 128;
}

// The back of a face, in red (see View).
bool BackShown(QRgb pixel) {
  return qRed(pixel) > 64 && qGreen(pixel) < 64;
}

// The smallest rectangle around the lit pixels (image rows, top first).
QRect LitBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (Lit(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

int Count(const QImage& image, bool (*which)(QRgb)) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += which(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

int LitCount(const QImage& image) {
  return Count(image, Lit);
}

// How the text is looked at: turned about the y axis by turnDegrees, after
// its origin was put at (1 em, 0.5 em) of a 2 x 2 em view.
struct View {
  float turnDegrees = 0;
  // With the depth test, the fronts of faces (as their winding says) green
  // and their backs red, lit by a light from the viewer: of a solid whose
  // faces all face outwards only fronts show, and those that face the
  // viewer (by their normals) bright.
  bool facesChecked = false;
};

class OutlineFont : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GuiApplication();
    panel_.SetSize(kSize, kSize);
    ASSERT_TRUE(panel_.MakeOpenGLPanelCurrent());
  }

  std::unique_ptr<OpenGLFont3D> Build(TFont3DFormat format, float extrusion, float deviation = 0.002f,
                                      const QFont& face = Face()) {
    return panel_.Create3DFont(face, 32, format, extrusion, deviation, 96);
  }

  QImage Draw(const OpenGLFont3D* font, std::string_view text, View view = {}) {
    EXPECT_TRUE(panel_.MakeOpenGLPanelCurrent());
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSize / kPixelsPerEm, 0, kSize / kPixelsPerEm, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1, 1, 1);
    if (view.facesChecked) {
      const GLfloat towardsViewer[] = {0, 0, 1, 0}, none[] = {0, 0, 0, 1};
      const GLfloat green[] = {0, 1, 0, 1}, red[] = {1, 0, 0, 1};
      glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
      glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
      glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
      glMaterialfv(GL_FRONT, GL_DIFFUSE, green);
      glMaterialfv(GL_BACK, GL_DIFFUSE, red);
      glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, none);
      glEnable(GL_LIGHT0);
      glEnable(GL_LIGHTING);
      glEnable(GL_DEPTH_TEST);
    }
    glTranslatef(1.0f, 0.5f, 0);
    glRotatef(view.turnDegrees, 0, 1, 0);
    panel_.Draw3DText(font, text);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    return panel_.GrabFramebuffer();
  }

  TKvOpenGLPanel panel_{TKvOpenGLPanel::Mode::OffScreen};
};

// The box a glyph's metrics give, in image pixels, seen from the front.
QRectF MetricBox(const GlyphMetricsFloat& m) {
  const double left = kSize / 2 + m.GlyphOriginX * kPixelsPerEm;
  const double top = kSize - (kSize / 4 + m.GlyphOriginY * kPixelsPerEm);
  return QRectF(left, top, m.BlackBoxX * kPixelsPerEm, m.BlackBoxY * kPixelsPerEm);
}

void ExpectBoxNear(const QRect& lit, const QRectF& expected, double tolerance) {
  EXPECT_NEAR(lit.left(), expected.left(), tolerance) << "left";
  EXPECT_NEAR(lit.right() + 1, expected.right(), tolerance) << "right";
  EXPECT_NEAR(lit.top(), expected.top(), tolerance) << "top";
  EXPECT_NEAR(lit.bottom() + 1, expected.bottom(), tolerance) << "bottom";
}

TEST_F(OutlineFont, TheMetricsOfIAreThoseOfTheFontInEms) {
  const auto font = Build(f_WGL_FONT_POLYGONS, 0.3f);
  ASSERT_NE(font, nullptr);
  const GlyphMetricsFloat& i = font->Metrics['I' - 32];
  // Qt's metrics of the face at 100 pixels, through its font engine's own
  // measures: the stem's ink (its box rounded out to whole pixels) and the
  // capital height of the font's tables.
  const QFontMetricsF qt(Face());
  const QRectF ink = qt.tightBoundingRect(QStringLiteral("I"));
  EXPECT_NEAR(i.BlackBoxX * kPixelsPerEm, ink.width(), 2.0);
  EXPECT_NEAR(i.BlackBoxY * kPixelsPerEm, qt.capHeight(), 1.0);
  EXPECT_NEAR(i.GlyphOriginX * kPixelsPerEm, ink.left(), 1.0);
  EXPECT_NEAR(i.GlyphOriginY * kPixelsPerEm, -ink.top(), 1.0);
  EXPECT_NEAR(i.CellIncX * kPixelsPerEm, qt.horizontalAdvance(QLatin1Char('I')), 1.0);
  EXPECT_EQ(i.CellIncY, 0.0f);

  std::array<double, 3> size{};
  panel_.Get3DTextSize(font.get(), "I", size);
  EXPECT_EQ(size, (std::array<double, 3>{i.BlackBoxX, i.BlackBoxY, 0.3f}));
  panel_.Get3DTextSize(font.get(), "II", size);
  EXPECT_DOUBLE_EQ(size[0], double{i.CellIncX} + double{i.BlackBoxX});
  // What is drawn is as wide as measured: the lists move on by the advance.
  const QRect lit = LitBox(Draw(font.get(), "II"));
  EXPECT_NEAR(lit.width(), size[0] * kPixelsPerEm, 1.0);
}

TEST_F(OutlineFont, FilledIFacesOutwardsFromEverySide) {
  const float extrusion = 0.3f;
  const auto font = Build(f_WGL_FONT_POLYGONS, extrusion);
  ASSERT_NE(font, nullptr);
  const QRectF front = MetricBox(font->Metrics['I' - 32]);
  struct Row {
    const char* name;
    float turnDegrees;
    QRectF box;
  };
  const Row rows[] = {
      {"front", 0, front},
      // Turned half round, the back shows, mirrored about the origin.
      {"back", 180, QRectF(kSize - front.right(), front.top(), front.width(), front.height())},
      // Turned a quarter, the left side shows: as deep as the extrusion,
      // behind z = 0.
      {"side", 90,
       QRectF(kSize / 2 - extrusion * kPixelsPerEm, front.top(), extrusion * kPixelsPerEm, front.height())},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QImage image = Draw(font.get(), "I", {row.turnDegrees, true});
    ExpectBoxNear(LitBox(image), row.box, 1.0);
    // Solid: every pixel inside the box is lit.
    EXPECT_GE(LitCount(image), (row.box.width() - 2) * (row.box.height() - 2));
    EXPECT_EQ(Count(image, BackShown), 0);
  }
}

// Glyphs with holes, curves and crossing strokes, from askew: wherever the
// solid shows, it shows the fronts of its faces.
TEST_F(OutlineFont, ExtrudedGlyphsAreClosedSolidsFacingOutwards) {
  for (const char* family : {"DejaVu Sans", "Nimbus Sans"}) {
    SCOPED_TRACE(family);
    ASSERT_TRUE(QFontInfo(Face(family)).family().startsWith(QString::fromLatin1(family)))
        << "the font is not installed: " << QFontInfo(Face(family)).family().toStdString();
    const auto font = Build(f_WGL_FONT_POLYGONS, 0.4f, 0.01f, Face(family));
    ASSERT_NE(font, nullptr);
    for (const char* text : {"O", "g", "@", "8"}) {
      for (float turn : {30.0f, 60.0f, 120.0f, 150.0f, 210.0f, 240.0f, 300.0f, 330.0f}) {
        SCOPED_TRACE(std::string(text) + " turned " + std::to_string(turn));
        const QImage image = Draw(font.get(), text, {turn, true});
        const int shown = Count(image, [](QRgb p) { return qRed(p) > 16 || qGreen(p) > 16; });
        ASSERT_GT(shown, 300);
        // Where two faces meet at the outline a pixel may go either way.
        EXPECT_LE(Count(image, BackShown), shown / 100);
      }
    }
  }
}

TEST_F(OutlineFont, LinesOutlineTheGlyphAndLeaveItsInsideUnlit) {
  const auto lines = Build(f_WGL_FONT_LINES, 0.3f);
  ASSERT_NE(lines, nullptr);
  const QRectF box = MetricBox(lines->Metrics['I' - 32]);
  const QImage image = Draw(lines.get(), "I");
  ExpectBoxNear(LitBox(image), box, 1.0);
  EXPECT_FALSE(Lit(image.pixel(box.center().toPoint())));
  // Two columns and two rows of pixels, about.
  EXPECT_LT(LitCount(image), 2 * (box.width() + box.height()) + 8);
}

// The glyphs filled in OpenGL against Qt's own rasteriser filling the same
// outlines (without smoothing): holes stay open, descenders go below the
// baseline, curves are followed to the deviation.
TEST_F(OutlineFont, FilledGlyphsCoverWhatQtFillsForTheirOutlines) {
  QFont face = Face();
  face.setHintingPreference(QFont::PreferNoHinting);
  QRawFont raw = QRawFont::fromFont(face);
  ASSERT_TRUE(raw.isValid());
  const auto fine = Build(f_WGL_FONT_POLYGONS, 0.1f, 0.002f);
  const auto coarse = Build(f_WGL_FONT_POLYGONS, 0.1f, 0.05f);
  ASSERT_NE(fine, nullptr);
  ASSERT_NE(coarse, nullptr);
  for (const char* text : {"O", "B", "g", "@"}) {
    SCOPED_TRACE(text);
    QImage expected(kSize, kSize, QImage::Format_RGB32);
    expected.fill(Qt::black);
    {
      QPainter painter(&expected);
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.translate(kSize / 2, kSize * 3 / 4);  // the origin at (1 em, 0.5 em), y down
      painter.fillPath(raw.pathForGlyph(raw.glyphIndexesForString(QString::fromLatin1(text)).front()),
                       Qt::white);
    }
    const int glyphPixels = LitCount(expected);
    ASSERT_GT(glyphPixels, 500);
    auto differing = [&](const QImage& drawn) {
      int count = 0;
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) count += Lit(drawn.pixel(x, y)) != Lit(expected.pixel(x, y)) ? 1 : 0;
      }
      return count;
    };
    // Pixels on the edge may fall either way; a hole filled or a glyph moved
    // would differ by hundreds.
    EXPECT_LT(differing(Draw(fine.get(), text)), glyphPixels / 25);
    // Chords 5 % of an em from the curves cut visibly into them.
    EXPECT_GT(differing(Draw(coarse.get(), text)), differing(Draw(fine.get(), text)) + 20);
  }
}

TEST_F(OutlineFont, ATextWithACodeOutsideTheFontIsZeroSizedAndNotDrawn) {
  const auto font = Build(f_WGL_FONT_POLYGONS, 0.3f);
  ASSERT_NE(font, nullptr);
  struct Row {
    const char* name;
    const OpenGLFont3D* font;
    std::string text;
    std::array<double, 3> size;  // after a call on {7, 7, 7}
  };
  const Row rows[] = {
      {"code 200 (beyond 32 + 96)", font.get(), "I\xC8", {0, 0, 0}},
      {"code 31 (before 32)", font.get(), std::string("\x1FI"), {0, 0, 0}},
      {"empty text: nothing written", font.get(), "", {7, 7, 7}},
      {"no font: nothing written", nullptr, "I", {7, 7, 7}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::array<double, 3> size{7, 7, 7};
    panel_.Get3DTextSize(row.font, row.text, size);
    EXPECT_EQ(size, row.size);
    EXPECT_EQ(LitCount(Draw(row.font, row.text)), 0);
  }
}

TEST_F(OutlineFont, DrawingLeavesTheWindingAndListBaseAsTheyWere) {
  const auto font = Build(f_WGL_FONT_POLYGONS, 0.3f);
  ASSERT_NE(font, nullptr);
  for (GLint winding : {GL_CW, GL_CCW}) {
    glFrontFace(static_cast<GLenum>(winding));
    glListBase(1234);
    panel_.Draw3DText(font.get(), "Ig");
    GLint after = 0, base = 0;
    glGetIntegerv(GL_FRONT_FACE, &after);
    glGetIntegerv(GL_LIST_BASE, &base);
    EXPECT_EQ(after, winding);
    EXPECT_EQ(base, 1234);
  }
  glFrontFace(GL_CCW);
}

TEST_F(OutlineFont, ThePanelsFontIsMadeWithTheContextAndGoesWithIt) {
  TKvOpenGLPanel panel(TKvOpenGLPanel::Mode::OffScreen);
  panel.Font3D_Enabled = true;
  panel.SetFont3DType(Face());
  panel.SetFont3DFormat(f_WGL_FONT_LINES);
  panel.Font3D_Extrustion = 0.25f;
  panel.Font3D_FirstGylph = 65;
  panel.Font3D_NumGylph = 26;
  const OpenGLFont3D* seenByInit = nullptr;
  panel.OnInit = [&](TKvOpenGLPanel* p) { seenByInit = p->CurrentFont3D(); };
  panel.HandleNeeded();
  ASSERT_NE(seenByInit, nullptr);
  EXPECT_EQ(seenByInit, panel.CurrentFont3D());
  EXPECT_EQ(seenByInit->First, 65);
  EXPECT_EQ(seenByInit->Count, 26);
  EXPECT_EQ(seenByInit->Extrusion, 0.25f);
  EXPECT_TRUE(glIsList(static_cast<GLuint>(seenByInit->ListBase)));
  std::array<double, 3> size{};
  panel.Get3DTextSize("AZ", size);
  EXPECT_GT(size[0], 0.5);
  panel.DestroyHandle();
  EXPECT_EQ(panel.CurrentFont3D(), nullptr);
  panel.HandleNeeded();
  EXPECT_NE(panel.CurrentFont3D(), nullptr);
}

}  // namespace
}  // namespace horavel
