// Where a window of the strip (Explore, the location dialog, Zoneinfo
// Updates, About) opens: beside the strip, never over it, with its whole
// frame, title bar included, on the strip's screen.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace horavel {

// The top-left corner of a window's contents (size) whose frame adds frame
// around them, placed against the strip: below or above a row, right or
// left of a column, on the side with room (below and right first), lined
// up with the strip's start. With room on neither side the window takes the
// side with more room, kept on the screen, and covers the strip as little
// as it can. available: the strip's screen's free area.
QPoint PlaceBesideStrip(const QRect& strip, bool horizontal, QSize size, const QMargins& frame,
                        const QRect& available);

}  // namespace horavel
