// Where the strip really is. Qt keeps a window's position from the events
// the window system sent it; right after the window manager placed the strip
// those may still wait in the queue (on a busy machine, long enough for a
// quick exit to save a stale corner). This asks the window system itself.
#pragma once

#include <QPoint>

class QWidget;

namespace horavel {

// The top-left corner of window's client area on the desktop, as the window
// system has it now (X11: one round trip); Qt's position where it cannot be
// asked (another platform, a hidden window, a lost display connection).
QPoint WindowPositionNow(const QWidget& window);

}  // namespace horavel
