// KvZoneTime: the time-zone engine's answer for one instant.
#pragma once

#include <cmath>

#include "engine/time/kvtime.h"

namespace horavel {

// Offsets, savings and wall readings that differ by at most this much (a
// millisecond, in KvTime units) are the same: zone offsets are whole seconds,
// so only rounding ever separates equal ones.
inline constexpr double kSameOffsetTolerance = 0.015;

// Ut is the instant, Standard = Ut + the zone line's standard offset, Wall =
// Standard + the saving in force (what the clock shows). A value-initialised
// record has all three times 0 and an empty abbreviation.
struct KvZoneTime {
  KvTime Ut, Standard, Wall;
  char Abbreviation[8] = {};  // NUL-terminated, at most 7 bytes of UTF-8
  // Daylight saving time (the tz compiler's isdst): a saving is in force,
  // unless the rule's SAVE says otherwise with its suffix ("1:00s", "0d").
  bool Daylight = false;

  double Offset() const { return Wall - Ut; }        // total offset from UT
  double Saving() const { return Wall - Standard; }  // daylight saving in force
  bool IsDaylight() const { return Daylight; }
};

}  // namespace horavel
