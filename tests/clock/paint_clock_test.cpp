// Clocks at real places and instants: what their faces show, read from the
// face description and probed in the painted pixels. Zones come from a real
// tz release, the sky from the VSOP87 series and the Moon theory.
#include "app/clock/paint_clock.h"

#include <gtest/gtest.h>

#include "engine/astro/sun_vsop87.h"
#include "engine/time/iso8601.h"
#include "engine/zoneinfo/resolve.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "tests/clock/face_probe.h"
#include "tests/support/gui_application.h"
#include "tests/zoneinfo/zoneinfo_test_data.h"

namespace horavel {
namespace {

KvTime Ut(const char* text) {
  return ParseIsoTime(text)->time;
}

class PaintClockTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto release = testing_data::ReleaseFolder();
    zonesRead_ = !release.empty() && ReadZoneinfo(release) > 0;
    const auto series = std::filesystem::path(HORAVEL_SHARED_DATA) / "VSOP87" / "VSOP87D.ear";
    seriesRead_ = LoadVsop87(series) == 0 && Vsop87Loaded();
  }
  void SetUp() override {
    if (!zonesRead_) GTEST_SKIP() << "no tz release (shared data or /usr/share/zoneinfo/tzdata.zi)";
    test::GuiApplication();
  }
  static bool HaveSeries() { return seriesRead_; }

  // A clock resolved at ut, with its sky brought up to date.
  std::unique_ptr<TClock> Clock(const char* name, const char* zone, double latDegrees, double lngDegrees,
                                KvTime ut) {
    auto clock = std::make_unique<TClock>();
    clock->Name = name;
    clock->Zone = zone;
    clock->Lat = latDegrees * 3600;
    clock->Lng = lngDegrees * 3600;
    MoveTo(*clock, ut);
    clock->UpdateSky();
    return clock;
  }
  // Shows another instant of the same local day (the sky stays).
  static void MoveTo(TClock& clock, KvTime ut) {
    EXPECT_TRUE(ResolveZoneTime(clock.NowRec, clock.Zone, ut, clock.Lng, &clock.NextRec)) << clock.Zone;
  }

  static inline bool zonesRead_ = false, seriesRead_ = false;
};

bool IsSun(QRgb c) {
  return qRed(c) > 150 && std::abs(qRed(c) - qGreen(c)) < 8 && qBlue(c) < qRed(c) - 40;
}
bool IsLightBand(QRgb c) {
  return qRed(c) > 70 && qBlue(c) > 150 && qBlue(c) > qRed(c) + 40;
}
bool IsDarkBand(QRgb c) {
  return qRed(c) < 70 && qBlue(c) < 110 && qBlue(c) > qRed(c) + 20;
}

