// The refresh's small rules: blinking, the strip's size, keeping it
// on the desktop, hit-testing and the announcement text.
#include "app/strip/strip_rules.h"

#include <gtest/gtest.h>

namespace horavel {
namespace {

// At size 100 the time line adds 14 rows, and at 200 it adds 25. At 75 the cell stays square.
TEST(StripRules, CellsAreSquaresWithTheTimeLineUnderThem) {
  EXPECT_EQ(ClockCellSize(100, false), QSize(100, 100));
  EXPECT_EQ(ClockCellSize(100, true), QSize(100, 114));
  EXPECT_EQ(ClockCellSize(200, true), QSize(200, 225));
  EXPECT_EQ(ClockCellSize(75, true), QSize(75, 75));  // no room on Small clocks
}

// A strip is count cells along its direction and one cell across. For example, three 100x114 cells
// make 300x114 in a row and 100x342 in a column.
TEST(StripRules, StripSize) {
  EXPECT_EQ(StripSizeFor(4, {100, 100}, true), QSize(400, 100));
  EXPECT_EQ(StripSizeFor(4, {100, 100}, false), QSize(100, 400));
  EXPECT_EQ(StripSizeFor(3, {134, 134}, true), QSize(402, 134));
  EXPECT_EQ(StripSizeFor(3, {100, 114}, true), QSize(300, 114));
  EXPECT_EQ(StripSizeFor(3, {100, 114}, false), QSize(100, 342));
}

// A strip longer than X11's 32,767-pixel windows holds the clocks that fit.
TEST(StripRules, AStripHoldsTheClocksThatFitInAWindow) {
  // Worked numbers: 164 clocks of 200 would take 32,800 pixels, so 163 fit. At ratio 2 each clock
  // takes 400 device pixels, and 81 of them give 32,400. In a column, 217 cells of 151 give
  // exactly 32,767, and 244 cells of 134 give 32,696.
  struct Case {
    int count;
    QSize cell;
    bool horizontal;
    double ratio;
    int expected;
  } cases[] = {
      {256, {75, 75}, true, 1.0, 256},      // 19,200 pixels
      {256, {200, 200}, true, 1.0, 163},    // 163 * 200 = 32,600
      {256, {200, 200}, true, 2.0, 81},
      {256, {134, 151}, false, 1.0, 217},   // Large with the time line, in a column: 32,767 exactly
      {256, {134, 151}, true, 1.0, 244},
      {163, {200, 200}, true, 1.0, 163},
      {3, {40000, 40000}, true, 1.0, 1},    // one clock at least
      {0, {100, 100}, true, 1.0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClocksThatFit(c.count, c.cell, c.horizontal, c.ratio), c.expected)
        << c.count << " clocks of " << c.cell.width() << "x" << c.cell.height() << " at " << c.ratio;
    const int fit = ClocksThatFit(c.count, c.cell, c.horizontal, c.ratio);
    // Only strips of more than one clock are checked against kLongestWindowPixels, because a
    // single clock is kept even when it is longer, as the 40000 case shows.
    if (fit > 1) {
      const QSize strip = StripSizeFor(fit, c.cell, c.horizontal) * c.ratio;
      EXPECT_LE(std::max(strip.width(), strip.height()), kLongestWindowPixels);
    }
  }
}

// KeepReachable returns a new top-left that leaves at least one cell of the strip on the desktop.
// A 400-wide row at x=5000 comes back to 1820, so its first 100-pixel square ends at 1920. One at
// x=-1000 goes to -300, so its last square spans 0 to 100.
TEST(StripRules, OneClockCellStaysOnTheDesktop) {
  const QRect single(0, 0, 1920, 1080);
  const QRect leftOfPrimary(-1280, 0, 3200, 1080);  // a monitor left of the primary one
  const QSize square(100, 100), tall(100, 114);
  struct Case {
    const char* what;
    QRect window, desktop;
    QSize cell;
    QPoint expected;
  } cases[] = {
      {"inside stays", {100, 200, 400, 100}, single, square, {100, 200}},
      {"far right comes back", {5000, 200, 400, 100}, single, square, {1820, 200}},
      {"far left keeps its last square", {-1000, 200, 400, 100}, single, square, {-300, 200}},
      {"below comes up", {10, 2000, 400, 100}, single, square, {10, 980}},
      {"above comes down", {10, -500, 100, 400}, single, square, {10, -300}},
      {"on a monitor left of the primary stays", {-1200, 100, 400, 100}, leftOfPrimary, square, {-1200, 100}},
      {"past that monitor's left edge", {-3000, 100, 400, 100}, leftOfPrimary, square, {-1580, 100}},
      // With the time line the whole cell comes back, its line included.
      {"a row below comes up with its time line", {10, 2000, 400, 114}, single, tall, {10, 966}},
      {"a column above keeps its last cell", {10, -500, 100, 456}, single, tall, {10, -342}},
      {"a column far right comes back", {5000, 10, 100, 456}, single, tall, {1820, 10}},
  };
  // On the desktop that starts at -1280, a strip at -3000 goes to -1580, so its last square begins
  // at -1280. A column of four 114-high cells above the top moves to -342, so its last cell spans
  // 0 to 114.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeepReachable(c.window, c.desktop, c.cell), c.expected);
  }
}

TEST(StripRules, PointsOutsideTheClocksHitNothing) {
  const QSize square(100, 100), tall(100, 114);
  struct Case {
    QPoint point;
    QSize cell;
    bool horizontal;
    int expected;
  } cases[] = {
      {{0, 0}, square, true, 0},
      {{399, 99}, square, true, 3},
      {{400, 50}, square, true, -1},
      {{50, 100}, square, true, -1},
      {{-1, 50}, square, true, -1},
      {{50, 250}, square, false, 2},
      {{150, 50}, square, false, -1},
      // The time line under a square belongs to its clock.
      {{250, 105}, tall, true, 2},
      {{399, 113}, tall, true, 3},
      {{50, 114}, tall, true, -1},
      {{50, 110}, tall, false, 0},
      {{50, 114}, tall, false, 1},
      {{50, 455}, tall, false, 3},
      {{50, 456}, tall, false, -1},
  };
  // The grid has four clocks, and the time line counts as part of its cell. In a 114-high column,
  // y=114 falls in clock 1 and y=456 lies just past the fourth cell.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y()
                                    << (c.horizontal ? " row" : " column"));
    EXPECT_EQ(ClockIndexAt(c.point, 4, c.cell, c.horizontal), c.expected);
  }
}

TEST(StripRules, AnnouncementNamesEveryAdjustedClock) {
  ChangeAnnouncement none;
  EXPECT_TRUE(none.Empty());
  ChangeAnnouncement two;
  two.Add("Sydney");
  two.Add("");
  two.Add("Auckland");
  EXPECT_FALSE(two.Empty());
  // An empty name stays as an empty item between the commas, so names are joined as given and not
  // filtered.
  EXPECT_EQ(two.Message(), "Your clocks have been adjusted in: Sydney, , Auckland");
}

TEST(StripRules, PlaceTextIsTheNameOrTheCoordinates) {
  // Coordinates are in arcseconds. 51.5*3600 prints as 51° 30' 0" N, and -0.1*3600, which is -360
  // arcseconds, prints as 0° 6' 0" W; the sign picks the hemisphere letter.
  EXPECT_EQ(PlaceText("Oslo", 0, 0), "Oslo");
  EXPECT_EQ(PlaceText("", 51.5 * 3600, -0.1 * 3600), "51° 30' 0\" N  0° 6' 0\" W");
}

}  // namespace
}  // namespace horavel
