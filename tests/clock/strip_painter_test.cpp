// The strip painted in one framebuffer gives every clock the pixels that the
// clock painted alone on its own panel gives.
#include "app/clock/strip_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>

#include "tests/support/gui_application.h"
#include "ui/gl/gl_context.h"

namespace horavel {
namespace {

std::vector<ClockPicture> VariedClocks(int count) {
  std::vector<ClockPicture> clocks(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ClockFaceState& face = clocks[i].face;
    face.secondsOfDay = 3600.0 * i + 61 * i + 7;
    face.skybandMode = i % 3;
    face.sunFraction = i % 4 == 0 ? -1 : 0.1 * i;
    face.moonFraction = i % 2 == 0 ? 0.3 : -1;
    face.outerSun = i % 2 == 1;
    face.opacity = static_cast<std::uint8_t>(std::array{255, 192, 128, 64, 16}[i % 5]);
    face.arrowShown = i % 3 == 1;
    face.arrowSide = i % 2 == 0 ? 1 : -1;
    face.arrowColour = {255, 0, 0};
    if (i % 2 == 1) face.differenceText = QString("+%1h 30m ").arg(i).toStdString();
    clocks[i].label = i == 2 ? QString("A very long clock name that cannot fit") : QString("Clock %1").arg(i);
    clocks[i].highlighted = i == 1;
  }
  return clocks;
}

// Each clock alone on a panel of its own, composed and premultiplied as the
// strip is.
QImage OneByOne(const std::vector<ClockPicture>& clocks, const StripLayout& layout,
                const LabelColours& colours) {
  QImage strip(layout.DeviceSize(static_cast<int>(clocks.size())), QImage::Format_ARGB32);
  TKvOpenGLPanel panel(TKvOpenGLPanel::Mode::OffScreen);
  ClockFaceLists lists;
  PrepareClockPanel(panel, lists);
  panel.SetDevicePixelRatio(layout.devicePixelRatio);
  panel.SetSize(layout.clockSize, layout.clockSize);
  QImage bitmap;
  for (std::size_t i = 0; i < clocks.size(); ++i) {
    PaintClockPicture(panel, lists, clocks[i], layout.clockSize, colours, bitmap);
    const QPoint origin = layout.DeviceOrigin(static_cast<int>(i));
    for (int row = 0; row < bitmap.height(); ++row) {
      std::memcpy(strip.scanLine(origin.y() + row) + origin.x() * 4, bitmap.constScanLine(row),
                  static_cast<std::size_t>(bitmap.bytesPerLine()));
    }
  }
  PremultiplyImage(strip);
  return strip;
}

// The largest difference of one colour channel between two pictures of the
// same size, and where it first occurs.
struct Difference {
  int largest = 0;
  QPoint at;
};
Difference Compare(const QImage& a, const QImage& b) {
  Difference d;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      if (most > d.largest) d = {most, QPoint(x, y)};
    }
  }
  return d;
}

// The batched strip against each clock painted alone. A cell of the strip's
// framebuffer lies away from the origin, and the rasteriser interpolates
// colours from window coordinates in single precision, so a colour may come
// out one step apart; anything more is a fault of the batching (a cell's
// still part, viewport or scissor).
void ExpectSameAsAlone(StripPainter& painter, const std::vector<ClockPicture>& clocks,
                       const StripLayout& layout, const LabelColours& colours) {
  const QImage batched = painter.Paint(clocks, layout, colours);
  ASSERT_FALSE(batched.isNull()) << painter.Panel().ErrorText.toStdString();
  EXPECT_EQ(batched.format(), QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(batched.size(), layout.DeviceSize(static_cast<int>(clocks.size())));
  const QImage alone = OneByOne(clocks, layout, colours);
  const Difference d = Compare(batched, alone);
  EXPECT_LE(d.largest, 1) << "at " << d.at.x() << ", " << d.at.y() << std::hex << ": " << batched.pixel(d.at)
                          << " instead of " << alone.pixel(d.at);
}

TEST(StripPainter, EachClockMatchesTheClockPaintedAlone) {
  test::GuiApplication();
  const LabelColours colours{qRgb(48, 140, 198), qRgb(255, 255, 255)};
  struct Case {
    int count, clockSize;
    bool horizontal;
    qreal ratio;
  } cases[] = {{5, 100, true, 1.0}, {7, 75, false, 1.0}, {4, 134, true, 1.0}, {3, 100, true, 2.0},
               {40, 75, true, 1.0}, {5, 134, false, 2.0}};  // the last two: several batches
  StripPainter painter;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " clocks of " << c.clockSize
                                    << (c.horizontal ? " in a row" : " in a column") << " at ratio "
                                    << c.ratio);
    ExpectSameAsAlone(painter, VariedClocks(c.count), {c.clockSize, c.horizontal, c.ratio}, colours);
  }
}

