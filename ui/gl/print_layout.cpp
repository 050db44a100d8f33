#include "ui/gl/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace horavel {

QRect PrintRectangle(TOpenGLPrintScale scale, QSize picture, QSize page, int dpiX, int dpiY,
                     int& pixelsPerInch) {
  // 0.18 inch in whole printer pixels, without the rounding error of 0.18 in
  // binary (300 x 0.18 is 53.99999...).
  const int marginX = dpiX * 18 / 100, marginY = dpiY * 18 / 100;
  if (scale == pglProportional && pixelsPerInch <= 0) pixelsPerInch = 96;
  if (picture.isEmpty()) return {};
  switch (scale) {
    case pglPrintToFit: {
      const int availableWidth = page.width() - 2 * marginX, availableHeight = page.height() - 2 * marginY;
      if (availableWidth <= 0 || availableHeight <= 0) return {};
      // One real factor for both directions: a whole-number factor (the
      // quotient of the sizes) shrinks a picture larger than the page to
      // nothing and lets a long, low one run off the page.
      const double factor = std::min(static_cast<double>(availableWidth) / picture.width(),
                                     static_cast<double>(availableHeight) / picture.height());
      const int width =
          std::clamp(static_cast<int>(std::lround(picture.width() * factor)), 1, availableWidth);
      const int height =
          std::clamp(static_cast<int>(std::lround(picture.height() * factor)), 1, availableHeight);
      return {marginX, marginY, width, height};
    }
    case pglProportional: {
      const auto width = std::int64_t{picture.width()} * dpiX / pixelsPerInch;
      const auto height = std::int64_t{picture.height()} * dpiY / pixelsPerInch;
      return {marginX, marginY, static_cast<int>(std::min<std::int64_t>(width, 1 << 30)),
              static_cast<int>(std::min<std::int64_t>(height, 1 << 30))};
    }
    case pglNone:
      break;
  }
  return {marginX, marginY, picture.width(), picture.height()};
}

}  // namespace horavel
