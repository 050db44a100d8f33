// The off-screen panel against the real OpenGL of the machine (Mesa under
// Xvfb, or EGL without a display).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/gui_application.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

using Mode = TKvOpenGLPanel::Mode;

// Fixture that only calls test::GuiApplication() before each test; every test makes its own
// panels.
class OffscreenPanel : public ::testing::Test {
 protected:
  void SetUp() override { test::GuiApplication(); }
};

// Window coordinates in logical pixels, origin at the bottom left.
void PixelProjection(TKvOpenGLPanel* panel) {
  // The viewport spans the buffer in device pixels while glOrtho uses the logical size, so one
  // unit is one logical pixel at any device pixel ratio.
  glViewport(0, 0, panel->BufferWidth(), panel->BufferHeight());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, panel->Width(), 0, panel->Height(), -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

TEST_F(OffscreenPanel, DrawsIntoItsBufferAndReadsBackStraightAlphaTopRowFirst) {
  TKvOpenGLPanel panel(Mode::OffScreen);
  panel.SetSize(40, 20);
  int inits = 0;
  panel.OnInit = [&](TKvOpenGLPanel*) {
    ++inits;
    glClearColor(0, 0, 1, 1);
  };
  panel.OnPaint = [](TKvOpenGLPanel* p) {
    ASSERT_TRUE(p->MakeOpenGLPanelCurrent());
    PixelProjection(p);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4ub(255, 0, 0, 128);
    glRecti(0, 10, 20, 20);  // the upper left quarter
  };
  panel.Paint();
  panel.Paint();
  // Two paints but one OnInit: initialisation runs once, when the context is first made.
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(panel.HandleAllocated());
  EXPECT_TRUE(panel.DoubleBuffered());
  const QImage image = panel.GrabFramebuffer();
  ASSERT_EQ(image.size(), QSize(40, 20));
  // Image rows come top first, so y 5 lies in the upper half, which OpenGL's bottom-left origin
  // puts at y 10 to 20: the red quad. Its red reads back as 255, not 128, because the colour is
  // returned unpremultiplied.
  EXPECT_EQ(image.pixel(5, 5), qRgba(255, 0, 0, 128));
  EXPECT_EQ(image.pixel(30, 15), qRgba(0, 0, 255, 255));
  // Lower left: outside the quad, so only the clear colour set in OnInit.
  EXPECT_EQ(image.pixel(5, 15), qRgba(0, 0, 255, 255));
}

// A diagonal edge: with multisampling some pixels along it are partly covered.
int PartlyCoveredPixels(bool multiSample, int* samples) {
  TKvOpenGLPanel panel(Mode::OffScreen);
  panel.SetMultiSample(multiSample);
  panel.SetSize(32, 32);
  // A white triangle on black whose slanted edge cuts across pixels; without multisampling each
  // pixel is wholly in or out.
  panel.OnPaint = [](TKvOpenGLPanel* p) {
    p->MakeOpenGLPanelCurrent();
    PixelProjection(p);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(255, 255, 255);
    glBegin(GL_TRIANGLES);
    glVertex2f(0, 0);
    glVertex2f(32, 0);
    glVertex2f(0, 29.3f);
    glEnd();
  };
  panel.Paint();
  *samples = panel.Samples();
  const QImage image = panel.GrabFramebuffer();
  int partly = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int red = qRed(image.pixel(x, y));
      // Red strictly between 0 and 255 only comes from averaging samples of differing coverage.
      if (red != 0 && red != 255) ++partly;
    }
  }
  return partly;
}