TEST(StripPainter, ACellWhoseKindChangesGetsItsNewStillPart) {
  test::GuiApplication();
  const LabelColours colours{qRgb(48, 140, 198), qRgb(255, 255, 255)};
  const StripLayout layout{100, true, 1.0};
  StripPainter painter;
  std::vector<ClockPicture> clocks = VariedClocks(6);
  ExpectSameAsAlone(painter, clocks, layout, colours);
  // The next tick: every clock has its neighbour's band, sky and opacity.
  std::rotate(clocks.begin(), clocks.begin() + 1, clocks.end());
  ExpectSameAsAlone(painter, clocks, layout, colours);
}

TEST(StripPainter, AKindTakingMoreCellsGetsThemDrawn) {
  test::GuiApplication();
  const LabelColours colours{qRgb(48, 140, 198), qRgb(255, 255, 255)};
  const StripLayout layout{100, true, 1.0};
  // Clocks of one kind (band, Sun up, opaque) with their own hands and texts.
  auto oneKind = [](int count) {
    std::vector<ClockPicture> clocks = VariedClocks(count);
    for (ClockPicture& clock : clocks) {
      clock.face.skybandMode = kSkybandClockwise;
      clock.face.sunFraction = 0.4;
      clock.face.opacity = 255;
    }
    return clocks;
  };
  StripPainter painter;
  ExpectSameAsAlone(painter, oneKind(2), layout, colours);
  // Five more: the kind's cells reach into the batch's second row.
  ExpectSameAsAlone(painter, oneKind(7), layout, colours);
}

