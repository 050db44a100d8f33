// horavel-cli explore: the Explore window's tables for one clock at an
// instant, built by the window's own code, with the dates and times in the
// fixed C locale so that scripts can read them.
#include <iostream>

#include "app/explore/explore_tables.h"
#include "cli/clock_option.h"
#include "cli/helper_programs.h"
#include "cli/instant_option.h"
#include "cli/sky_options.h"
#include "cli/zoneinfo_loading.h"
#include "engine/astro/sky_day.h"
#include "engine/time/iso8601.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel::cli {

namespace {

using Json = nlohmann::ordered_json;

// Parsed options for explore. The tab defaults to "civil" and must be one of TabNames().
struct ExploreOptions {
  ZoneinfoOptions zoneinfo;
  SeriesOptions series;
  std::string clock;
  std::string at;
  std::string tab = "civil";
};

// Lowercases only 'A'..'Z', so the result does not depend on the locale and UTF-8 bytes pass
// through unchanged. A caption "Sun" would give "sun".
std::string TabName(int tab) {
  std::string name = kExploreTabCaptions[tab];
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return name;
}

// The lowercased caption of every tab followed by "all". CLI::IsMember checks --tab against this
// list, so a bad name is rejected before Explore runs.
std::vector<std::string> TabNames() {
  std::vector<std::string> names;
  for (int tab = 0; tab < kExploreTabCount; ++tab) names.push_back(TabName(tab));
  names.push_back("all");
  return names;
}

// The order matters: the clock and instant are read first, zoneinfo is loaded for the one zone,
// and the zone is replaced by KnownZoneName's result before it is resolved. The sky is computed
// from the resolved time before any table is filled.
void Explore(const Globals& globals, const ExploreOptions& options) {
  ExploreSubject clock;
  clock.Place = ParseClock(options.clock);
  KvPlace& place = clock.Place;
  KvTime at = options.at.empty() ? KvTime::Now() : ReadUtInstant(options.at);
  // The strip shows whole seconds.
  at = at.TruncatedTo(KvTime::UnitsPerSecond);

  // A one-element span over place.Zone, so only that zone's data is requested.
  LoadZoneinfo(globals, options.zoneinfo, std::span(&place.Zone, 1));
  place.Zone = KnownZoneName(place.Zone);
  LoadSeries(globals, options.series);

  // Fills NowRec for the instant and NextRec. A failure names the zone and the instant in ISO
  // form.
  if (!ResolveZoneTime(clock.NowRec, place.Zone, at, place.Lng, &clock.NextRec)) {
    throw Failure("cannot resolve " + place.Zone + " at " + FormatIsoUt(at));
  }
  KvSkyDay sky;
  UpdateSky(sky, place.Lat, place.Lng, place.Zone, clock.NowRec);
  // clock.Sky points at the local sky, so clock is only valid within this function.
  clock.Sky = &sky;

  std::vector<int> tabs;
  for (int tab = 0; tab < kExploreTabCount; ++tab) {
    // "all" selects every tab in the window's order; any other name selects the one tab whose
    // lowercased caption matches.
    if (options.tab == "all" || options.tab == TabName(tab)) tabs.push_back(tab);
  }
  // The C locale keeps dates and numbers in the rows in one fixed format whatever the user's
  // settings.
  const QLocale locale = QLocale::c();
  const KvZoneTime& now = clock.NowRec;
  const bool daylight = now.IsDaylight();

  if (globals.json) {
    Json out{{"place", ExplorePlaceText(clock)}, {"zone", place.Zone},       {"ut", FormatIsoUt(now.Ut)},
             {"wall", FormatIsoLocal(now.Wall)}, {"abbr", now.Abbreviation}, {"daylight", daylight}};
    Json list = Json::array();
    for (int tab : tabs) {
      Json rows = Json::array();
      for (const ExploreRow& row : FillExploreRows(tab, clock, locale)) {
        Json r{{"left", row.Left}, {"right", row.Right}};
        // The instant is only present for rows that have one, so scripts must treat it as
        // optional.
        if (row.HasInstant()) r["instant"] = FormatIsoUt(row.RowTime);
        rows.push_back(std::move(r));
      }
      list.push_back(
          Json{{"tab", TabName(tab)}, {"caption", kExploreTabCaptions[tab]}, {"rows", std::move(rows)}});
    }
    out["tabs"] = std::move(list);
    // dump(-1) writes one compact line and keeps UTF-8 unescaped. error_handler_t::replace puts
    // U+FFFD in place of invalid UTF-8 instead of throwing.
    std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    return;
  }
  std::cout << "place\t" << ExplorePlaceText(clock) << '\n'
            << "ut\t" << FormatIsoUt(now.Ut) << '\n'
            << "wall\t" << FormatIsoLocal(now.Wall) << '\t' << now.Abbreviation << '\t'
            << (daylight ? "daylight" : "standard") << '\n';
  for (int tab : tabs) {
    std::cout << "tab\t" << kExploreTabCaptions[tab] << '\n';
    const std::vector<ExploreRow> rows = FillExploreRows(tab, clock, locale);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Each row is printed as its index, left and right cells, and the row's UT instant when it
      // has one, all separated by tabs.
      std::cout << i << '\t' << rows[i].Left << '\t' << rows[i].Right;
      if (rows[i].HasInstant()) std::cout << '\t' << FormatIsoUt(rows[i].RowTime);
      std::cout << '\n';
    }
  }
}

void RegisterExplore(CLI::App& app, Globals& globals) {
  auto options = std::make_shared<ExploreOptions>();
  auto* explore = app.add_subcommand("explore", ForwardedDescription("explore"));
  explore
      ->add_option(
          "--clock", options->clock,
          "The clock: name (may be empty), zone, latitude and longitude in degrees, north and east positive "
          "(51.5, \"51d30m N\")")
      ->required()
      ->option_text("\"NAME|ZONE|LAT|LNG\"");
  explore->add_option("--at", options->at, "The instant in Universal Time, with Z or an offset (default now)")
      ->option_text("UT");
  explore->add_option("--tab", options->tab, "The table to print (default civil)")
      ->check(CLI::IsMember(TabNames()))
      ->option_text("civil|solar|sidereal|astro|sun|moon|phases|seasons|all");
  AddTzDirOption(explore, options->zoneinfo);
  AddSeriesOption(explore, options->series);
  explore->callback([&globals, options] { Explore(globals, *options); });
}

const CommandRegistrar kExplore("explore", &RegisterExplore);

}  // namespace

}  // namespace horavel::cli
