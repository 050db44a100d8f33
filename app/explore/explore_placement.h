// Where the Explore window reopens: the place it was saved at, brought onto
// the screens of today. Kept apart from the window so that the rule reads
// (and tests) on its own, with any screens.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

namespace horavel {

// A saved place (frame top-left corner, client size) brought onto screens
// (their available areas; at least one). The size grows to minimum and, above
// it, shrinks to the room of the screen the window is on. A window whose
// title bar (frame.top() high, across the frame) lies wholly on the screens
// stays where it was; any other moves onto the screen it overlaps most (or
// else the nearest), as far as needed to lie inside it, top-left first.
QRect PlaceOnScreens(const QRect& saved, QSize minimum, const QMargins& frame, const QList<QRect>& screens);

}  // namespace horavel
