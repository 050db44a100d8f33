// Windows of the strip open beside it, never over it, with their whole frame
// on the screen: a strip at each edge of the screen, at scale 1 and 2.
#include <gtest/gtest.h>

#include "app/strip/window_placement.h"

namespace horavel {
namespace {

TEST(WindowPlacement, BesideTheStripWithTheWholeFrameOnTheScreen) {
  const QMargins frame(4, 30, 4, 4);  // a title bar and thin borders
  struct Case {
    const char* where;
    QRect available;  // the screen's free area, logical pixels
    QRect strip;
    bool horizontal;
    QSize window;
  } cases[] = {
      {"row at the top", {0, 24, 1280, 776}, {0, 24, 300, 100}, true, {526, 330}},
      {"row at the bottom", {0, 24, 1280, 776}, {200, 700, 400, 100}, true, {526, 330}},
      {"row at the right end", {0, 0, 1280, 800}, {1000, 300, 280, 100}, true, {600, 400}},
      {"column at the left", {0, 0, 1280, 800}, {0, 100, 100, 400}, false, {572, 700}},
      {"column at the right", {0, 0, 1280, 800}, {1180, 0, 100, 800}, false, {572, 700}},
      {"second screen", {1280, 0, 1920, 1080}, {1280, 0, 1000, 134}, true, {572, 750}},
      // Scale 2 on a 1366 x 768 screen: 683 x 384 logical pixels.
      {"scale 2, row at the top", {0, 0, 683, 384}, {0, 0, 150, 50}, true, {300, 250}},
      {"scale 2, column at the right", {0, 0, 683, 384}, {633, 0, 50, 300}, false, {300, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const QPoint at = PlaceBesideStrip(c.strip, c.horizontal, c.window, frame, c.available);
    const QRect contents(at, c.window);
    const QRect outer = contents.marginsAdded(frame);
    EXPECT_TRUE(c.available.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                             << outer.height();
    EXPECT_FALSE(outer.intersects(c.strip));
  }
}

TEST(WindowPlacement, WithoutRoomTheTitleBarStaysOnTheScreen) {
  // A strip across the middle of a small screen: no side has room for the
  // window; it keeps its title bar on the screen and covers the strip least.
  const QRect available(0, 0, 683, 384);
  const QRect strip(0, 150, 683, 50);
  const QMargins frame(4, 30, 4, 4);
  const QPoint at = PlaceBesideStrip(strip, true, {500, 300}, frame, available);
  const QRect outer = QRect(at, QSize(500, 300)).marginsAdded(frame);
  EXPECT_GE(outer.top(), available.top());
  EXPECT_LE(outer.left() + outer.width(), available.right() + 1);
}

}  // namespace
}  // namespace horavel
