// The answers already given for one zone, each with the interval of instants
// in which it holds. Owned by its KvZone, so clearing the tables clears it.
#pragma once

#include <vector>

#include "engine/zoneinfo/kvzonetime.h"

namespace horavel {

// The state of a zone at an instant, as its lines and rules give it.
struct ZoneState {
  double Offset = 0;  // Standard - Ut
  double Save = 0;    // Wall - Standard
  bool Daylight = false;  // daylight saving time (zic's isdst), usually Save != 0
  char Abbreviation[8] = {};
  KvTime Change;               // the next change of zone line or rule entry (UT); Max() when none
  bool UsedLongitude = false;  // an LMT line took part, so the answer depends on the longitude
};

struct ZoneSegment {
  KvTime Lo;  // earliest instant resolved to this state: the segment is [Lo, State.Change)
  ZoneState State;
  double Longitude = 0;  // meaningful when State.UsedLongitude
  bool HasNext = false;
  bool NextUsedLongitude = false;
  double NextLongitude = 0;  // meaningful when NextUsedLongitude
  KvZoneTime Next;           // the next visible change from anywhere in the segment
};

struct ZoneSegmentCache {
  std::vector<ZoneSegment> Segments;     // independent of the longitude; disjoint, sorted by end
  std::vector<ZoneSegment> ByLongitude;  // the few that depend on it
};

}  // namespace horavel
