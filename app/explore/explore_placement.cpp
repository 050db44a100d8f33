#include "app/explore/explore_placement.h"

#include <QRegion>
#include <algorithm>
#include <tuple>

namespace horavel {

namespace {

QRect FrameOf(QPoint topLeft, QSize client, const QMargins& frame) {
  return {topLeft, client + QSize(frame.left() + frame.right(), frame.top() + frame.bottom())};
}

QRect TitleBarOf(const QRect& outer, const QMargins& frame) {
  return {outer.topLeft(), QSize(outer.width(), frame.top())};
}

long long Area(const QRect& r) {
  return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height();
}

// How far apart two rectangles are: 0 when they touch or overlap.
int Distance(const QRect& a, const QRect& b) {
  const int dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
  const int dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
  return dx + dy;
}

// The screen that holds most of the title bar, then most of the frame, then
// the nearest one.
const QRect& HomeScreen(const QRect& outer, const QMargins& frame, const QList<QRect>& screens) {
  const QRect title = TitleBarOf(outer, frame);
  return *std::min_element(screens.begin(), screens.end(), [&](const QRect& a, const QRect& b) {
    const auto key = [&](const QRect& s) {
      return std::make_tuple(-Area(s & title), -Area(s & outer), Distance(s, outer));
    };
    return key(a) < key(b);
  });
}

// The start that puts a span of length inside [low, low + room): as near to
// start as it can, the low end when it does not fit.
int Inside(int start, int length, int low, int room) {
  return std::max(low, std::min(start, low + room - length));
}

}  // namespace

QRect PlaceOnScreens(const QRect& saved, QSize minimum, const QMargins& frame, const QList<QRect>& screens) {
  QSize client = saved.size().expandedTo(minimum);
  if (screens.isEmpty()) return {saved.topLeft(), client};
  const QRect& home = HomeScreen(FrameOf(saved.topLeft(), client, frame), frame, screens);
  const QSize room = home.size().shrunkBy(frame);
  client = client.boundedTo(room).expandedTo(minimum);

  const QRect outer = FrameOf(saved.topLeft(), client, frame);
  QRegion desktop;
  for (const QRect& screen : screens) desktop += screen;
  if (QRegion(TitleBarOf(outer, frame)).subtracted(desktop).isEmpty()) return {outer.topLeft(), client};

  const QPoint moved(Inside(outer.left(), outer.width(), home.left(), home.width()),
                     Inside(outer.top(), outer.height(), home.top(), home.height()));
  return {moved, client};
}

}  // namespace horavel
