// Bitmap-font text drawn through display lists into an off-screen panel.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "tests/support/gui_application.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

struct Ink {
  int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;  // OpenGL rows: 0 at the bottom
  bool any() const { return right >= 0; }
};

// Draws text at a raster position and reports where pixels were lit.
Ink DrawAndFindInk(TKvOpenGLPanel& panel, const std::string& text, int x, int y) {
  panel.OnPaint = [&](TKvOpenGLPanel* p) {
    ASSERT_TRUE(p->MakeOpenGLPanelCurrent());
    glViewport(0, 0, p->BufferWidth(), p->BufferHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, p->Width(), 0, p->Height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(255, 255, 255);
    glRasterPos2i(x, y);
    p->Draw2DText(text);
  };
  panel.Paint();
  const QImage image = panel.GrabFramebuffer();
  Ink ink;
  for (int row = 0; row < image.height(); ++row) {
    for (int column = 0; column < image.width(); ++column) {
      if (qRed(image.pixel(column, row)) == 0) continue;
      const int glRow = image.height() - 1 - row;
      ink.left = std::min(ink.left, column);
      ink.right = std::max(ink.right, column);
      ink.bottom = std::min(ink.bottom, glRow);
      ink.top = std::max(ink.top, glRow);
    }
  }
  return ink;
}

class BitmapFont : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GuiApplication();
    panel_.SetSize(120, 40);
    panel_.Font2D_Enabled = true;
    panel_.SetFont2DType(LogicalFont("Tahoma", -11));  // falls back to the system's sans-serif
  }
  TKvOpenGLPanel panel_{TKvOpenGLPanel::Mode::OffScreen};
};

TEST_F(BitmapFont, TextSitsOnTheRasterPositionAndMeasuresWhatIsDrawn) {
  const Ink ink = DrawAndFindInk(panel_, "HH+1h", 10, 12);
  ASSERT_TRUE(ink.any());
  const QSize size = panel_.Get2DTextSize("HH+1h");
  EXPECT_GE(size.height(), 11);
  EXPECT_LE(size.height(), 16);
  // The capitals stand on the baseline, at the raster position.
  EXPECT_EQ(ink.bottom, 12);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.left, 12);
  EXPECT_LE(ink.right, 10 + size.width());
  EXPECT_GE(ink.right, 10 + size.width() - 3);
  EXPECT_LE(ink.top, 12 + size.height());
}

TEST_F(BitmapFont, TextWithACodeOutsideTheFontDrawsNothing) {
  // The default range is 32 .. 127.
  const std::string cases[] = {"", std::string("H\x1F", 2), "H\x80", "\xFF"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_FALSE(DrawAndFindInk(panel_, text, 10, 12).any());
  }
  EXPECT_TRUE(DrawAndFindInk(panel_, "H~", 10, 12).any());
}

TEST_F(BitmapFont, GlyphsFollowTheDevicePixelRatio) {
  const Ink single = DrawAndFindInk(panel_, "H", 10, 12);
  const QSize singleSize = panel_.Get2DTextSize("H");
  panel_.SetDevicePixelRatio(2.0);
  const Ink twice = DrawAndFindInk(panel_, "H", 10, 12);
  // Raster positions are in logical pixels, glyphs rasterised at the device size.
  EXPECT_EQ(twice.bottom, 24);
  EXPECT_NEAR(twice.top - twice.bottom, 2 * (single.top - single.bottom), 2);
  EXPECT_NEAR(panel_.Get2DTextSize("H").width(), singleSize.width(), 1);
}

}  // namespace
}  // namespace horavel
