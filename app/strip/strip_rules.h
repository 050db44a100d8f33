// The small rules of the strip's refresh, kept apart from the window so that
// they read (and test) on their own.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <string>
#include <string_view>

#include "engine/places/place_text.h"
#include "engine/time/kvtime.h"

namespace horavel {

// A clock's cell in the strip: its square, and under it the label's second
// line when that shows (TimeLineHeight).
QSize ClockCellSize(int clockSize, bool labelTime);

// The strip's size for a number of clocks' cells in a row or a column.
QSize StripSizeFor(int clockCount, QSize cell, bool horizontal);

// X11 keeps a window within 32,767 pixels a side (a longer one is cut and
// placed askew by the window manager): a strip holds as many of its clocks,
// in strip order, as fit in that many device pixels, at least one. The
// clocks beyond are not drawn; their changes are still announced.
constexpr int kLongestWindowPixels = 32767;
int ClocksThatFit(int clockCount, QSize cell, bool horizontal, double devicePixelRatio);

// The top-left corner that keeps at least one clock's cell of a window inside
// the virtual desktop (the union of all screens; its left and top may be
// negative).
QPoint KeepReachable(const QRect& window, const QRect& desktop, QSize cell);

// The clock whose cell holds a point of the strip, or -1 outside the clocks.
int ClockIndexAt(QPoint point, int clockCount, QSize cell, bool horizontal);

// Collects the names of the clocks whose offset or abbreviation changed.
class ChangeAnnouncement {
 public:
  void Add(std::string_view name);
  bool Empty() const { return count_ == 0; }
  // "Your clocks have been adjusted in: " and the names, separated by ", ".
  const std::string& Message() const { return message_; }

 private:
  int count_ = 0;
  std::string message_ = "Your clocks have been adjusted in: ";
};

}  // namespace horavel