TEST_F(PaintClockTest, HandsShowTheLocalWallTime) {
  struct Case {
    const char* zone;
    const char* ut;
    double seconds;  // local time of day
    double x, y;     // a point on the hand named below
    const char* hand;
  } cases[] = {
      {"Asia/Kolkata", "2024-01-10T21:30:00Z", 3 * 3600, 3.5, 0, "hour hand right of the centre at 03:00"},
      {"Asia/Tokyo", "2024-01-10T00:30:00Z", 9.5 * 3600, 0, -7, "minute hand at the bottom at 09:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hand);
    auto clock = Clock("", c.zone, 0, 0, Ut(c.ut));
    ClockPaintSettings settings;
    EXPECT_EQ(DescribeClockFace(*clock, settings).secondsOfDay, c.seconds);
    const QImage& bitmap = PaintClock(*clock, settings);
    EXPECT_TRUE(test::IsBlack(test::DialColour(bitmap, c.x, c.y, 35.8)));
    EXPECT_TRUE(test::IsFaceWhite(test::DialColour(bitmap, -c.x, -c.y, 35.8)));
  }
}

TEST_F(PaintClockTest, SunTravelsTheBandFromRisingToSetting) {
  if (!HaveSeries()) GTEST_SKIP() << "no VSOP87D.ear in " << HORAVEL_SHARED_DATA;
  // London at the June solstice: sunrise 03:43, sunset 20:21 UT.
  auto london = Clock("London", "Europe/London", 51.5074, -0.1278, Ut("2024-06-21T12:00:00Z"));
  ASSERT_TRUE(london->SunRiseFound && london->SunSetFound);
  ClockPaintSettings settings;
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode == 1 ? "clockwise" : "counterclockwise");
    settings.skybandMode = mode;
    const double side = mode == 1 ? -1 : 1;  // where the Sun rises
    struct Case {
      const char* what;
      KvTime at;
      double fraction, x, y;  // the disc's centre on a track of radius 1
    } cases[] = {
        {"rising", london->SunRiseRec.Ut, 0.0, side, 0},
        {"transit", london->SunTransitRec.Ut, 0.5, 0, 1},
        {"setting", london->SunSetRec.Ut, 1.0, -side, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      MoveTo(*london, c.at);
      const ClockFaceState face = DescribeClockFace(*london, settings);
      EXPECT_NEAR(face.sunFraction, c.fraction, 0.03);
      const double track = face.outerSun ? 5.3 : 3.2;
      // The disc's place comes from the instant alone: the wall reading is
      // set to 06:30:30, with every hand pointing down, out of the band's way.
      london->NowRec.Wall = KvTime::FromDate(2024, 6, 21.0) + (6.5 * 3600 + 30) * 15;
      const QImage& bitmap = PaintClock(*london, settings);
      // Inside the disc's visible half.
      EXPECT_TRUE(IsSun(test::DialColour(bitmap, c.x * track, c.y * track + 0.45 * (1 - c.y), 36.1)));
    }
  }
  // Before the rising the Sun is down and the band dark; at noon it is light.
  settings.skybandMode = 1;
  MoveTo(*london, Ut("2024-06-21T00:30:00Z"));
  EXPECT_EQ(DescribeClockFace(*london, settings).sunFraction, -1);
  EXPECT_TRUE(IsDarkBand(test::DialColour(PaintClock(*london, settings), -4.5, 1.5, 36.1)));
  MoveTo(*london, Ut("2024-06-21T12:00:00Z"));
  EXPECT_TRUE(IsLightBand(test::DialColour(PaintClock(*london, settings), -4.5, 1.5, 36.1)));
}

TEST_F(PaintClockTest, MidnightSunCrossesOnceAndPolarNightStaysDark) {
  if (!HaveSeries()) GTEST_SKIP() << "no VSOP87D.ear in " << HORAVEL_SHARED_DATA;
  ClockPaintSettings settings;
  settings.skybandMode = 2;
  auto summer = Clock("Tromso", "Europe/Oslo", 69.65, 18.96, Ut("2024-06-21T10:00:00Z"));
  ASSERT_TRUE(summer->SunUp);
  EXPECT_FALSE(summer->SunRiseFound);
  EXPECT_FALSE(summer->SunSetFound);
  const KvTime transit = summer->SunTransitRec.Ut;
  const double halfWindow = 660960;  // 12 h 14 min 24 s
  const std::pair<KvTime, double> cases[] = {{transit, 0.5},
                                             {transit - halfWindow, 0.0},
                                             {transit + halfWindow, 1.0},
                                             {transit + halfWindow / 2, 0.75},
                                             {transit - halfWindow - 15, -1}};
  for (const auto& [at, fraction] : cases) {
    MoveTo(*summer, at);
    EXPECT_NEAR(DescribeClockFace(*summer, settings).sunFraction, fraction, 1e-9) << fraction;
  }
  auto winter = Clock("Tromso", "Europe/Oslo", 69.65, 18.96, Ut("2024-12-21T10:00:00Z"));
  EXPECT_FALSE(winter->SunUp);
  EXPECT_EQ(DescribeClockFace(*winter, settings).sunFraction, -1);
}

