// Frame timing of the panel's paints, read from a counter the test moves
// itself: no sleeping, no clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/support/gui_application.h"
#include "ui/gl/frame_timer.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {
namespace {

class FrameTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GuiApplication();
    panel_.SetPerformanceCounter([this] { return now_; }, 1000);  // milliseconds
    panel_.Fps_Enabled = true;
  }
  TKvOpenGLPanel panel_{TKvOpenGLPanel::Mode::OffScreen};
  std::int64_t now_ = 123456;
};

TEST_F(FrameTiming, APaintsDurationGivesTheFramesPerSecondTruncated) {
  struct Row {
    int paintMilliseconds;
    int framesPerSecond;
  };
  const Row rows[] = {{20, 50}, {3, 333}, {7, 142}, {1000, 1}, {1500, 0}};
  int paint = 0;
  panel_.OnPaint = [&](TKvOpenGLPanel*) { now_ += paint; };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.paintMilliseconds);
    paint = row.paintMilliseconds;
    panel_.Paint();
    EXPECT_EQ(panel_.FramesPerSecond(), row.framesPerSecond);
  }
  // Not measured while switched off: the last value stays.
  panel_.Fps_Enabled = false;
  paint = 20;
  panel_.Paint();
  EXPECT_EQ(panel_.FramesPerSecond(), 0);
}

// Without a paint handler nothing moves the counter between the readings:
// the paint took less than a tick, counted as one (1000 a second here), where
// dividing by the elapsed time would divide by zero.
TEST_F(FrameTiming, APanelWithoutPaintHandlerStillMeasuresAFiniteRate) {
  panel_.Paint();
  EXPECT_EQ(panel_.FramesPerSecond(), 1000);
}

TEST(FramesPerSecondOf, StaysWithinAnIntForAnyReading) {
  struct Row {
    std::int64_t elapsed, frequency;
    int expected;
  };
  const Row rows[] = {
      {20'000'000, 1'000'000'000, 50},
      {0, 1'000'000'000, 1'000'000'000},  // less than a tick
      {-5, 1000, 1000},                   // a counter that stepped back
      {1, std::int64_t{1} << 40, std::numeric_limits<int>::max()},
      {20, 0, 0},  // no counter frequency
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.elapsed);
    EXPECT_EQ(FramesPerSecondOf(row.elapsed, row.frequency), row.expected);
  }
}

}  // namespace
}  // namespace horavel
