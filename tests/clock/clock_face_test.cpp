// Pixel probes of single faces drawn from a face state.
#include "app/clock/clock_face.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/clock/face_probe.h"
#include "tests/support/gui_application.h"

namespace horavel {
namespace {

using test::DialColour;
using test::IsBlack;
using test::IsFaceWhite;

class ClockFace : public ::testing::Test {
 protected:
  void SetUp() override { test::GuiApplication(); }
  // Without multisampling thin lines keep their exact colours.
  test::FacePanel& Exact() {
    if (exact_ == nullptr) exact_ = std::make_unique<test::FacePanel>(false);
    return *exact_;
  }
  test::FacePanel& Smooth() {
    if (smooth_ == nullptr) smooth_ = std::make_unique<test::FacePanel>(true);
    return *smooth_;
  }

 private:
  std::unique_ptr<test::FacePanel> exact_, smooth_;
};

// Lit colours brighten towards the light above the dial, so colours are
// told apart by their balance rather than by fixed values.
bool IsRed(QRgb c) {
  return qRed(c) > 100 && qGreen(c) < qRed(c) - 80 && qBlue(c) < qRed(c) - 80;
}

// A point r units from the dial's centre in the direction of a hand at
// angle degrees clockwise from 12.
QPointF Along(double angle, double r) {
  const double radians = angle * M_PI / 180.0;
  return QPointF(r * std::sin(radians), r * std::cos(radians));
}

TEST_F(ClockFace, HandsPointAtTheTime) {
  struct Case {
    const char* time;
    double seconds;
    double hour, minute, second;  // expected directions, degrees clockwise from 12
  } cases[] = {
      {"03:00:00", 3 * 3600, 90, 0, 0},       // the hour hand right of the centre
      {"09:30:00", 9.5 * 3600, 285, 180, 0},  // the minute hand at the bottom
      // (03:00 and 09:30 have the second hand at 12, so nothing lies opposite
      // the hour hand but the face.)
      {"17:20:45", 17 * 3600 + 20 * 60 + 45, 160.375, 124.5, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    ClockFaceState state;
    state.secondsOfDay = c.seconds;
    const QImage image = Exact().Draw(state);
    auto colourAt = [&](QPointF p) { return DialColour(image, p.x(), p.y(), 35.8); };
    const QPointF hour = Along(c.hour, 3.5), minute = Along(c.minute, 8.5), second = Along(c.second, 6);
    EXPECT_TRUE(IsBlack(colourAt(hour))) << std::hex << colourAt(hour);
    EXPECT_TRUE(IsBlack(colourAt(minute))) << std::hex << colourAt(minute);
    const QRgb red = colourAt(second);
    EXPECT_TRUE(IsRed(red)) << std::hex << red;
    // Opposite the hour hand there is only the face.
    const QRgb opposite = colourAt(Along(c.hour + 180, 3.5));
    EXPECT_TRUE(IsFaceWhite(opposite)) << std::hex << opposite;
  }
}

bool IsSunColour(QRgb c) {
  return qRed(c) > 150 && std::abs(qRed(c) - qGreen(c)) < 8 && qBlue(c) < qRed(c) - 40;
}
bool IsMoonColour(QRgb c) {
  return std::abs(qRed(c) - qBlue(c)) < 8 && std::abs(qRed(c) - qGreen(c)) < 8 && qRed(c) > 80 &&
         qRed(c) < 200;
}
bool IsLightBand(QRgb c) {
  return qRed(c) > 70 && qBlue(c) > 150 && qBlue(c) > qRed(c) + 40;
}
bool IsDarkBand(QRgb c) {
  return qRed(c) < 70 && qBlue(c) < 110 && qBlue(c) > qRed(c) + 20;
}

TEST_F(ClockFace, SkyBandIsLightWhileTheSunIsUpAndDarkOtherwise) {
  ClockFaceState state;
  state.secondsOfDay = 6.5 * 3600 + 30;  // every hand down, out of the band's way
  state.skybandMode = 2;
  state.sunFraction = 0.5;
  const double bandX = -4.5 * std::cos(0.5), bandY = 4.5 * std::sin(0.5);
  EXPECT_TRUE(IsLightBand(DialColour(Smooth().Draw(state), bandX, bandY, 36.1)));
  state.sunFraction = -1;
  EXPECT_TRUE(IsDarkBand(DialColour(Smooth().Draw(state), bandX, bandY, 36.1)));
  state.skybandMode = 0;  // no band: the whole face is white
  EXPECT_TRUE(IsFaceWhite(DialColour(Smooth().Draw(state), bandX, bandY, 36)));
}

TEST_F(ClockFace, SunAndMoonTravelAlongTheirTracks) {
  struct Case {
    int mode;
    double fraction;
    double x, y;  // where the disc's centre should be on the outer track
  } cases[] = {
      {2, 0.0, 5.3, 0.4},     {2, 0.5, 0, 5.3},
      {2, 1.0, -5.3, 0.4},  // counterclockwise: rises at the right
      {1, 0.0, -5.3, 0.4},    {1, 0.5, 0, 5.3},
      {1, 1.0, 5.3, 0.4},  // clockwise: rises at the left
      {1, 0.25, -3.75, 3.75}, {2, 0.25, 3.75, 3.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", fraction " << c.fraction);
    ClockFaceState state;
    state.secondsOfDay = 6.5 * 3600 + 30;
    state.skybandMode = c.mode;
    state.sunFraction = c.fraction;
    state.outerSun = true;
    const QImage outer = Smooth().Draw(state);
    EXPECT_TRUE(IsSunColour(DialColour(outer, c.x, c.y, 36.1)))
        << std::hex << DialColour(outer, c.x, c.y, 36.1);
    // The same place on the inner track: band, no Sun.
    const double inner = 3.2 / 5.3;
    EXPECT_FALSE(IsSunColour(DialColour(outer, c.x * inner, c.y * inner, 36.1)));

    // With the Sun inside, the Moon at the same fraction takes the outer track.
    state.outerSun = false;
    state.moonFraction = c.fraction;
    const QImage swapped = Smooth().Draw(state);
    EXPECT_TRUE(IsMoonColour(DialColour(swapped, c.x, c.y, 36.1)))
        << std::hex << DialColour(swapped, c.x, c.y, 36.1);
    EXPECT_TRUE(IsSunColour(DialColour(swapped, c.x * inner, c.y * inner, 36.1)));
  }
}

// The Moon's phase at Extra Large: how much of the disc is lit, and where.
// A pixel's share of light is where it lies between the same pixel of an
// all-dark and an all-lit disc; the disc is where those two differ.
TEST_F(ClockFace, TheMoonShowsItsPhaseFacingTheSunAlongTheBand) {
  struct Case {
    int mode;
    double illuminated;
    bool waxing;
    int litSide;  // on the screen: -1 left, 1 right, 0 all round
    const char* what;
  } cases[] = {
      {2, 0.5, true, -1, "first quarter, counterclockwise: lit toward the setting end (left)"},
      {1, 0.5, true, 1, "first quarter, clockwise: lit toward the setting end (right)"},
      {2, 0.5, false, 1, "last quarter, counterclockwise: lit toward the rising end (right)"},
      {1, 0.5, false, -1, "last quarter, clockwise: lit toward the rising end (left)"},
      {1, 1.0, true, 0, "full Moon"},
      {2, 0.2, true, -1, "waxing crescent"},
      {1, 0.8, false, -1, "waning gibbous"},
  };
  constexpr int kSize = kClockExtraLarge;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClockFaceState state;
    state.secondsOfDay = 6.5 * 3600 + 30;  // the hands away from the top of the band
    state.skybandMode = c.mode;
    state.moonFraction = 0.5;  // at the top of the band
    state.moonWaxing = c.waxing;
    state.moonIlluminated = 0.0;
    // Copies: the panel may draw the next picture into the same pixels.
    const QImage dark = Smooth().Draw(state, kSize).copy();
    state.moonIlluminated = 1.0;
    const QImage lit = Smooth().Draw(state, kSize).copy();
    state.moonIlluminated = c.illuminated;
    const QImage phase = Smooth().Draw(state, kSize);
    double disc = 0, light = 0, litX = 0, discX = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const int from = qGreen(dark.pixel(x, y)), to = qGreen(lit.pixel(x, y));
        if (to - from < 8) continue;  // not the disc (or only its faint edge)
        const double share = std::clamp((qGreen(phase.pixel(x, y)) - from) / double(to - from), 0.0, 1.0);
        disc += 1;
        light += share;
        discX += x;
        litX += share * x;
      }
    }
    ASSERT_GT(disc, 50);  // the disc is some 12 pixels across
    // Within a tenth at the quarters and full; a crescent's edge pixels weigh
    // more on a disc some 12 pixels across.
    EXPECT_NEAR(light / disc, c.illuminated, std::max(0.1 * c.illuminated, 0.03));
    const double shift = litX / light - discX / disc;  // the lit part's centre from the disc's
    if (c.litSide == 0) {
      EXPECT_NEAR(shift, 0.0, 0.5);
    } else {
      EXPECT_GT(shift * c.litSide, 1.0) << shift;
    }
  }
}