// Tick after tick a clock is repainted only where its hands and discs were
// and went, unless more changed: after every tick the strip holds exactly
// the pixels a painter with nothing kept paints. The clocks' second hands
// pass through the label's band and out again, and the ticks take the Moon
// setting, the Sun setting, the Moon's phase, a blinking arrow, a new
// difference text, a jump of the shown instant, a changed label, the turn of
// the minute in the labels' second lines and the highlight; more clocks than
// a batch holds, and a painter whose buffer of still parts holds only a few
// clocks (the others draw theirs every tick).
TEST(StripPainter, ATickRepaintsWhatMovedAsAWholePaintWould) {
  test::GuiApplication();
  const LabelColours colours{qRgb(48, 140, 198), qRgb(255, 255, 255)};
  struct Case {
    int count, clockSize;
    bool horizontal;
    qreal ratio;
    bool timeLines;
  } cases[] = {{6, 75, true, 1.0, false},  {5, 100, false, 1.0, false}, {3, 134, true, 2.0, false},
               {12, 75, true, 1.0, false}, {40, 75, true, 1.0, false},  {4, 100, true, 1.0, true},
               {3, 200, false, 2.0, true}};
  StripPainter painter, reference, tight(1u << 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " clocks of " << c.clockSize << " at ratio " << c.ratio
                                    << (c.timeLines ? " with time lines" : ""));
    const StripLayout layout{c.clockSize, c.horizontal, c.ratio,
                             c.timeLines ? LabelBandHeight(c.clockSize) : 0};
    std::vector<ClockPicture> clocks = VariedClocks(c.count);
    if (c.timeLines) {
      for (int i = 0; i < c.count; ++i) clocks[i].timeLine = QString("Wed %1:59").arg(10 + i);
    }
    for (int i = 0; i < c.count; i += 2) clocks[i].face.moonIlluminated = 0.45;  // Moons with their phase
    // A strip's one opacity for the many clocks: a few kinds of still part,
    // as in a real strip, instead of more than the painter keeps.
    if (c.count > 12) {
      for (ClockPicture& clock : clocks) clock.face.opacity = 255;
    }
    for (int tick = 0; tick < 40; ++tick) {
      SCOPED_TRACE(testing::Message() << "tick " << tick);
      for (ClockPicture& clock : clocks) {
        clock.face.secondsOfDay += tick == 25 ? 5000 : 1;
        if (clock.face.sunFraction >= 0) clock.face.sunFraction += 0.002;
        if (clock.face.moonFraction >= 0) clock.face.moonFraction -= 0.003;
        if (clock.face.moonIlluminated >= 0) clock.face.moonIlluminated += 0.01;
      }
      if (tick == 5) clocks[2].face.moonWaxing = false;
      if (tick == 10) clocks[0].face.moonFraction = -1;  // the Moon sets
      if (tick == 15) clocks[1].face.sunFraction = -1;   // the Sun sets
      if (tick >= 18 && tick < 22) clocks[1].face.arrowShown = tick % 2 == 0;
      if (tick == 20) clocks[2].face.differenceText = "-3h ";
      if (tick == 20 && c.timeLines) {
        for (int i = 0; i < c.count; ++i) clocks[i].timeLine = QString("Wed %1:00").arg(11 + i);
      }
      if (tick == 30) clocks[c.count - 1].label = "Renamed";
      if (tick == 35) clocks[0].highlighted = !clocks[0].highlighted;
      // An empty strip first: the reference keeps nothing of its last strip.
      reference.Paint({}, layout, colours);
      const QImage whole = reference.Paint(clocks, layout, colours);
      for (StripPainter* ticking : {&painter, &tight}) {
        const QImage& ticked = ticking->Paint(clocks, layout, colours);
        ASSERT_FALSE(ticked.isNull()) << ticking->Panel().ErrorText.toStdString();
        ASSERT_EQ(ticked.size(), whole.size());
        const Difference d = Compare(ticked, whole);
        ASSERT_EQ(d.largest, 0) << (ticking == &tight ? "few still cells, " : "") << "at " << d.at.x() << ", "
                                << d.at.y() << std::hex << ": " << ticked.pixel(d.at) << " instead of "
                                << whole.pixel(d.at);
      }
    }
  }
}

// The strip program's painter takes a context made and prepared on a worker
// thread (EGL without a display) while every other panel makes its own
// (through the window system under X): the same pixels, the preparation
// leaves no state behind, and the two kinds of context take turns on one
// thread.
TEST(StripPainter, AContextMadeAheadPaintsTheSamePixels) {
  test::GuiApplication();
  std::unique_ptr<GlContext> made = MakeOffscreenContextAhead(PrepareStripContext).get();
  ASSERT_NE(made, nullptr) << "no context without a display here";
  std::promise<std::unique_ptr<GlContext>> handOver;
  handOver.set_value(std::move(made));
  StripPainter ahead, own;
  ahead.Panel().UseContextMadeAhead(handOver.get_future());
  const LabelColours colours{qRgb(48, 140, 198), qRgb(255, 255, 255)};
  struct Case {
    int count, clockSize;
    qreal ratio;
  } cases[] = {{6, 100, 1.0}, {4, 134, 2.0}, {9, 75, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " clocks of " << c.clockSize << " at ratio " << c.ratio);
    const std::vector<ClockPicture> clocks = VariedClocks(c.count);
    const StripLayout layout{c.clockSize, true, c.ratio};
    const QImage first = ahead.Paint(clocks, layout, colours);
    ASSERT_FALSE(first.isNull()) << ahead.Panel().ErrorText.toStdString();
    const QImage second = own.Paint(clocks, layout, colours);
    ASSERT_FALSE(second.isNull()) << own.Panel().ErrorText.toStdString();
    const Difference d = Compare(first, second);
    EXPECT_EQ(d.largest, 0) << "at " << d.at.x() << ", " << d.at.y();
  }
}

}  // namespace
}  // namespace horavel
