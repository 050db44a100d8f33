// The strip painted in one framebuffer gives every clock exactly the pixels
// that the clock painted alone on its own panel gives.
#include "app/strip/strip_painter.h"

#include <gtest/gtest.h>

#include "tests/support/gui_application.h"

namespace horavel {
namespace {

// Gives count clocks whose face fields each vary on their own cycle of 2, 3, 4 or 5 clocks.
// Neighbouring clocks therefore differ in several ways at once, so a batched paint that let one
// clock's state leak into the next shows up as differing pixels.
std::vector<ClockPicture> VariedClocks(int count) {
  std::vector<ClockPicture> clocks(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ClockFaceState& face = clocks[i].face;
    face.secondsOfDay = 3600.0 * i + 61 * i + 7;
    face.skybandMode = i % 3;
    // Clocks 0 and 4 get -1 here; every other clock gets 0.1 per index, e.g. 0.3 for clock 3.
    face.sunFraction = i % 4 == 0 ? -1 : 0.1 * i;
    face.moonFraction = i % 2 == 0 ? 0.3 : -1;
    face.outerSun = i % 2 == 1;
    face.opacity = static_cast<std::uint8_t>(std::array{255, 192, 128, 64, 16}[i % 5]);
    face.arrowShown = i % 3 == 1;
    face.arrowSide = i % 2 == 0 ? 1 : -1;
    face.arrowColour = {255, 0, 0};
    if (i % 2 == 1) face.differenceText = QString("+%1h 30m ").arg(i).toStdString();
    // Clock 2's label is too long for any cell, so text that overflows its cell is compared too.
    clocks[i].label = i == 2 ? QString("A very long clock name that cannot fit") : QString("Clock %1").arg(i);
    clocks[i].highlighted = i == 1;
  }
  return clocks;
}

// Each clock alone on a panel of its own, composed and premultiplied as the
// strip is.
QImage OneByOne(const std::vector<ClockPicture>& clocks, const StripLayout& layout,
                const LabelColours& colours) {
  // The strip is built in plain ARGB32 and premultiplied only once, after every clock's rows are
  // copied in, which matches the format the painter returns.
  QImage strip(layout.DeviceSize(static_cast<int>(clocks.size())), QImage::Format_ARGB32);
  // One off-screen panel is reused for every clock, sized once to a single clock at the layout's
  // pixel ratio.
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
      // Each row of the clock's bitmap is copied to its place in the strip. origin.x() is
      // multiplied by 4 because an ARGB32 pixel takes four bytes.
      std::memcpy(strip.scanLine(origin.y() + row) + origin.x() * 4, bitmap.constScanLine(row),
                  static_cast<std::size_t>(bitmap.bytesPerLine()));
    }
  }
  PremultiplyImage(strip);
  return strip;
}

TEST(StripPainter, EachClockMatchesTheClockPaintedAlone) {
  test::GuiApplication();
  const LabelColours colours{qRgb(48, 140, 198), qRgb(255, 255, 255)};
  struct Case {
    int count, clockSize;
    bool horizontal;
    qreal ratio;
  } cases[] = {{5, 100, true, 1.0}, {7, 75, false, 1.0}, {4, 134, true, 1.0}, {3, 100, true, 2.0}};
  // One painter serves every case, so a change of layout between paints is exercised as well.
  StripPainter painter;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " clocks of " << c.clockSize
                                    << (c.horizontal ? " in a row" : " in a column") << " at ratio "
                                    << c.ratio);
    const StripLayout layout{c.clockSize, c.horizontal, c.ratio};
    const std::vector<ClockPicture> clocks = VariedClocks(c.count);
    const QImage batched = painter.Paint(clocks, layout, colours);
    ASSERT_FALSE(batched.isNull()) << painter.Panel().ErrorText.toStdString();
    EXPECT_EQ(batched.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(batched.size(), layout.DeviceSize(c.count));
    const QImage alone = OneByOne(clocks, layout, colours);
    int differing = 0;
    QPoint first;
    for (int y = 0; y < alone.height(); ++y) {
      for (int x = 0; x < alone.width(); ++x) {
        // differing counts every mismatching pixel. The post-increment compares its old value, so
        // only the first mismatch is kept for the message.
        if (batched.pixel(x, y) != alone.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
      }
    }
    EXPECT_EQ(differing, 0) << "first at " << first.x() << ", " << first.y() << std::hex << ": "
                            << batched.pixel(first) << " instead of " << alone.pixel(first);
  }
}

}  // namespace
}  // namespace horavel
