#include "app/strip/strip_rules.h"

#include <cmath>

namespace horavel {

QSize StripSizeFor(int clockCount, int clockSize, bool horizontal) {
  return horizontal ? QSize(clockCount * clockSize, clockSize) : QSize(clockSize, clockCount * clockSize);
}

QPoint KeepReachable(const QRect& window, const QRect& desktop, int clockSize) {
  // Bounds are exclusive on the right and bottom: the desktop spans
  // left .. left + width.
  const int right = desktop.left() + desktop.width();
  const int bottom = desktop.top() + desktop.height();
  int left = window.left();
  int top = window.top();
  if (left > right - clockSize) {
    left = right - clockSize;
  } else if (left + window.width() < desktop.left() + clockSize) {
    left = desktop.left() + clockSize - window.width();
  }
  if (top > bottom - clockSize) {
    top = bottom - clockSize;
  } else if (top + window.height() < desktop.top() + clockSize) {
    top = desktop.top() + clockSize - window.height();
  }
  return {left, top};
}

int ClockIndexAt(QPoint point, int clockCount, int clockSize, bool horizontal) {
  if (clockSize <= 0 || point.x() < 0 || point.y() < 0) return -1;
  const int along = horizontal ? point.x() : point.y();
  const int across = horizontal ? point.y() : point.x();
  if (across >= clockSize) return -1;
  const int index = along / clockSize;
  return index < clockCount ? index : -1;
}

void ChangeAnnouncement::Add(std::string_view name) {
  if (count_++ > 0) message_ += ", ";
  message_ += name;
}

}  // namespace horavel
