// Where the Explore window reopens, on made-up screens: the expected places
// are worked out by hand from the rule (the title bar wholly on the screens,
// else inside the screen holding most of the window, top-left first).
#include "app/explore/explore_placement.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
void PrintTo(const QRect& r, std::ostream* out) {
  *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
QT_END_NAMESPACE

namespace horavel {
namespace {

const QRect kLaptop(0, 0, 1366, 768);
const QRect kRightMonitor(1366, 0, 1920, 1080);
const QMargins kFrame(4, 32, 4, 4);  // a frame 608 x 436 around a client of 600 x 400
const QSize kLeast(526, 330);

TEST(ExplorePlacement, SavedPlacesOnTodaysScreens) {
  struct Case {
    const char* what;
    QRect saved;
    QSize least;
    QList<QRect> screens;
    QRect placed;
  } cases[] = {
      {"on the screen: stays", {100, 100, 600, 400}, kLeast, {kLaptop}, {100, 100, 600, 400}},
      {"lower half off the bottom, title bar on: stays", {100, 600, 600, 400}, kLeast, {kLaptop},
       {100, 600, 600, 400}},
      {"off the right edge: in by the frame's width", {1000, 100, 600, 400}, kLeast, {kLaptop},
       {758, 100, 600, 400}},
      {"title bar above the top: down to it", {100, -20, 600, 400}, kLeast, {kLaptop}, {100, 0, 600, 400}},
      {"on a monitor unplugged since: onto the one left", {-1500, 60, 610, 400}, kLeast, {kLaptop},
       {0, 60, 610, 400}},
      {"smaller than its content: grows", {100, 100, 300, 200}, kLeast, {kLaptop}, {100, 100, 526, 330}},
      {"larger than the screen: shrinks to it", {0, 0, 2000, 1000}, kLeast, {kLaptop}, {0, 0, 1358, 732}},
      {"across two monitors: stays", {1000, 100, 600, 400}, kLeast, {kLaptop, kRightMonitor},
       {1000, 100, 600, 400}},
      {"title bar partly below the lower screen: onto the monitor holding most of it", {1000, 760, 600, 340},
       kLeast, {kLaptop, kRightMonitor}, {1366, 704, 600, 340}},
      {"content taller than the screen: the least size wins", {0, 50, 600, 400}, {526, 900}, {kLaptop},
       {0, 50, 600, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceOnScreens(c.saved, c.least, kFrame, c.screens), c.placed);
  }
}

}  // namespace
}  // namespace horavel