TEST_F(PaintClockTest, ArrowWarnsOfTheNextChange) {
  struct Case {
    const char* ut;
    bool blink;
    bool shown;
    int side;
    std::array<std::uint8_t, 3> colour;
  } cases[] = {
      {"2024-03-21T01:00:00Z", true, true, 1, {63, 63, 63}},  // 10 days before the clocks go forward
      {"2024-03-28T01:00:00Z", true, true, 1, {127, 0, 0}},   // 3 days
      {"2024-03-30T13:00:00Z", true, true, 1, {255, 0, 0}},   // 12 hours
      {"2024-10-24T01:00:00Z", true, true, -1, {127, 0, 0}},  // 3 days before they go back: at the left
      {"2024-03-17T00:59:45Z", true, false, 0, {}},           // 14 days and 15 seconds: not yet
      {"2024-03-30T13:00:00Z", false, false, 0, {}},          // the blink's dark half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ut);
    auto clock = Clock("London", "Europe/London", 51.5, -0.13, Ut(c.ut));
    ClockPaintSettings settings;
    settings.blink = c.blink;
    const ClockFaceState face = DescribeClockFace(*clock, settings);
    EXPECT_EQ(face.arrowShown, c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(face.arrowSide, c.side);
    EXPECT_EQ(face.arrowColour, c.colour);
  }
}

TEST_F(PaintClockTest, BlinkFollowsTheEvenSecondsOnlyWhileShowingThePresent) {
  EXPECT_TRUE(BlinkFlag(Ut("2024-03-30T13:00:00Z"), true));
  EXPECT_FALSE(BlinkFlag(Ut("2024-03-30T13:00:01Z"), true));
  EXPECT_TRUE(BlinkFlag(Ut("2024-03-30T13:00:01Z"), false));
  EXPECT_FALSE(
      BlinkFlag(Ut("1999-12-31T23:59:59Z"), true));  // before the epoch: the day still counts forward
}

TEST_F(PaintClockTest, DifferenceToHomeShowsOnlyWhenThereIsOneAndRoomForIt) {
  const KvTime at = Ut("2024-06-21T12:00:00Z");
  auto london = Clock("London", "Europe/London", 51.5, -0.13, at);
  auto lisbon = Clock("Lisbon", "Europe/Lisbon", 38.7, -9.14, at);  // the same offset in summer
  auto kolkata = Clock("Kolkata", "Asia/Kolkata", 22.57, 88.36, at);
  ClockPaintSettings settings;
  settings.home = london.get();
  EXPECT_EQ(DescribeClockFace(*london, settings).differenceText, "");
  EXPECT_EQ(DescribeClockFace(*lisbon, settings).differenceText, "");
  EXPECT_EQ(DescribeClockFace(*kolkata, settings).differenceText, "+4h 30m ");
  settings.clockSize = 75;
  EXPECT_EQ(DescribeClockFace(*kolkata, settings).differenceText, "");
  settings.clockSize = 134;
  settings.home = kolkata.get();
  EXPECT_EQ(DescribeClockFace(*london, settings).differenceText, "-4h 30m ");
}

TEST_F(PaintClockTest, OnlyTheHomeClocksLabelIsMarkedAndOnlyWhenAsked) {
  const KvTime at = Ut("2025-01-15T12:00:00Z");
  auto london = Clock("London", "Europe/London", 51.5, -0.13, at);
  auto tokyo = Clock("Tokyo", "Asia/Tokyo", 35.68, 139.69, at);
  ClockPaintSettings settings;
  settings.home = london.get();
  settings.homeMark = true;
  EXPECT_EQ(DescribeClockPicture(*london, settings).label, QString::fromUtf16(u"\u2302 London"));
  EXPECT_EQ(DescribeClockPicture(*tokyo, settings).label, "Tokyo");
  settings.homeMark = false;
  EXPECT_EQ(DescribeClockPicture(*london, settings).label, "London");
  // The mark is drawn: the home label's ink reaches further left.
  settings.homeMark = true;
  const QImage marked = PaintClock(*london, settings).copy();
  settings.homeMark = false;
  const QImage plain = PaintClock(*london, settings).copy();
  const auto leftmostInk = [](const QImage& bitmap) {
    for (int x = 0; x < bitmap.width(); ++x) {
      for (int y = bitmap.height() - LabelBandHeight(100); y < bitmap.height(); ++y) {
        if (qAlpha(bitmap.pixel(x, y)) == 255) return x;
      }
    }
    return bitmap.width();
  };
  EXPECT_LT(leftmostInk(marked) + 4, leftmostInk(plain));
}

// The second line a clock is given: Tokyo is nine hours ahead of London in
// January, so it is the next day there from 15:00 UT on.
TEST_F(PaintClockTest, TheTimeLineGivesTheDaysAheadOfHomeOnMediumAndLargerClocksOnly) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  struct Case {
    const char* ut;
    int clockSize;
    bool labelTime, withHome;
    const char* tokyo;
    const char* london;
  } cases[] = {
      {"2025-01-15T23:30:00Z", 100, true, true, "Thu 08:30  +1 day", "Wed 23:30"},
      {"2025-01-15T23:30:00Z", 200, true, true, "Thu 08:30  +1 day", "Wed 23:30"},
      {"2025-01-15T12:00:00Z", 100, true, true, "Wed 21:00", "Wed 12:00"},
      {"2025-01-15T23:30:00Z", 100, true, false, "Thu 08:30", "Wed 23:30"},  // no home, no mark
      {"2025-01-15T23:30:00Z", 75, true, true, "", ""},                      // Small clocks: one line
      {"2025-01-15T23:30:00Z", 100, false, true, "", ""},                    // off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ut << " size " << c.clockSize << (c.labelTime ? " on" : " off")
                                    << (c.withHome ? " home London" : " no home"));
    auto london = Clock("London", "Europe/London", 51.5, -0.13, Ut(c.ut));
    auto tokyo = Clock("Tokyo", "Asia/Tokyo", 35.68, 139.69, Ut(c.ut));
    ClockPaintSettings settings;
    settings.clockSize = c.clockSize;
    settings.labelTime = c.labelTime;
    settings.home = c.withHome ? london.get() : nullptr;
    EXPECT_EQ(DescribeClockPicture(*tokyo, settings).timeLine.toStdString(), c.tokyo);
    EXPECT_EQ(DescribeClockPicture(*london, settings).timeLine.toStdString(), c.london);
  }
  QLocale::setDefault(QLocale::c());
}

TEST_F(PaintClockTest, AnUnnamedClockIsLabelledWithItsCoordinates) {
  auto clock = Clock("", "Europe/London", 51.5, -0.1, Ut("2024-06-21T12:00:00Z"));
  // Whole degrees: 51.5° rounds up; -0.1° is 0°, which takes the positive letter.
  EXPECT_EQ(ClockLabelText(*clock).toStdString(), "52\u00b0 N  0\u00b0 E");
  clock->Name = "Z\u00fcrich";
  EXPECT_EQ(ClockLabelText(*clock), QString::fromUtf8("Z\u00fcrich"));

  // The band holds only transparent and opaque pixels, and the name's ink.
  ClockPaintSettings settings;
  const QImage& bitmap = PaintClock(*clock, settings);
  int opaque = 0;
  for (int y = bitmap.height() - LabelBandHeight(100); y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      const int alpha = qAlpha(bitmap.pixel(x, y));
      EXPECT_TRUE(alpha == 0 || alpha == 255) << x << ", " << y;
      opaque += alpha == 255;
    }
  }
  EXPECT_GT(opaque, 20);
}

}  // namespace
}  // namespace horavel
