// The on-screen panel in a real window on the (virtual) X server: what the
// screen shows is read back from the server itself.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "tests/support/gui_application.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

class OnScreenPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here stops the test before its body runs, so every test below can assume a window
    // system.
    if (!test::HasWindowSystem())
      GTEST_SKIP() << "needs an X server (run the tests through scripts/run-tests)";
    host_ = std::make_unique<QWidget>();
    host_->resize(80, 60);
    panel_ = std::make_unique<TKvOpenGLPanel>(TKvOpenGLPanel::Mode::OnScreen, host_.get());
    panel_->Widget()->setGeometry(0, 0, 80, 60);
    // The count goes up each time a context is made; the last test expects 2 after the window is
    // destroyed and made again.
    panel_->OnInit = [this](TKvOpenGLPanel*) { ++inits_; };
    panel_->OnError = [this](TKvOpenGLPanel* p) { errors_.push_back(p->ErrorText.toStdString()); };
    panel_->OnPaint = [this](TKvOpenGLPanel* p) {
      ++paints_;
      // An ASSERT inside this lambda returns only from the lambda, so the clear is skipped if the
      // context cannot be made current.
      ASSERT_TRUE(p->MakeOpenGLPanelCurrent());
      // The viewport covers the whole buffer, so the centre pixel that ShownColour reads is always
      // cleared.
      glViewport(0, 0, p->BufferWidth(), p->BufferHeight());
      glClearColor(qRed(colour_) / 255.0f, qGreen(colour_) / 255.0f, qBlue(colour_) / 255.0f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      // A single buffer is drawn straight to the window, and glFinish waits for that drawing
      // before the screen is read.
      if (!p->DoubleBuffered()) glFinish();
    };
  }
  void TearDown() override {
    // The panel is destroyed first, while the host it was created on still exists.
    panel_.reset();
    host_.reset();
  }

  void ShowAndWaitForPaint() {
    host_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    WaitForPaints(1);
  }
  void WaitForPaints(int count) {
    QElapsedTimer timer;
    timer.start();
    while (paints_ < count && timer.elapsed() < 5000) QTest::qWait(10);
    ASSERT_GE(paints_, count);
    QTest::qWait(50);  // let the server take what was swapped
  }
  // The colour the X server shows at the panel's centre.
  QRgb ShownColour() {
    // grabWindow(0, ...) reads in screen coordinates, so the widget's centre (40, 30) is mapped to
    // global ones.
    const QPoint centre = panel_->Widget()->mapToGlobal(QPoint(40, 30));
    const QImage shot = host_->screen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
    // Alpha is forced to opaque so the result compares equal to qRgb values, which carry alpha
    // 255.
    return shot.pixel(0, 0) | 0xFF000000u;
  }
  // The shown colour once it is the expected one, or after two seconds.
  QRgb ShownColourOnceItIs(QRgb expected) {
    QElapsedTimer timer;
    timer.start();
    QRgb shown = ShownColour();
    while (shown != expected && timer.elapsed() < 2000) {
      QTest::qWait(20);
      shown = ShownColour();
    }
    // On timeout the last colour read is returned, so the caller's EXPECT_EQ shows what the screen
    // held.
    return shown;
  }

  std::unique_ptr<QWidget> host_;
  std::unique_ptr<TKvOpenGLPanel> panel_;
  QRgb colour_ = qRgb(255, 0, 0);
  int inits_ = 0, paints_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(OnScreenPanel, CreatesItsContextWithTheWindowAndSwapsAfterPaint) {
  ShowAndWaitForPaint();
  EXPECT_EQ(inits_, 1);
  EXPECT_TRUE(panel_->HandleAllocated());
  EXPECT_TRUE(panel_->DoubleBuffered());
  EXPECT_EQ(ShownColourOnceItIs(qRgb(255, 0, 0)), qRgb(255, 0, 0));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(OnScreenPanel, WithoutAutoSwapTheDrawingShowsOnlyAfterSwapBuffers) {
  ShowAndWaitForPaint();
  ASSERT_EQ(ShownColourOnceItIs(qRgb(255, 0, 0)), qRgb(255, 0, 0));
  panel_->AutoSwapBuffers = false;
  colour_ = qRgb(0, 255, 0);
  const int before = paints_;
  panel_->Invalidate();
  WaitForPaints(before + 1);
  // Read once rather than polled: the green paint went to the back buffer, so red must still show.
  EXPECT_EQ(ShownColour(), qRgb(255, 0, 0));
  panel_->SwapBuffers();
  EXPECT_EQ(ShownColourOnceItIs(qRgb(0, 255, 0)), qRgb(0, 255, 0));
}

TEST_F(OnScreenPanel, TheGdiFlagGivesASingleBufferThatShowsAtOnce) {
  // The flags are set before the window is shown, so the context is created single-buffered.
  panel_->SetPFDFlags(kDefaultPFDFlags.With(f_PFD_SUPPORT_GDI));
  EXPECT_FALSE(panel_->PFDFlags().Contains(f_PFD_DOUBLEBUFFER));
  colour_ = qRgb(0, 0, 255);
  ShowAndWaitForPaint();
  EXPECT_FALSE(panel_->DoubleBuffered());
  EXPECT_EQ(ShownColourOnceItIs(qRgb(0, 0, 255)), qRgb(0, 0, 255));
}

TEST_F(OnScreenPanel, MultisamplingIsAPreferenceNotAnError) {
  panel_->SetMultiSample(true);
  ShowAndWaitForPaint();
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(panel_->HandleAllocated());
  // A count of 1 would mean no real multisampling, so only 0 or 2 and more pass.
  EXPECT_TRUE(panel_->Samples() == 0 || panel_->Samples() >= 2) << panel_->Samples();
}

TEST_F(OnScreenPanel, MouseEventsReachTheHandlers) {
  std::vector<std::string> seen;
  panel_->OnMouseDown = [&](TKvOpenGLPanel* sender, QMouseEvent* event) {
    EXPECT_EQ(sender, panel_.get());
    seen.push_back("down " + std::to_string(event->position().toPoint().x()));
  };
  panel_->OnMouseUp = [&](TKvOpenGLPanel*, QMouseEvent*) { seen.push_back("up"); };
  panel_->OnClick = [&](TKvOpenGLPanel*) { seen.push_back("click"); };
  ShowAndWaitForPaint();
  // The click is at (12, 20) in the native window's coordinates; the press must report x = 12,
  // followed by up and click in that order.
  QTest::mouseClick(panel_->NativeWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 20));
  EXPECT_EQ(seen, (std::vector<std::string>{"down 12", "up", "click"}));
}

TEST_F(OnScreenPanel, DestroyingTheWindowReleasesTheContextAndShowingAgainMakesANewOne) {
  ShowAndWaitForPaint();
  panel_->NativeWindow()->destroy();
  EXPECT_FALSE(panel_->HandleAllocated());
  // Making the handle again runs OnInit a second time, hence inits_ of 2.
  panel_->HandleNeeded();
  EXPECT_TRUE(panel_->HandleAllocated());
  EXPECT_EQ(inits_, 2);
}

}  // namespace
}  // namespace horavel
