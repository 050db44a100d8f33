// The refresh's small rules: blinking, the strip's size, keeping it
// on the desktop, hit-testing and the announcement text.
#include "app/strip/strip_rules.h"

#include <gtest/gtest.h>

namespace horavel {
namespace {

TEST(StripRules, StripSize) {
  EXPECT_EQ(StripSizeFor(4, 100, true), QSize(400, 100));
  EXPECT_EQ(StripSizeFor(4, 100, false), QSize(100, 400));
  EXPECT_EQ(StripSizeFor(3, 134, true), QSize(402, 134));
}

TEST(StripRules, OneClockSquareStaysOnTheDesktop) {
  const QRect single(0, 0, 1920, 1080);
  const QRect leftOfPrimary(-1280, 0, 3200, 1080);  // a monitor left of the primary one
  struct Case {
    const char* what;
    QRect window, desktop;
    QPoint expected;
  } cases[] = {
      {"inside stays", {100, 200, 400, 100}, single, {100, 200}},
      {"far right comes back", {5000, 200, 400, 100}, single, {1820, 200}},
      {"far left keeps its last square", {-1000, 200, 400, 100}, single, {-300, 200}},
      {"below comes up", {10, 2000, 400, 100}, single, {10, 980}},
      {"above comes down", {10, -500, 100, 400}, single, {10, -300}},
      {"on a monitor left of the primary stays", {-1200, 100, 400, 100}, leftOfPrimary, {-1200, 100}},
      {"past that monitor's left edge", {-3000, 100, 400, 100}, leftOfPrimary, {-1580, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeepReachable(c.window, c.desktop, 100), c.expected);
  }
}

TEST(StripRules, PointsOutsideTheClocksHitNothing) {
  EXPECT_EQ(ClockIndexAt({0, 0}, 4, 100, true), 0);
  EXPECT_EQ(ClockIndexAt({399, 99}, 4, 100, true), 3);
  EXPECT_EQ(ClockIndexAt({400, 50}, 4, 100, true), -1);
  EXPECT_EQ(ClockIndexAt({50, 100}, 4, 100, true), -1);
  EXPECT_EQ(ClockIndexAt({-1, 50}, 4, 100, true), -1);
  EXPECT_EQ(ClockIndexAt({50, 250}, 4, 100, false), 2);
  EXPECT_EQ(ClockIndexAt({150, 50}, 4, 100, false), -1);
}

TEST(StripRules, AnnouncementNamesEveryAdjustedClock) {
  ChangeAnnouncement none;
  EXPECT_TRUE(none.Empty());
  ChangeAnnouncement two;
  two.Add("Sydney");
  two.Add("");
  two.Add("Auckland");
  EXPECT_FALSE(two.Empty());
  EXPECT_EQ(two.Message(), "Your clocks have been adjusted in: Sydney, , Auckland");
}

TEST(StripRules, PlaceTextIsTheNameOrTheCoordinates) {
  EXPECT_EQ(PlaceText("Oslo", 0, 0), "Oslo");
  EXPECT_EQ(PlaceText("", 51.5 * 3600, -0.1 * 3600), "51° 30' 0\" N  0° 6' 0\" W");
}

}  // namespace
}  // namespace horavel
