// The tables of the Explore window, built without any widget so that the
// window and `horavel-cli explore` show the same rows: civil, solar, sidereal
// and astronomical time at the explored instant, and the Sun's and the
// Moon's events of the day, the Moon's phases of the month and the seasons
// of the year as the clock's sky results hold them.
#pragma once

#include <QLocale>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/astro/sky_day.h"
#include "engine/places/kvplace.h"
#include "engine/time/kvtime.h"
#include "engine/zoneinfo/kvzonetime.h"

namespace horavel {

enum ExploreTab : int {
  kExploreCivil,
  kExploreSolar,
  kExploreSidereal,
  kExploreAstro,
  kExploreSun,
  kExploreMoon,
  kExplorePhases,
  kExploreSeasons,
};
inline constexpr int kExploreTabCount = 8;
inline constexpr std::array<const char*, kExploreTabCount> kExploreTabCaptions = {
    "Civil", "Solar", "Sidereal", "Astro", "Sun", "Moon", "Phases", "Seasons"};

// The grid shows at least this many rows; the Moon's table may need more.
inline constexpr int kExploreMinRows = 7;

// One row of the grid: two cells (UTF-8) and, for a row that names an event,
// its instant (Universal Time); Max() when it has none.
struct ExploreRow {
  std::string Left, Right;
  KvTime RowTime = KvTime::Max();
  bool HasInstant() const { return !RowTime.IsNever(); }
};

// What the tables read of the explored clock. The sky results must be those
// of NowRec's local date (the clock's UpdateSky ran after NowRec was set).
struct ExploreSubject {
  KvPlace Place;  // its elevation is not used
  KvZoneTime NowRec;
  KvZoneTime NextRec;  // the state after the next change; empty abbreviation: none
  const KvSkyDay* Sky = nullptr;
};

// The rows of a tab (at least kExploreMinRows; rows not named are empty).
// Dates and times are written in the locale's forms.
std::vector<ExploreRow> FillExploreRows(int tab, const ExploreSubject& clock, const QLocale& locale);

// The text that names the place in the window's caption: the clock's name,
// or its coordinates.
std::string ExplorePlaceText(const ExploreSubject& clock);

}  // namespace horavel