// The resolve by a shader of our own against the driver's: many overlapping
// triangles of random colours and opacities, so that most pixels along their
// edges average four different samples.
TEST_F(OffscreenPanel, TheShaderResolveGivesTheDriversPixels) {
  TKvOpenGLPanel panel(Mode::OffScreen);
  // The context must be current before Load, which takes the panel's proc loader.
  ASSERT_TRUE(panel.MakeOpenGLPanelCurrent());
  OffscreenFramebuffer buffer;
  std::string error;
  ASSERT_TRUE(buffer.Load(panel.ProcLoader(), error)) << error;
  ASSERT_TRUE(buffer.Create(150, 90, 4, 24, error)) << error;
  // The test cannot run where the shader resolve is unavailable, so it stops here instead of
  // comparing a blit with itself.
  ASSERT_TRUE(buffer.ResolvesWithShader()) << "no multisampled textures or GLSL 1.50 here";
  glViewport(0, 0, 150, 90);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 150, 0, 90, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // A clear alpha of 0.4 makes the background test alpha in the resolve as well.
  glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // A fixed seed draws the same 1500 triangles every run.
  std::mt19937 random(7);
  // Each corner lies within 9 units of a random centre, so the triangles are small and overlap
  // densely.
  std::uniform_real_distribution<float> x(0, 150), y(0, 90), near(-9, 9);
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < 1500; ++i) {
    glColor4ub(random() % 256, random() % 256, random() % 256, random() % 256);
    const float cx = x(random), cy = y(random);
    for (int corner = 0; corner < 3; ++corner) glVertex2f(cx + near(random), cy + near(random));
  }
  glEnd();
  struct Rect {
    int x, y, width, height;
  } rects[] = {{0, 0, 150, 90}, {17, 9, 100, 61}};
  for (const Rect& r : rects) {
    SCOPED_TRACE(testing::Message() << r.width << " x " << r.height << " at " << r.x << ", " << r.y);
    std::vector<quint32> byShader(static_cast<std::size_t>(r.width) * r.height), byBlit(byShader.size());
    // The same rectangle is read twice, resolved once by the shader and once by the blit.
    buffer.PreferBlitForResolving(false);
    buffer.ReadBgra(r.x, r.y, r.width, r.height, byShader.data(), r.width);
    buffer.PreferBlitForResolving(true);
    buffer.ReadBgra(r.x, r.y, r.width, r.height, byBlit.data(), r.width);
    // std::mismatch returns end for byShader when every pixel agrees.
    const auto differs = std::mismatch(byShader.begin(), byShader.end(), byBlit.begin());
    EXPECT_TRUE(differs.first == byShader.end())
        << "pixel " << differs.first - byShader.begin() << std::hex << ": " << *differs.first
        << " instead of " << *differs.second;
    std::vector<quint32> distinct(byBlit);
    std::sort(distinct.begin(), distinct.end());
    // More than 1000 distinct colours shows the picture varies enough for the comparison to mean
    // something.
    EXPECT_GT(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 1000);
  }
}

TEST_F(OffscreenPanel, MultisamplingSmoothsEdgesWithoutIt) {
  int samples = 0;
  EXPECT_EQ(PartlyCoveredPixels(false, &samples), 0);
  // Without multisampling the panel reports 0 samples.
  EXPECT_EQ(samples, 0);
  EXPECT_GT(PartlyCoveredPixels(true, &samples), 20);
  // Either 4 or 2 samples is accepted.
  EXPECT_TRUE(samples == 4 || samples == 2) << samples;
}

