/*
 * Plain geometry and text rules for the strip: a cell's and a strip's size, how many clocks fit
 * within the longest window, where a window may sit so that one cell stays on the desktop, which
 * clock a point falls in, and the message naming adjusted clocks. All are functions of their
 * arguments, except ChangeAnnouncement, which builds its message across calls.
 */
#include "app/strip/strip_rules.h"

#include <algorithm>
#include <cmath>

#include "app/clock/clock_label.h"

namespace horavel {

QSize ClockCellSize(int clockSize, bool labelTime) {
  return {clockSize, clockSize + TimeLineHeight(clockSize, labelTime)};
}

QSize StripSizeFor(int clockCount, QSize cell, bool horizontal) {
  return horizontal ? QSize(clockCount * cell.width(), cell.height())
                    : QSize(cell.width(), clockCount * cell.height());
}

int ClocksThatFit(int clockCount, QSize cell, bool horizontal, double devicePixelRatio) {
  const double along = (horizontal ? cell.width() : cell.height()) * devicePixelRatio;
  if (clockCount <= 0 || along <= 0) return std::max(clockCount, 0);
  // Qt rounds the strip's logical size times the ratio to device pixels.
  const int fit = static_cast<int>(kLongestWindowPixels / along);
  return std::clamp(fit, 1, clockCount);
}

QPoint KeepReachable(const QRect& window, const QRect& desktop, QSize cell) {
  // Bounds are exclusive on the right and bottom: the desktop spans
  // left .. left + width.
  const int right = desktop.left() + desktop.width();
  const int bottom = desktop.top() + desktop.height();
  int left = window.left();
  int top = window.top();
  // On a desktop spanning 0 to 1920 with 100-pixel cells, a window at left 1900 moves back to
  // 1820, so one whole cell shows.
  if (left > right - cell.width()) {
    left = right - cell.width();
  } else if (left + window.width() < desktop.left() + cell.width()) {
    left = desktop.left() + cell.width() - window.width();
  }
  if (top > bottom - cell.height()) {
    top = bottom - cell.height();
  } else if (top + window.height() < desktop.top() + cell.height()) {
    top = desktop.top() + cell.height() - window.height();
  }
  return {left, top};
}

int ClockIndexAt(QPoint point, int clockCount, QSize cell, bool horizontal) {
  if (cell.isEmpty() || point.x() < 0 || point.y() < 0) return -1;
  const int along = horizontal ? point.x() : point.y();
  const int across = horizontal ? point.y() : point.x();
  if (across >= (horizontal ? cell.height() : cell.width())) return -1;
  // A vertical strip with 100-pixel cells puts y = 250 in clock 2. It is -1 when the strip has
  // only 2 clocks.
  const int index = along / (horizontal ? cell.width() : cell.height());
  return index < clockCount ? index : -1;
}

void ChangeAnnouncement::Add(std::string_view name) {
  // Only the first name comes without a preceding ", ".
  if (count_++ > 0) message_ += ", ";
  message_ += name;
}

}  // namespace horavel
