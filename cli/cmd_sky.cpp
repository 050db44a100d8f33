// horavel-cli sky: the sky results a clock computes for its local date (by
// default today's in the zone), for one or more consecutive dates.
#include <cmath>
#include <iomanip>
#include <iostream>
#include <vector>
#include <optional>

#include "cli/sky_options.h"
#include "cli/zoneinfo_loading.h"
#include "engine/astro/sky_day.h"
#include "engine/time/iso8601.h"
#include "engine/time/kvangle.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel::cli {

namespace {

using Json = nlohmann::ordered_json;

// Indexed like the seasons and SeasonRec, 0 to 3.
constexpr const char* kSeasonNames[4] = {"March equinox", "June solstice", "September equinox",
                                         "December solstice"};
// The eight phase slots are named with i % 4, so the four names repeat for the second cycle.
constexpr const char* kPhaseNames[4] = {"New Moon", "First Quarter", "Full Moon", "Last Quarter"};
// The clock's calendar is Julian before 1582-10-15; dates are read as ISO 8601
// (Gregorian), so they must lie after the reform; ΔT's expressions end at 3000.
constexpr int kFirstYear = 1583, kLastYear = 3000;
// The upper bound of --days, checked in ShowSky.
constexpr int kMaxDays = 100000;

struct SkyOptions {
  ZoneinfoOptions zoneinfo;
  SeriesOptions series;
  PlaceOptions place;
  std::string zone;
  std::string date;
  int days = 1;
};

// Holds a reference into a KvSkyDay record, so it must not outlive that record; found false means
// rec is not read.
struct Event {
  bool found;
  const KvZoneTime& rec;
};

// Only a found event gets its UT, wall time and abbreviation; otherwise the object holds found
// alone.
Json EventJson(const Event& e) {
  Json out{{"found", e.found}};
  if (e.found) {
    out["ut"] = FormatIsoUt(e.rec.Ut);
    out["wall"] = FormatIsoLocal(e.rec.Wall);
    out["abbr"] = e.rec.Abbreviation;
  }
  return out;
}

std::string EventText(const Event& e, const char* none) {
  if (!e.found) return none;
  std::string wall = FormatIsoLocal(e.rec.Wall);
  // Position 10 is the character after YYYY-MM-DD; it becomes a space, so the date and the time
  // print as two words.
  wall[10] = ' ';
  return wall + " " + e.rec.Abbreviation + "  (" + FormatIsoUt(e.rec.Ut) + ")";
}

// The Sun's and the Moon's events of a transit.
struct Transit {
  // transitFound false stands for a Sun computed without a series; up chooses how a missing rise
  // or set is shown.
  bool transitFound, up, riseFound, setFound;
  const KvZoneTime &rise, &transit, &set;
};

// The series flag serves as the Sun's transitFound, so without a series the Sun's events are not
// printed.
Transit SunTransit(const KvSkyDay& sky, bool series) {
  return {series,         sky.SunUp,         sky.SunRiseFound, sky.SunSetFound,
          sky.SunRiseRec, sky.SunTransitRec, sky.SunSetRec};
}

// i picks the first (0) or second (1) of the Moon's transits of the date; their transits are
// always marked found.
Transit MoonTransit(const KvSkyDay& sky, int i) {
  return {true,
          sky.MoonUp[i],
          sky.MoonRiseFound[i],
          sky.MoonSetFound[i],
          sky.MoonRiseRec[i],
          sky.MoonTransitRec[i],
          sky.MoonSetRec[i]};
}

Json TransitJson(const Transit& t) {
  return {{"up", t.up},
          {"rise", EventJson({t.riseFound, t.rise})},
          {"transit", EventJson({t.transitFound, t.transit})},
          {"set", EventJson({t.setFound, t.set})}};
}

void PrintTransitText(const char* title, const Transit& t) {
  const char* state = !t.transitFound ? "not computed (no series)"
                      : t.up          ? "reaches the horizon"
                                      : "stays below the horizon";
  std::cout << title << ": " << state << '\n';
  if (!t.transitFound) return;
  // When the body reaches the horizon a missing rise or set reads "none", while a body below the
  // horizon all day shows "-".
  std::cout << "  rise      " << EventText({t.riseFound, t.rise}, t.up ? "none" : "-") << '\n';
  std::cout << "  transit   " << EventText({true, t.transit}, "") << '\n';
  std::cout << "  set       " << EventText({t.setFound, t.set}, t.up ? "none" : "-") << '\n';
}

void PrintDay(const SkyOptions& options, const KvSkyDay& sky, const std::string& date, bool series,
              bool json) {
  // Whether an instant exists is taken from these optionals; the record printed for it comes from
  // sky.
  const auto& seasons = SeasonInstants(sky.SkyYear);
  const auto& phases = PhaseInstants(sky.SkyYear, sky.SkyMonth);
  if (json) {
    Json out{{"date", date},
             {"zone", options.zone},
             {"lat", Degrees(options.place.latArcsec)},
             {"lng", Degrees(options.place.lngArcsec)},
             {"seasons", Json::array()},
             {"phases", Json::array()},
             {"sun", TransitJson(SunTransit(sky, series))},
             {"moon", Json::array()}};
    for (int i = 0; i < 4; ++i)
      out["seasons"].push_back(EventJson({seasons[i].has_value(), sky.SeasonRec[i]}));
    // Eight phase slots, two runs of the four phases.
    for (int i = 0; i < 8; ++i) {
      Json phase{{"name", kPhaseNames[i % 4]}};
      phase.update(EventJson({phases[i].has_value(), sky.PhaseRec[i]}));
      out["phases"].push_back(phase);
    }
    for (int i = 0; i < 2; ++i) out["moon"].push_back(TransitJson(MoonTransit(sky, i)));
    // An indent of -1 puts each date on one line, and invalid UTF-8 is replaced instead of
    // throwing, so --days gives one object per line.
    std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    return;
  }
  std::cout << "Sky of " << date << " at "
            << KvAngle::FromArcseconds(options.place.latArcsec).SignedDmsText("SN") << "  "
            << KvAngle::FromArcseconds(options.place.lngArcsec).SignedDmsText("WE") << ", " << options.zone
            << '\n';
  std::cout << "Seasons of " << sky.SkyYear << '\n';
  for (int i = 0; i < 4; ++i) {
    std::cout << "  " << std::left << std::setw(19) << kSeasonNames[i]
              << EventText({seasons[i].has_value(), sky.SeasonRec[i]}, "not computed (no series)") << '\n';
  }
  std::cout << "Phases of the Moon\n";
  for (int i = 0; i < 8; ++i) {
    std::cout << "  " << std::left << std::setw(19) << kPhaseNames[i % 4]
              << EventText({phases[i].has_value(), sky.PhaseRec[i]}, "not computed (no series)") << '\n';
  }
  PrintTransitText("Sun", SunTransit(sky, series));
  PrintTransitText("Moon, first transit", MoonTransit(sky, 0));
  PrintTransitText("Moon, second transit", MoonTransit(sky, 1));
}

// 00:00 of a date as typed (YYYY-MM-DD); throws UsageError when it is not one
// or lies outside the years the sky is computed for.
KvTime ReadDate(const std::string& text) {
  // Only exactly ten characters pass, so a text that parses but carries a time, such as
  // "2024-03-20T12:00Z", is refused.
  const auto parsed = ParseIsoTime(text);
  if (text.size() != 10 || !parsed) throw UsageError("cannot read the date \"" + text + "\" (YYYY-MM-DD)");
  int year, month;
  double day;
  parsed->time.ToDate(year, month, day);
  // The years are those of kFirstYear and kLastYear, where Gregorian dates match the clock's
  // calendar and ΔT is defined.
  if (year < kFirstYear || year > kLastYear) {
    throw UsageError("the date must lie in the years " + std::to_string(kFirstYear) + " to " +
                     std::to_string(kLastYear));
  }
  return parsed->time;
}

// Whether some reading of the local date (its midnight given) occurs on the
// zone's clocks: its hours are tried in turn.
bool DateOccurs(const SkyOptions& options, KvTime midnight) {
  // Each of the 24 hours is tried; the first that resolves and is not skipped shows that the date
  // occurs.
  for (int hour = 0; hour < 24; ++hour) {
    KvZoneTime reading;
    LocalTimeKind kind = LocalTimeKind::Skipped;
    const KvTime wall = midnight + hour * KvTime::UnitsPerHour;
    if (ResolveLocalTime(reading, options.zone, wall, options.place.lngArcsec, &kind) &&
        kind != LocalTimeKind::Skipped) {
      return true;
    }
  }
  return false;
}

void ShowSky(const Globals& globals, SkyOptions& options) {
  ReadPlace(options.place);
  std::optional<KvTime> date;
  if (!options.date.empty()) date = ReadDate(options.date);
  // --days is checked before any zoneinfo is loaded.
  if (options.days < 1 || options.days > kMaxDays) {
    throw UsageError("--days must be 1 to " + std::to_string(kMaxDays));
  }
  // The one zone named on the command line is handed over as a span of one.
  LoadZoneinfo(globals, options.zoneinfo, std::span(&options.zone, 1));
  options.zone = KnownZoneName(options.zone);
  if (!date) {
    // Today: the date the zone's clocks show now.
    const KvTime now = KvTime::Now();
    KvZoneTime today;
    if (!ResolveZoneTime(today, options.zone, now, options.place.lngArcsec)) {
      throw Failure("cannot resolve " + options.zone + " at " + FormatIsoUt(now));
    }
    // Today's wall date is formatted and read back through ReadDate, so the default date gets the
    // same year check as a typed one.
    date = ReadDate(FormatIsoDate(today.Wall));
  }
  const bool series = LoadSeries(globals, options.series);

  // The same KvSkyDay is updated date after date.
  KvSkyDay sky;  // a new clock: the first update computes everything
  std::vector<std::string> missing;
  bool printed = false;
  for (int i = 0; i < options.days; ++i) {
    // The clock's current record, taken at local noon of the date.
    const KvTime noon = *date + (i + 0.5) * KvTime::UnitsPerDay;
    KvZoneTime now;
    LocalTimeKind kind = LocalTimeKind::Normal;
    if (!ResolveLocalTime(now, options.zone, noon, options.place.lngArcsec, &kind)) {
      throw Failure("cannot resolve " + options.zone + " at " + FormatIsoLocal(noon));
    }
    // A date the zone's clocks skip (Pacific/Apia 2011-12-30) has no sky of
    // its own.
    if (kind == LocalTimeKind::Skipped && !DateOccurs(options, *date + i * KvTime::UnitsPerDay)) {
      missing.push_back(FormatIsoDate(noon));
      continue;
    }
    UpdateSky(sky, options.place.latArcsec, options.place.lngArcsec, options.zone, now);
    // A blank line separates dates in text; JSON gets none.
    if (printed && !globals.json) std::cout << '\n';
    PrintDay(options, sky, FormatIsoDate(noon), series, globals.json);
    printed = true;
  }
  // Skipped dates are reported after all the other dates have been printed, e.g. "2011-12-30 does
  // not occur in Pacific/Apia: its clocks skip that date".
  if (!missing.empty()) {
    std::string dates;
    for (const std::string& d : missing) dates += (dates.empty() ? "" : ", ") + d;
    throw Failure(dates + (missing.size() == 1 ? " does" : " do") + " not occur in " + options.zone +
                  ": its clocks skip " + (missing.size() == 1 ? "that date" : "those dates"));
  }
}

void RegisterSky(CLI::App& app, Globals& globals) {
  auto options = std::make_shared<SkyOptions>();
  auto* sky =
      app.add_subcommand("sky", "The seasons, Moon phases and the day's Sun and Moon events of a clock");
  AddPlaceOptions(sky, options->place);
  sky->add_option("--zone", options->zone, "Zone or link name in any letter case, e.g. Europe/London")
      ->required()
      ->option_text("ZONE");
  sky->add_option("--date", options->date, "Local date, YYYY-MM-DD (default today in the zone)")
      ->option_text("DATE");
  sky->add_option("--days", options->days, "Number of consecutive local dates (one JSON object per line)")
      ->option_text("N");
  AddTzDirOption(sky, options->zoneinfo);
  AddSeriesOption(sky, options->series);
  sky->callback([&globals, options] { ShowSky(globals, *options); });
}

const CommandRegistrar kSky("sky", &RegisterSky);

}  // namespace

}  // namespace horavel::cli