// Searches a few rows around the arrow's shaft, 7 units above the dial's
// centre, for its exact colour.
bool ArrowAt(const QImage& image, double x, QRgb colour) {
  const QPoint centre = test::DialPixel(x, 7, image.width());
  for (int row = centre.y() - 3; row <= centre.y() + 3; ++row) {
    if ((image.pixel(centre.x(), row) | 0xFF000000u) == colour) return true;
  }
  return false;
}

TEST_F(ClockFace, ChangeArrowShowsSideAndColour) {
  struct Case {
    int side;
    QRgb colour;
  } cases[] = {{1, qRgb(255, 0, 0)}, {-1, qRgb(127, 0, 0)}, {1, qRgb(63, 63, 63)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << std::hex << ", colour " << c.colour);
    ClockFaceState state;
    state.secondsOfDay = 6 * 3600;
    state.arrowShown = true;
    state.arrowSide = c.side;
    state.arrowColour = {static_cast<std::uint8_t>(qRed(c.colour)),
                         static_cast<std::uint8_t>(qGreen(c.colour)),
                         static_cast<std::uint8_t>(qBlue(c.colour))};
    const QImage image = Exact().Draw(state);
    EXPECT_TRUE(ArrowAt(image, 6.5 * c.side, c.colour));
    EXPECT_FALSE(ArrowAt(image, -6.5 * c.side, c.colour));
    state.arrowShown = false;
    EXPECT_FALSE(ArrowAt(Exact().Draw(state), 6.5 * c.side, c.colour));
  }
}

