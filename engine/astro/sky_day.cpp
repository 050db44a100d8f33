#include "engine/astro/sky_day.h"

#include <cmath>
#include <map>

#include "engine/astro/moon_elp.h"
#include "engine/astro/riseset.h"
#include "engine/astro/sun_vsop87.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel {

namespace {

constexpr double kDay = KvTime::UnitsPerDay;
constexpr double kHalfDay = KvTime::UnitsPerDay / 2.0;
// Clocks of a strip share one or two years and months; a longer history is
// dropped rather than kept for ever.
constexpr size_t kMaxKeptPeriods = 64;

// Phase, rise and set times are shown to the minute, truncated.
KvTime TruncateToMinute(KvTime t) {
  return t.TruncatedTo(KvTime::UnitsPerMinute);
}

// The Universal Time of a search result in Terrestrial Time.
KvTime UtOf(KvTime tt) {
  return tt - tt.DeltaT();
}

struct KeptInstants {
  int generation = -1;  // of the Sun's series they were computed with
  std::map<int, std::array<std::optional<KvTime>, 4>> seasons;
  std::map<int, std::array<std::optional<KvTime>, 8>> phases;  // by year * 12 + month - 1
};

KeptInstants& Kept() {
  static KeptInstants kept;
  if (kept.generation != Vsop87Generation()) {
    kept = {};
    kept.generation = Vsop87Generation();
  }
  return kept;
}

template <typename Map>
void Bound(Map& map) {
  if (map.size() >= kMaxKeptPeriods) map.clear();
}

// Each season search starts from the previous one's result, from 1 January.
std::array<std::optional<KvTime>, 4> SearchSeasons(int year) {
  std::array<std::optional<KvTime>, 4> result;
  const KvSun sun;
  KvTime t = KvTime::FromDate(year, 1, 1.0);
  for (int i = 0; i < 4; ++i) {
    if (!sun.FindApparentLongitude(KvAngle::FromArcseconds(i * KvAngle::ArcsecondsPerQuarterTurn), 1, t))
      break;
    result[i] = TruncateToMinute(UtOf(t));  // the search's extra half minute makes this the nearest minute
  }
  return result;
}

// From the last quarter before the month's first day, the next eight phases.
std::array<std::optional<KvTime>, 8> SearchPhases(int year, int month) {
  std::array<std::optional<KvTime>, 8> result;
  const KvMoon moon;
  KvTime t = KvTime::FromDate(year, month, 1.0);
  if (!moon.FindPhase(KvAngle::Deg270(), -1, t)) return result;
  for (int i = 0; i < 8; ++i) {
    if (!moon.FindPhase(KvAngle::FromArcseconds((i % 4) * KvAngle::ArcsecondsPerQuarterTurn), 1, t)) break;
    result[i] = TruncateToMinute(UtOf(t));
  }
  return result;
}

// Converts between wall-clock readings and Universal Time in the clock's zone;
// where the zone cannot be resolved, with the offset of the clock's record.
class ZoneClock {
 public:
  ZoneClock(std::string_view zone, double lngArcsec, const KvZoneTime& now)
      : zone_(zone), lng_(lngArcsec), offset_(now.Wall - now.Ut) {}

  KvTime UtOfWall(KvTime wall) const {
    KvZoneTime rec;
    return ResolveLocalTime(rec, zone_, wall, lng_) ? rec.Ut : wall - offset_;
  }
  // Fills rec for ut; returns the wall time.
  KvTime Resolve(KvZoneTime& rec, KvTime ut) const {
    return ResolveZoneTime(rec, zone_, ut, lng_) ? rec.Wall : ut + offset_;
  }

 private:
  std::string_view zone_;
  double lng_;
  double offset_;
};

struct DaySearch {
  const KvEpoch& epoch;
  KvAngle lat, lng;
  const ZoneClock& clock;

