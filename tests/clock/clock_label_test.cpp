// The label band under the dial, and premultiplication.
#include "app/clock/clock_label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/support/gui_application.h"

namespace horavel {
namespace {

TEST(ClockLabel, BandHeightFollowsTheClockSize) {
  const int cases[][2] = {{75, 13}, {100, 14}, {134, 17}, {200, 25}};
  for (const auto& c : cases) EXPECT_EQ(LabelBandHeight(c[0]), c[1]) << c[0];
}

// The colours found in the band, and whether anything outside it changed.
struct BandReport {
  std::set<QRgb> colours;
  bool outsideTouched = false;
  bool translucentLeft = false;  // a non-zero pixel that is not opaque
};

BandReport Report(const QImage& square, int band, QRgb untouched) {
  BandReport report;
  for (int y = 0; y < square.height(); ++y) {
    for (int x = 0; x < square.width(); ++x) {
      const QRgb pixel = square.pixel(x, y);
      if (y < square.height() - band) {
        report.outsideTouched |= pixel != untouched;
        continue;
      }
      if (pixel != 0) report.colours.insert(pixel);
      report.translucentLeft |= pixel != 0 && qAlpha(pixel) != 255;
    }
  }
  return report;
}

TEST(ClockLabel, OutlinedTextIsOpaqueInTheBandAndLeavesTheRestAlone) {
  test::GuiApplication();
  QImage square(100, 100, QImage::Format_ARGB32);
  square.fill(0);
  const QRgb face = qRgba(200, 200, 200, 64);
  for (int y = 0; y < 86; ++y) {
    for (int x = 0; x < 100; ++x) square.setPixel(x, y, face);
  }
  const LabelColours colours{qRgb(48, 140, 198), qRgb(255, 255, 255)};
  ClockLabel label;
  label.Apply(square, "London", 100, false, colours);
  const BandReport report = Report(square, 14, face);
  EXPECT_FALSE(report.outsideTouched);
  EXPECT_FALSE(report.translucentLeft);
  // White text outlined in the complement of white, black, which is drawn as
  // (1, 1, 1) so that it stays visible.
  EXPECT_TRUE(report.colours.count(qRgb(255, 255, 255)));
  EXPECT_TRUE(report.colours.count(qRgb(1, 1, 1)));
  EXPECT_FALSE(report.colours.count(qRgb(0, 0, 0)));
  EXPECT_EQ(square.pixel(0, 99), 0u);  // the corners stay transparent
  EXPECT_EQ(square.pixel(99, 87), 0u);
}

// On a white face the light text keeps a dark halo on every side: each
// text pixel has dark neighbours above, below, left and right of its run.
TEST(ClockLabel, LightTextHasADarkHaloAllRound) {
  test::GuiApplication();
  QImage square(100, 100, QImage::Format_ARGB32);
  square.fill(qRgb(255, 255, 255));
  ClockLabel label;
  label.Apply(square, "I", 100, false, LabelColours{qRgb(48, 140, 198), qRgb(255, 255, 255)});
  // The label's ink: where the band is no longer pure white is the halo.
  int left = 100, right = -1, top = 100, bottom = -1;
  for (int y = 86; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (qRed(square.pixel(x, y)) < 128) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
  }
  ASSERT_GE(right, 0) << "no halo";
  // Light text inside the dark ring: the halo reaches round it on both
  // sides, not only to the lower right.
  const int middleY = (top + bottom) / 2, middleX = (left + right) / 2;
  int lightInside = 0;
  for (int x = left + 1; x < right; ++x) lightInside += qRed(square.pixel(x, middleY)) > 128;
  EXPECT_GT(lightInside, 0);
  EXPECT_LT(qRed(square.pixel(left, middleY)), 128);
  EXPECT_LT(qRed(square.pixel(right, middleY)), 128);
  EXPECT_LT(qRed(square.pixel(middleX, top)), 128);
}

TEST(ClockLabel, TheSelectedClockOfAFocusedStripGetsAHighlightCell) {
  test::GuiApplication();
  QImage square(134, 134, QImage::Format_ARGB32);
  square.fill(0);
  const LabelColours colours{qRgb(48, 140, 198), qRgb(255, 255, 255)};
  ClockLabel label;
  label.Apply(square, "Tokyo", 134, true, colours);
  const BandReport report = Report(square, 17, 0);
  EXPECT_TRUE(report.colours.count(qRgb(48, 140, 198)));
  EXPECT_TRUE(report.colours.count(qRgb(255, 255, 255)));
  EXPECT_FALSE(report.colours.count(qRgb(1, 1, 1)));  // no outline
  // The cell is as wide as the text, centred; the band's ends stay clear.
  EXPECT_EQ(square.pixel(0, 120), 0u);
  EXPECT_EQ(square.pixel(133, 120), 0u);
  EXPECT_EQ(square.pixel(67, 118), qRgb(48, 140, 198));

  // The same label again, now without the focus: the cached masks are redone.
  square.fill(0);
  label.Apply(square, "Tokyo", 134, false, colours);
  EXPECT_FALSE(Report(square, 17, 0).colours.count(qRgb(48, 140, 198)));
}

TEST(ClockLabel, BlackColoursBecomeTheDarkestGreyAndTheFaceInTheBandTurnsOpaque) {
  test::GuiApplication();
  QImage square(75, 75, QImage::Format_ARGB32);
  square.fill(0);
  // At 75 pixels the rim reaches into the band; its soft edge is translucent.
  square.setPixel(3, 63, qRgba(200, 0, 0, 100));
  const LabelColours colours{qRgb(0, 0, 0), qRgb(0, 0, 0)};
  ClockLabel label;
  label.Apply(square, "Lima", 75, false, colours);
  const BandReport report = Report(square, 13, 0);
  EXPECT_EQ(qAlpha(square.pixel(3, 63)), 255);
  EXPECT_TRUE(report.colours.count(qRgb(1, 1, 1)));        // the text
  EXPECT_TRUE(report.colours.count(qRgb(255, 255, 255)));  // its outline
}

TEST(ClockLabel, LabelsFollowTheDevicePixelRatio) {
  test::GuiApplication();
  QImage single(100, 100, QImage::Format_ARGB32), twice(200, 200, QImage::Format_ARGB32);
  single.fill(0);
  twice.fill(0);
  const LabelColours colours{qRgb(48, 140, 198), qRgb(255, 255, 255)};
  ClockLabel a, b;
  a.Apply(single, "Reykjavik", 100, false, colours);
  b.Apply(twice, "Reykjavik", 100, false, colours);
  auto inkRows = [](const QImage& image) {
    int first = image.height(), last = -1;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != 0) {
          first = std::min(first, y);
          last = std::max(last, y);
        }
      }
    }
    return last - first;
  };
  EXPECT_NEAR(inkRows(twice), 2 * inkRows(single), 3);
  EXPECT_GE(Report(twice, 28, 0).colours.size(), 2u);
  EXPECT_TRUE(Report(twice, 28, 0).colours.count(qRgb(255, 255, 255)));
}

