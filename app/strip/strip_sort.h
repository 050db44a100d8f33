// The orders of the strip's clocks. Every comparator breaks its ties with the
// next one down to the clocks' addresses, so it never calls two clocks equal
// and the order does not depend on the sort's stability.
//
// A clock type needs Lng and Lat (arc-seconds), Name (UTF-8 bytes) and
// NowRec.Wall (the local time the strip shows).
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>

#include "app/settings/settings_keys.h"
#include "engine/time/kvangle.h"

namespace horavel {

// West to east; at the same longitude north first; then by address.
template <class Clock>
int CompareByLongitude(const Clock* a, const Clock* b) {
  if (a->Lng != b->Lng) return a->Lng < b->Lng ? -1 : 1;
  if (a->Lat != b->Lat) return a->Lat > b->Lat ? -1 : 1;
  return std::less<const Clock*>()(a, b) ? -1 : 1;
}

// Earlier local time first; then west to east.
template <class Clock>
int CompareByTime(const Clock* a, const Clock* b) {
  if (a->NowRec.Wall != b->NowRec.Wall) return a->NowRec.Wall < b->NowRec.Wall ? -1 : 1;
  return CompareByLongitude(a, b);
}

// Names as bytes over the shorter length (capitals before small letters; a
// name that begins another comes first); the same name by local time.
template <class Clock>
int CompareByName(const Clock* a, const Clock* b) {
  const std::size_t n = std::min(a->Name.size(), b->Name.size());
  const int bytes = n == 0 ? 0 : std::memcmp(a->Name.data(), b->Name.data(), n);
  if (bytes != 0) return bytes < 0 ? -1 : 1;
  if (a->Name.size() != b->Name.size()) return a->Name.size() < b->Name.size() ? -1 : 1;
  return CompareByTime(a, b);
}

// West to east as seen from home: clocks more than 180 degrees west of home
// move from the front to the end, those 180 degrees or more east of it from
// the end to the front. clocks must be sorted west to east already.
template <class Clock>
void PivotAroundHome(std::span<Clock*> clocks, const Clock* home) {
  if (!home || clocks.empty()) return;
  for (std::size_t moved = 0; moved < clocks.size(); ++moved) {
    if (clocks.front() == home || clocks.front()->Lng - home->Lng >= -KvAngle::ArcsecondsPerHalfTurn) break;
    std::rotate(clocks.begin(), clocks.begin() + 1, clocks.end());
  }
  for (std::size_t moved = 0; moved < clocks.size(); ++moved) {
    if (clocks.back() == home || clocks.back()->Lng - home->Lng < KvAngle::ArcsecondsPerHalfTurn) break;
    std::rotate(clocks.rbegin(), clocks.rbegin() + 1, clocks.rend());
  }
}

// Sorts the clocks in place by one of SortModes; manual (and any unknown mode)
// leaves them as they are.
template <class Clock>
void SortClocks(std::span<Clock*> clocks, int mode, const Clock* home) {
  if (clocks.size() < 2) return;
  auto by = [&](int (*compare)(const Clock*, const Clock*)) {
    std::sort(clocks.begin(), clocks.end(),
              [compare](const Clock* a, const Clock* b) { return compare(a, b) < 0; });
  };
  switch (mode) {
    case kSortByTime:
      by(&CompareByTime<Clock>);
      break;
    case kSortWestToEast:
      by(&CompareByLongitude<Clock>);
      break;
    case kSortWestToEastOfHome:
      by(&CompareByLongitude<Clock>);
      PivotAroundHome(clocks, home);
      break;
    case kSortAlphabetical:
      by(&CompareByName<Clock>);
      break;
    default:
      break;
  }
}

}  // namespace horavel
