// Zone resolution: what a clock in a zone shows at an instant, the next change
// a person would notice, and the reverse question from a wall-clock reading.
//
// The rules of the tz compiler hold at every change of zone line: a rule change
// at or after a line's UNTIL does not apply inside that line, and a rule change
// written at the very local moment at which a line begins is in force from that
// line's start. Each answer is also kept per zone, with the interval in which
// it holds, so that a clock asking every second is answered from that cache;
// cached answers are identical to full resolutions.
#pragma once

#include <string_view>

#include "engine/zoneinfo/kvzonetime.h"
#include "engine/zoneinfo/zoneinfo_tables.h"

namespace horavel {

// Resolves the zone (a zone or link name) at ut. longitudeArcsec (east
// positive) gives the local mean time of lines whose FORMAT is "LMT". With
// next, also the state just after the next instant at which the offset, the
// saving or the abbreviation changes (all times Max() and an empty
// abbreviation when there is none). An instant that stands for never answers
// true with Standard = Wall = ut. Returns false, with only out.Ut set, for an
// unknown zone or an instant after the zone's last line.
bool ResolveZoneTime(KvZoneTime& out, std::string_view zone, KvTime ut, double longitudeArcsec,
                     KvZoneTime* next = nullptr);

// How many instants show a wall-clock reading.
enum class LocalTimeKind {
  Normal,    // one
  Repeated,  // more than one, as in the hour when the clocks go back
  Skipped,   // none, as in the hour when the clocks go forward
};

// Resolves a wall-clock reading. A reading that occurs twice (clocks going
// back) gives the earlier instant; a reading that never occurs (clocks going
// forward) is read with the state after the gap. With kind, also which of the
// three the reading is.
bool ResolveLocalTime(KvZoneTime& out, std::string_view zone, KvTime wall, double longitudeArcsec,
                      LocalTimeKind* kind = nullptr);

// How far off the change in next is (untilChange) and by how much the clock
// jumps then (positive forward). False, outputs untouched, when next is never.
bool NextChangeSpan(const KvZoneTime& now, const KvZoneTime& next, double& untilChange, double& jump);

// Makes sure the rule holds the change instants of its on-demand lines for the
// years firstYear..lastYear (each line clamped to its own FROM..TO, so a line
// starting later or ending earlier still gives its nearest year).
void ExpandOpenLines(KvRule& rule, int firstYear, int lastYear);

// The per-zone answer cache is on by default; tests and benchmarks switch it
// off to compare with, or measure, full resolutions.
void SetZoneCacheEnabled(bool enabled);

}  // namespace horavel
