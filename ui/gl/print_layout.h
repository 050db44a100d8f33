// Where a panel's picture lands on a printed page.
#pragma once

#include <QRect>
#include <QSize>

namespace horavel {

// Members in ordinal order.
enum TOpenGLPrintScale : int { pglNone, pglPrintToFit, pglProportional };

// The printer's pixels of the picture's rectangle on a page whose printable
// area is page printer pixels, at dpiX x dpiY printer pixels an inch. The
// rectangle starts at a margin of 0.18 inch on the left and at the top, and
// is as large as:
//  - pglPrintToFit: the picture scaled by one factor, the largest that keeps
//    it within the page less a margin on every side, so its aspect stays;
//  - pglProportional: the picture at pixelsPerInch pixels an inch (the
//    screen's), as wide and high as it shows on the screen; a pixelsPerInch
//    that is not positive is taken as 96, and set so;
//  - pglNone: one printer pixel a picture pixel.
// Empty for an empty picture, or when the margins leave no room to fit it in.
QRect PrintRectangle(TOpenGLPrintScale scale, QSize picture, QSize page, int dpiX, int dpiY,
                     int& pixelsPerInch);

}  // namespace horavel
