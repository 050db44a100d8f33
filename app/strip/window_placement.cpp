#include "app/strip/window_placement.h"

#include <algorithm>
#include <array>

namespace horavel {

namespace {

enum class Side { Below, Above, Right, Left };

// A position within [low, high] for a span of the given length; the low end
// wins when the span is longer than the room (a title bar stays on screen).
int Clamp(int value, int low, int high, int length) {
  return std::max(low, std::min(value, high - length + 1));
}

// The room between the strip and the screen's edge on a side.
int Room(Side side, const QRect& strip, const QRect& available) {
  switch (side) {
    case Side::Below:
      return available.bottom() - strip.bottom();
    case Side::Above:
      return strip.top() - available.top();
    case Side::Right:
      return available.right() - strip.right();
    case Side::Left:
      return strip.left() - available.left();
  }
  return 0;
}

// The frame's top left against the strip on a side, lined up with the
// strip's start and kept on the screen along it.
QPoint Against(Side side, const QRect& strip, QSize outer, const QRect& available) {
  QPoint at;
  switch (side) {
    case Side::Below:
      at = {strip.left(), strip.bottom() + 1};
      break;
    case Side::Above:
      at = {strip.left(), strip.top() - outer.height()};
      break;
    case Side::Right:
      at = {strip.right() + 1, strip.top()};
      break;
    case Side::Left:
      at = {strip.left() - outer.width(), strip.top()};
      break;
  }
  at.setX(Clamp(at.x(), available.left(), available.right(), outer.width()));
  at.setY(Clamp(at.y(), available.top(), available.bottom(), outer.height()));
  return at;
}

}  // namespace

QPoint PlaceBesideStrip(const QRect& strip, bool horizontal, QSize size, const QMargins& frame,
                        const QRect& available) {
  const QSize outer = size.grownBy(frame);
  // Across a row first (below, above), then at its ends; the other way round
  // for a column.
  const std::array<Side, 4> sides = horizontal ? std::array{Side::Below, Side::Above, Side::Right, Side::Left}
                                               : std::array{Side::Right, Side::Left, Side::Below, Side::Above};
  Side roomiest = sides[0];
  for (const Side side : sides) {
    const int needed = side == Side::Below || side == Side::Above ? outer.height() : outer.width();
    if (Room(side, strip, available) >= needed) {
      return Against(side, strip, outer, available) + QPoint(frame.left(), frame.top());
    }
    if (Room(side, strip, available) > Room(roomiest, strip, available)) roomiest = side;
  }
  // Nowhere is there room: the side with the most, kept on the screen.
  return Against(roomiest, strip, outer, available) + QPoint(frame.left(), frame.top());
}

}  // namespace horavel