// A line too wide for a Medium square: cut short, its last letters are lost
// (with or without them it is the same picture); a label that shrinks to fit
// draws them, and leaves a line that fits as it was.
TEST(ClockLabel, AShrinkingLabelKeepsTheEndOfALineTooWide) {
  test::GuiApplication();
  const LabelColours colours{qRgb(48, 140, 198), qRgb(255, 255, 255)};
  auto band = [&](bool shrink, const QString& text) {
    QImage square(100, 100, QImage::Format_ARGB32);
    square.fill(0);
    ClockLabel label(shrink);
    label.Apply(square, text, 100, false, colours);
    return square;
  };
  const QString wide = QStringLiteral("Thu 08:30  +1 day, and on");
  ASSERT_EQ(band(false, wide), band(false, wide + "e more"));
  const QString line = QStringLiteral("Thu 08:30  +1 day");
  EXPECT_NE(band(true, line), band(true, line.chopped(1)));
  EXPECT_NE(band(true, line), band(false, line));
  EXPECT_EQ(band(true, "Wed 23:30"), band(false, "Wed 23:30"));
}

TEST(Premultiply, ColoursScaleByAlphaTruncated) {
  const quint32 cases[][2] = {
      {0x00FFFFFFu, 0x00000000u},  // transparent: the pixel becomes 0
      {0xFF123456u, 0xFF123456u},  // opaque: unchanged
      {0x80FF8001u, 0x80804000u},  // 255*128/255 = 128, 128*128/255 = 64.25, 1*128/255 = 0.5
      {0x10FFFFFFu, 0x10101010u}, {0x01FFFFFFu, 0x01010101u},
  };
  quint32 pixels[std::size(cases)];
  for (std::size_t i = 0; i < std::size(cases); ++i) pixels[i] = cases[i][0];
  PremultiplyPixels(pixels, std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(pixels[i], cases[i][1]) << std::hex << cases[i][0];
  }
}

}  // namespace
}  // namespace horavel