TEST_F(OffscreenPanel, EachPanelDrawsIntoItsOwnBuffers) {
  TKvOpenGLPanel a(Mode::OffScreen), b(Mode::OffScreen);
  auto fill = [](TKvOpenGLPanel& panel, float red, float green) {
    ASSERT_TRUE(panel.MakeOpenGLPanelCurrent());
    glClearColor(red, green, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  };
  fill(a, 1, 0);
  EXPECT_TRUE(a.MakeOpenGLPanelCurrent());  // already current: at once
  fill(b, 0, 1);
  // Each panel keeps its own colour: clearing b left a's buffer red.
  EXPECT_EQ(a.GrabFramebuffer().pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(b.GrabFramebuffer().pixel(1, 1), qRgb(0, 255, 0));
}

TEST_F(OffscreenPanel, ResizingRemakesTheBuffersAtTheDevicePixelRatio) {
  TKvOpenGLPanel panel(Mode::OffScreen);
  int resizes = 0;
  panel.OnResize = [&](TKvOpenGLPanel*) { ++resizes; };
  // With the handle made first, the first SetSize fires OnResize and repeating the same size fires
  // none.
  panel.HandleNeeded();
  panel.SetSize(30, 10);
  panel.SetSize(30, 10);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(panel.GrabFramebuffer().size(), QSize(30, 10));
  // Doubling the ratio remakes the buffers at 60 x 20 device pixels for the same 30 x 10 logical
  // size and counts as a second resize.
  panel.SetDevicePixelRatio(2.0);
  EXPECT_EQ(resizes, 2);
  const QImage image = panel.GrabFramebuffer();
  EXPECT_EQ(image.size(), QSize(60, 20));
  EXPECT_EQ(image.devicePixelRatio(), 2.0);
}

TEST_F(OffscreenPanel, AFailedCreationIsReportedAndLeavesAPanelThatStillPaints) {
  TKvOpenGLPanel panel(Mode::OffScreen);
  panel.SetSize(1000000, 4);  // beyond any implementation's buffer size
  std::vector<std::string> errors;
  int inits = 0, paints = 0;
  // Errors are collected in the order they are reported.
  panel.OnError = [&](TKvOpenGLPanel* p) { errors.push_back(p->ErrorText.toStdString()); };
  panel.OnInit = [&](TKvOpenGLPanel*) { ++inits; };
  panel.OnPaint = [&](TKvOpenGLPanel* p) {
    ++paints;
    EXPECT_FALSE(p->MakeOpenGLPanelCurrent());
  };
  panel.Paint();
  EXPECT_FALSE(panel.HandleAllocated());
  EXPECT_EQ(inits, 0);
  // OnPaint still runs once although OnInit never does.
  EXPECT_EQ(paints, 1);
  // Three errors: the refused pixel format, the failed context creation, and the paint handler's
  // failed MakeOpenGLPanelCurrent.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].rfind("SetPixelFormat:framebuffer of 1000000 x 4 pixels refused", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1], "Open GL Context Create Failed");
  EXPECT_EQ(errors[2], "wglMakeCurrent:the panel has no OpenGL context");
  // Without buffers the grab is a null image.
  EXPECT_TRUE(panel.GrabFramebuffer().isNull());
}

TEST_F(OffscreenPanel, SharedListsAreCallableAndInitRunsAgain) {
  TKvOpenGLPanel a(Mode::OffScreen), b(Mode::OffScreen);
  ASSERT_TRUE(a.MakeOpenGLPanelCurrent());
  // The display list is made in a's context.
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glClearColor(1, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEndList();
  int inits = 0;
  b.OnInit = [&](TKvOpenGLPanel*) { ++inits; };
  b.HandleNeeded();
  ASSERT_TRUE(b.MakeOpenGLPanelCurrent());
  // Before sharing, b's context does not know a's list.
  EXPECT_FALSE(glIsList(list));
  EXPECT_TRUE(b.PanelShareLists(&a));
  // The second count: PanelShareLists made b's context anew and ran OnInit again after the first
  // run from HandleNeeded.
  EXPECT_EQ(inits, 2);
  ASSERT_TRUE(b.MakeOpenGLPanelCurrent());
  EXPECT_TRUE(glIsList(list));
  glCallList(list);
  // Calling a's list in b cleared b's buffer to yellow.
  EXPECT_EQ(b.GrabFramebuffer().pixel(0, 0), qRgb(255, 255, 0));
  EXPECT_TRUE(b.PanelShareLists(&a));  // already sharing: nothing made anew
  EXPECT_EQ(inits, 2);
}

}  // namespace
}  // namespace horavel