  bool Transit(const KvxyzObj& body, int direction, KvTime& tt) const {
    return FindTransit(body, epoch, lat, lng, StandardAltitude(), true, direction, tt);
  }
  // The rise (side -1) or set (1) of the transit into rec, truncated to the
  // minute; rec is left alone when there is none.
  bool RiseSet(const KvxyzObj& body, int side, KvTime transitTt, KvZoneTime& rec) const {
    KvTime t = transitTt;
    if (!FindRiseSet(body, epoch, lat, lng, StandardAltitude(), true, side, t)) return false;
    clock.Resolve(rec, TruncateToMinute(t - epoch.DeltaT));
    return true;
  }
};

// The Sun's transit on the local date whose midnight (wall) is given, searched
// from 12:00 wall time: for every zone that is the transit of that wall date,
// also where the zone's offset is far from the longitude.
void SunOfTheDay(KvSkyDay& sky, const DaySearch& search, KvTime midnight) {
  const KvSun sun;
  const double dt = search.epoch.DeltaT;
  KvTime transit = search.clock.UtOfWall(midnight + kHalfDay) + dt;
  bool up = search.Transit(sun, 0, transit);
  KvTime wall = search.clock.Resolve(sky.SunTransitRec, transit - dt);
  // Guard: the transit's wall date must be the local date.
  const int shift = wall < midnight ? 1 : (wall >= midnight + kDay ? -1 : 0);
  if (shift != 0) {
    transit += shift * KvTime::UnitsPerHour;
    up = search.Transit(sun, shift, transit);
    search.clock.Resolve(sky.SunTransitRec, transit - dt);
  }
  sky.SunUp = up;
  sky.SunRiseFound = up && search.RiseSet(sun, -1, transit, sky.SunRiseRec);
  sky.SunSetFound = up && search.RiseSet(sun, 1, transit, sky.SunSetRec);
}

// The lunar transit nearest local midnight, and the first one after half a
// day past it, each with the rise before and the set after it.
void MoonOfTheDay(KvSkyDay& sky, const DaySearch& search, KvTime midnight) {
  const KvMoon moon;
  const double dt = search.epoch.DeltaT;
  KvTime local = midnight;
  for (int i = 0; i < 2; ++i) {
    KvTime transit = search.clock.UtOfWall(local) + dt;
    const bool up = search.Transit(moon, i == 0 ? 0 : 1, transit);
    const KvTime wall = search.clock.Resolve(sky.MoonTransitRec[i], transit - dt);
    sky.MoonUp[i] = up;
    sky.MoonRiseFound[i] = up && search.RiseSet(moon, -1, transit, sky.MoonRiseRec[i]);
    sky.MoonSetFound[i] = up && search.RiseSet(moon, 1, transit, sky.MoonSetRec[i]);
    local = wall + kHalfDay;
  }
}

}  // namespace

const std::array<std::optional<KvTime>, 4>& SeasonInstants(int year) {
  static const std::array<std::optional<KvTime>, 4> none;
  if (!Vsop87Loaded()) return none;
  auto& seasons = Kept().seasons;
  if (auto found = seasons.find(year); found != seasons.end()) return found->second;
  Bound(seasons);
  return seasons.emplace(year, SearchSeasons(year)).first->second;
}

const std::array<std::optional<KvTime>, 8>& PhaseInstants(int year, int month) {
  static const std::array<std::optional<KvTime>, 8> none;
  if (!Vsop87Loaded()) return none;
  auto& phases = Kept().phases;
  const int key = year * 12 + month - 1;
  if (auto found = phases.find(key); found != phases.end()) return found->second;
  Bound(phases);
  return phases.emplace(key, SearchPhases(year, month)).first->second;
}

void ClearSkyInstants() {
  Kept() = {};
}

void UpdateSky(KvSkyDay& sky, double latArcsec, double lngArcsec, std::string_view zone,
               const KvZoneTime& now) {
  const int oldYear = sky.SkyYear, oldMonth = sky.SkyMonth, oldDay = sky.SkyDay;
  double day;
  now.Wall.ToDate(sky.SkyYear, sky.SkyMonth, day);
  sky.SkyDay = static_cast<int>(std::floor(day));
  const bool newYear = sky.SkyYear != oldYear;
  const bool newMonth = newYear || sky.SkyMonth != oldMonth;
  const bool newDay = newMonth || sky.SkyDay != oldDay;
  const ZoneClock clock(zone, lngArcsec, now);

  if (newYear) {
    const auto& seasons = SeasonInstants(sky.SkyYear);
    for (int i = 0; i < 4; ++i) {
      if (seasons[i]) clock.Resolve(sky.SeasonRec[i], *seasons[i]);
    }
  }
  if (newMonth) {
    const auto& phases = PhaseInstants(sky.SkyYear, sky.SkyMonth);
    for (int i = 0; i < 8; ++i) {
      if (phases[i]) clock.Resolve(sky.PhaseRec[i], *phases[i]);
    }
  }
  if (!newDay) return;

  // One epoch serves the whole day's searches and conversions.
  KvEpoch epoch;
  SetEpoch(epoch, now.Ut);
  const DaySearch search{epoch, KvAngle::FromArcseconds(latArcsec), KvAngle::FromArcseconds(lngArcsec),
                         clock};
  const KvTime midnight = now.Wall.TruncatedTo(kDay);
  if (Vsop87Loaded()) {
    SunOfTheDay(sky, search, midnight);
  } else {
    sky.SunUp = sky.SunRiseFound = sky.SunSetFound = false;
  }
  MoonOfTheDay(sky, search, midnight);
}

}  // namespace horavel
