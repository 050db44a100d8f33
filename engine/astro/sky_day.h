// The sky results of one clock for its current local date: the year's
// equinoxes and solstices, the Moon's principal phases around the month, and
// the day's rising, transit and setting of the Sun and of the Moon, each as the
// zone's record of the instant.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/time/kvtime.h"
#include "engine/zoneinfo/kvzonetime.h"

namespace horavel {

// A year that no date has: SkyYear set to it makes the next UpdateSky compute
// everything (a new or edited clock, a reloaded zoneinfo).
constexpr int kSkyRecomputeAll = -1010101010;

struct KvSkyDay {
  // The local date (of the wall time of the clock's current record) for which
  // the fields below were computed.
  int SkyYear = kSkyRecomputeAll, SkyMonth = 0, SkyDay = 0;
  // March equinox, June solstice, September equinox, December solstice.
  KvZoneTime SeasonRec[4] = {};
  // New Moon, first quarter, full Moon, last quarter, twice: the first is the
  // first new Moon after the last quarter that precedes the month's first day.
  KvZoneTime PhaseRec[8] = {};
  bool SunRiseFound = false;
  bool SunUp = false;  // at its transit the Sun reaches the rise-and-set altitude
  bool SunSetFound = false;
  KvZoneTime SunRiseRec = {}, SunTransitRec = {}, SunSetRec = {};
  // Per lunar transit of the day: the first is the one nearest local midnight,
  // the second the first after half a day past it.
  bool MoonRiseFound[2] = {};
  bool MoonUp[2] = {};
  bool MoonSetFound[2] = {};
  KvZoneTime MoonRiseRec[2] = {}, MoonTransitRec[2] = {}, MoonSetRec[2] = {};
};

// Brings sky up to date for the local date of now (the clock's current record
// in zone) at the place (arc-seconds, north and east positive), recomputing
// only what a change of that date requires: the seasons when the year changed,
// the phases when the month changed, the day's events when the day changed.
// A record whose search failed keeps its previous contents; its flag tells
// whether it holds the day's result. Without the Sun's series no Sun-dependent
// search runs: the seasons, phases and Sun records stay as they were and the
// Sun's flags are false.
void UpdateSky(KvSkyDay& sky, double latArcsec, double lngArcsec, std::string_view zone,
               const KvZoneTime& now);

// The instants (Universal Time, truncated to the minute) of the seasons of a
// year and of the eight phases of a month as UpdateSky uses them; none where
// they could not be computed. They do not depend on the place, so they are
// computed once for all clocks and kept.
const std::array<std::optional<KvTime>, 4>& SeasonInstants(int year);
const std::array<std::optional<KvTime>, 8>& PhaseInstants(int year, int month);
// Forgets the kept instants, so the next requests search again.
void ClearSkyInstants();

}  // namespace horavel
