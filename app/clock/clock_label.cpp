/*
 * Builds the label band at the bottom of a clock's square and blends it in. Render rasterises the
 * text, possibly shrunk and then elided to the square's width, into Alpha8 coverage masks: the
 * ink, an outline made of eight one-pixel offsets unless highlighted, and the text's cell for the
 * highlight background. It stores the inputs it used, so Apply re-renders only when one of them or
 * the application font changes; otherwise each tick just blends the masks into the square's bottom
 * rows. The premultiply helpers turn straight alpha into premultiplied pixels.
 */
#include "app/clock/clock_label.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>

#include "app/settings/settings_keys.h"

namespace horavel {

namespace {

// Black would vanish in the transparent band, so it becomes the darkest grey.
QRgb NeverBlack(QRgb colour) {
  // Only the red, green and blue bytes are tested; the alpha byte is ignored.
  return (colour & 0xFFFFFF) == 0 ? qRgb(1, 1, 1) : colour;
}

QRgb Complement(QRgb colour) {
  return qRgb(255 - qRed(colour), 255 - qGreen(colour), 255 - qBlue(colour));
}

// Blends colour over the pixel's red, green and blue with the coverage;
// the pixel's alpha byte is left as it was.
quint32 Blend(quint32 pixel, QRgb colour, int coverage) {
  if (coverage == 0) return pixel;
  auto channel = [&](int shift) {
    const int from = (pixel >> shift) & 0xFF;
    const int to = (colour >> shift) & 0xFF;
    // Adding ±127 before dividing by 255 rounds to the nearest value rather than toward zero: from
    // 0 to 255 at coverage 128 gives (32640 + 127) / 255 = 128.
    return static_cast<quint32>(from + ((to - from) * coverage + (to >= from ? 127 : -127)) / 255) << shift;
  };
  return (pixel & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// The font, or a smaller one down to three quarters of its size, in which
// text fits width; the smallest when none does. Half-point steps: sizes scale
// text widths only roughly, as hinting rounds each glyph.
QFont FittingFont(const QFont& font, const QString& text, int width) {
  QFont fitting = font;
  const bool inPixels = font.pixelSize() > 0;
  const qreal size = inPixels ? font.pixelSize() : font.pointSizeF();
  const qreal step = inPixels ? 1.0 : 0.5;
  // A 12-point font tries 12, 11.5, … 9; if none fits, the loop ends with 9 set, the smallest
  // size.
  for (qreal smaller = size; smaller >= size * 0.75; smaller -= step) {
    if (inPixels) {
      fitting.setPixelSize(static_cast<int>(smaller));
    } else {
      fitting.setPointSizeF(smaller);
    }
    if (QFontMetrics(fitting).horizontalAdvance(text) <= width) break;
  }
  return fitting;
}

}  // namespace

int LabelBandHeight(int clockSize) {
  if (clockSize == kClockSmall) return 13;
  if (clockSize == kClockMedium) return 14;
  // Larger clocks scale Large's band (17 of 134 pixels): 25 for Extra Large.
  constexpr double kLarge = kClockLarge;
  if (clockSize > kClockLarge) return static_cast<int>(std::lround(17.0 * clockSize / kLarge));
  return 17;
}

int TimeLineHeight(int clockSize, bool labelTime) {
  // Small clocks, which are below Medium, get 0.
  return labelTime && clockSize >= kClockMedium ? LabelBandHeight(clockSize) : 0;
}

LabelColours LabelColours::FromPalette(const QPalette& palette) {
  LabelColours colours;
  colours.highlight = palette.color(QPalette::Active, QPalette::Highlight).rgb();
  colours.highlightText = palette.color(QPalette::Active, QPalette::HighlightedText).rgb();
  return colours;
}

void ClockLabel::Render(const QString& text, int clockSize, qreal devicePixelRatio, bool highlighted) {
  text_ = text;
  clockSize_ = clockSize;
  devicePixelRatio_ = devicePixelRatio;
  highlighted_ = highlighted;
  font_ = QGuiApplication::font();
  // font_ keeps the unshrunk application font, so the comparison in Apply notices changes of the
  // application font, not of the fitted size.
  const QFont font = shrinkToFit_ ? FittingFont(font_, text, clockSize) : font_;

  const int band = LabelBandHeight(clockSize);
  // Device size is the logical size times the ratio, rounded: a 100-pixel clock at ratio 1.5 gives
  // 150 by 21, because its band is 14.
  const QSize device(static_cast<int>(std::lround(clockSize * devicePixelRatio)),
                     static_cast<int>(std::lround(band * devicePixelRatio)));
  const QFontMetrics metrics(font);
  const QString shown = metrics.elidedText(text, Qt::ElideRight, clockSize);
  const QRect area(0, 0, clockSize, band);
  const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;

  auto mask = [&](std::initializer_list<QPoint> offsets) {
    QImage image(device, QImage::Format_Alpha8);
    image.fill(0);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The image's device pixel ratio lets text be drawn in logical coordinates; with Alpha8, only
    // the pen's opaque coverage is kept.
    for (const QPoint& offset : offsets) painter.drawText(area.translated(offset), flags, shown);
    return image;
  };
  ink_ = mask({QPoint(0, 0)});
  // A halo all round the text, so that light text stays legible on light
  // ground as well as on dark.
  outline_ = highlighted ? QImage()
                         : mask({QPoint(-1, -1), QPoint(0, -1), QPoint(1, -1), QPoint(-1, 0), QPoint(1, 0),
                                 QPoint(-1, 1), QPoint(0, 1), QPoint(1, 1)});
  // An opaque background fills the text's cell, as wide as the text and one
  // line high.
  const int width = metrics.horizontalAdvance(shown);
  // toAlignedRect widens the scaled cell to whole device pixels, and the intersection keeps it
  // inside the masks.
  const QRectF cell(QPointF((clockSize - width) / 2, 0), QSizeF(width, metrics.height()));
  const QRectF scaled(cell.topLeft() * devicePixelRatio, cell.size() * devicePixelRatio);
  background_ = scaled.toAlignedRect() & QRect(QPoint(0, 0), device);
}

void ClockLabel::Apply(QImage& square, const QString& text, int clockSize, bool highlighted,
                       const LabelColours& colours) {
  // The ratio is taken from the square's width, so a square at a different device pixel ratio
  // forces a new Render.
  const qreal ratio = static_cast<qreal>(square.width()) / clockSize;
  if (text != text_ || clockSize != clockSize_ || ratio != devicePixelRatio_ || highlighted != highlighted_ ||
      QGuiApplication::font() != font_) {
    Render(text, clockSize, ratio, highlighted);
  }
  const QRgb textColour = NeverBlack(colours.highlightText);
  const QRgb outlineColour = NeverBlack(Complement(colours.highlightText));
  const QRgb background = NeverBlack(colours.highlight);
  // The band sits on the square's bottom rows and is clipped when the square is shorter or
  // narrower than the masks.
  const int bandRows = std::min(ink_.height(), square.height());
  const int top = square.height() - bandRows;
  const int width = std::min(ink_.width(), square.width());
  for (int row = 0; row < bandRows; ++row) {
    auto* pixels = reinterpret_cast<quint32*>(square.scanLine(top + row));
    const uchar* ink = ink_.constScanLine(row);
    const uchar* outline = highlighted ? nullptr : outline_.constScanLine(row);
    for (int x = 0; x < width; ++x) {
      quint32 pixel = pixels[x];
      if (highlighted) {
        // When highlighted, the cell's red, green and blue are replaced while alpha is kept; there
        // is no outline, because outline_ is a null image.
        if (background_.contains(x, row)) pixel = (pixel & 0xFF000000u) | (background & 0xFFFFFF);
      } else {
        pixel = Blend(pixel, outlineColour, outline[x]);
      }
      pixel = Blend(pixel, textColour, ink[x]);
      // A pixel that ends as 0 stays fully transparent; any other pixel in the band becomes
      // opaque.
      if (pixel != 0) pixel |= 0xFF000000u;
      pixels[x] = pixel;
    }
  }
}

void PremultiplyPixels(quint32* pixels, qsizetype count) {
  for (qsizetype i = 0; i < count; ++i) {
    const quint32 pixel = pixels[i];
    const quint32 alpha = pixel >> 24;
    // Truncation example: red 200 at alpha 128 becomes 200 * 128 / 255 = 100.
    if (alpha == 255) continue;
    if (alpha == 0) {
      pixels[i] = 0;
      continue;
    }
    const quint32 red = ((pixel >> 16) & 0xFF) * alpha / 255;
    const quint32 green = ((pixel >> 8) & 0xFF) * alpha / 255;
    const quint32 blue = (pixel & 0xFF) * alpha / 255;
    pixels[i] = (alpha << 24) | (red << 16) | (green << 8) | blue;
  }
}

void PremultiplyImage(QImage& image) {
  if (image.format() != QImage::Format_ARGB32) image = image.convertToFormat(QImage::Format_ARGB32);
  for (int row = 0; row < image.height(); ++row) {
    PremultiplyPixels(reinterpret_cast<quint32*>(image.scanLine(row)), image.width());
  }
  // The pixels are premultiplied already, so only the format label changes, with no conversion.
  image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace horavel
