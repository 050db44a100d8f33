// The label under a clock's dial: its name (or its coordinates) in the system
// palette's highlight colours, written into the bottom band of the clock's
// square after the face was drawn. Text is rasterised by Qt into coverage
// masks that are kept while text, size and mode stay the same; each tick only
// blends them into the square.
#pragma once

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QString>

namespace horavel {

// Height of the label band in logical pixels: 13 for the small clocks (75
// pixels), 14 for the medium ones (100), 17 for the large ones (134), and
// Large's share of the square for larger clocks (25 for 200).
int LabelBandHeight(int clockSize);

// Height in logical pixels of the label's second line (the local weekday and
// time), which the clock's cell adds under its square: a band's height from
// Medium up, none for Small clocks, which have no room for it, nor when
// labelTime is off.
int TimeLineHeight(int clockSize, bool labelTime);

struct LabelColours {
  QRgb highlight = 0;      // background of the selected clock's label
  QRgb highlightText = 0;  // the text; its complement draws the outline
  static LabelColours FromPalette(const QPalette& palette);
};

class ClockLabel {
 public:
  // Text wider than the square is cut short with an ellipsis; with
  // shrinkToFit it first takes a smaller font, down to three quarters of the
  // application's (for a line whose end matters, as the day mark's does).
  explicit ClockLabel(bool shrinkToFit = false) : shrinkToFit_(shrinkToFit) {}

  // Writes the label into square, the clock's picture at the device pixel
  // ratio (Format_ARGB32, straight alpha, clockSize logical pixels wide; it
  // may view a part of a larger image). highlighted: the selected clock of a
  // strip that has the keyboard focus, drawn on a highlight background;
  // otherwise the text gets an outline in the complementary colour. Every
  // pixel of the band that is not 0 afterwards becomes opaque.
  void Apply(QImage& square, const QString& text, int clockSize, bool highlighted,
             const LabelColours& colours);

 private:
  void Render(const QString& text, int clockSize, qreal devicePixelRatio, bool highlighted);

  QString text_;
  int clockSize_ = 0;
  qreal devicePixelRatio_ = 0;
  bool highlighted_ = false;
  bool shrinkToFit_ = false;
  QFont font_;            // the application's when rendered
  QImage outline_, ink_;  // Alpha8 coverage of the band, device pixels
  QRect background_;      // the text's cell, device pixels within the band
};

// Premultiplies 32-bit pixels (alpha in the top byte) in place: alpha 0 makes
// the pixel 0, alpha 255 leaves it, otherwise each colour becomes
// colour * alpha / 255, truncated.
void PremultiplyPixels(quint32* pixels, qsizetype count);

// The same for a whole image, which then is Format_ARGB32_Premultiplied.
void PremultiplyImage(QImage& image);

}  // namespace horavel