TEST_F(ClockFace, DifferenceTextIsCentredAtAThirdOfTheHeight) {
  ClockFaceState state;
  state.secondsOfDay = 0;  // all hands up, out of the text's way
  state.differenceText = "-5h 30m ";
  const QImage image = Exact().Draw(state, 134);
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) | 0xFF000000u) != qRgb(16, 16, 16)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, 0) << "no text drawn";
  const int baselineRow = 134 - 1 - static_cast<int>(0.33 * 134);
  EXPECT_EQ(bottom, baselineRow);            // no descenders in the text
  EXPECT_NEAR((left + right) / 2.0, 67, 4);  // centred (the trailing blank shifts it a little)
  EXPECT_GT(right - left, 25);

  state.differenceText.clear();
  const QImage plain = Exact().Draw(state, 134);
  EXPECT_NE((plain.pixel(left, bottom) | 0xFF000000u), qRgb(16, 16, 16));
}

TEST_F(ClockFace, OpacityIsTheAlphaOfTheFaceOnly) {
  for (int opacity : {255, 192, 128, 64, 16}) {
    SCOPED_TRACE(opacity);
    ClockFaceState state;
    state.secondsOfDay = 6 * 3600;
    state.opacity = static_cast<std::uint8_t>(opacity);
    const QImage image = Exact().Draw(state);
    EXPECT_EQ(qAlpha(DialColour(image, 4, -4, 36)), opacity);  // face
    EXPECT_EQ(qAlpha(DialColour(image, 0, -12, 35.9)), 255);   // rim
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);                   // outside the dial
  }
}

}  // namespace
}  // namespace horavel
