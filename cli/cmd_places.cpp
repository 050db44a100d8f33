// horavel-cli places countries|cities|nearest|find|search: the GeoNames
// tables and the nearest-place grid, as the location dialog and the globe
// see them.
#include <charconv>
#include <cmath>
#include <iostream>

#include "app/datasets/data_status.h"
#include "app/settings/data_folder.h"
#include "cli/command.h"
#include "cli/coordinate_option.h"
#include "engine/places/alternate_names.h"
#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"
#include "engine/places/nearest_grid.h"
#include "engine/places/place_finder.h"
#include "engine/time/kvangle.h"

namespace horavel::cli {

namespace {

// The nearest-place grid has 1000 cells round the globe by 500 from pole to pole.
constexpr int kGridWidth = 1000;  // the program's grid
constexpr int kGridHeight = 500;

// One instance, behind a shared pointer, serves every places subcommand, so options such as
// country are one field for cities, find and search.
struct PlacesOptions {
  std::string country;
  std::string name;
  std::string admin1;
  std::string latitude;   // as typed (coordinate_option.h)
  std::string longitude;  // as typed
  std::string text;       // searched for
  int limit = kDefaultPlaceMatches;
};

// Degrees from arc-seconds, without the noise of the conversion (GeoNames
// gives at most 5 decimals).
double Degrees(double arcseconds) {
  // Rounds to 7 decimals, more than GeoNames' 5, so a value that comes back as 51.507349999999995
  // prints as 51.50735.
  return std::round(arcseconds / KvAngle::ArcsecondsPerDegree * 1e7) / 1e7;
}

std::string FormatNumber(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes the shortest text that reads back to the same double, so 51.5 prints as
  // "51.5". If the buffer were too small, an empty string is returned.
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

// Throws Failure when the data set file is far larger than its manifest says.
void RefuseOversized(const Globals& globals, const std::filesystem::path& path) {
  std::string why;
  if (!DataFileSizeReasonable(globals.DataFolder(), path, why)) throw Failure(why);
}

void LoadPlaces(const Globals& globals) {
  // The size check comes before LoadGeonames, so an oversized file is refused without being read.
  // A negative load result is a failure.
  const auto path = DataPaths{globals.DataFolder()}.Cities();
  RefuseOversized(globals, path);
  if (LoadGeonames(path) < 0) throw Failure("cannot read " + path.string());
}

nlohmann::json PlaceJson(int index) {
  // Index must be a valid position in Geonames(); the callers pass grid cells, search matches or
  // loop indices.
  const KvGeoname& p = Geonames()[index];
  return {{"index", index},
          {"name", p.Name},
          {"asciiname", p.AsciiName},
          {"country", p.CountryCode},
          {"admin1", p.Admin1},
          {"lat", Degrees(p.Latitude)},
          {"lng", Degrees(p.Longitude)},
          {"population", p.Population},
          {"elevation", p.Elevation},
          {"zone", p.TimeZone}};
}

void PrintPlace(int index, const Globals& globals) {
  // A negative index means no place: JSON null, or "none" in text.
  if (index < 0) {
    if (globals.json) {
      PrintJson(nullptr);
    } else {
      std::cout << "none\n";
    }
    return;
  }
  const KvGeoname& p = Geonames()[index];
  if (globals.json) {
    PrintJson(PlaceJson(index));
  } else {
    // The columns are the order given in the cities help: index, name, admin1, population, lat,
    // lng, elevation and zone.
    std::cout << index << '\t' << p.Name << '\t' << p.Admin1 << '\t' << p.Population << '\t'
              << FormatNumber(Degrees(p.Latitude)) << '\t' << FormatNumber(Degrees(p.Longitude)) << '\t'
              << p.Elevation << '\t' << p.TimeZone << '\n';
  }
}

void LoadCountryNames(const Globals& globals) {
  const auto path = DataPaths{globals.DataFolder()}.Countries();
  RefuseOversized(globals, path);
  if (LoadCountries(path) < 0) throw Failure("cannot read " + path.string());
}

void ListCountries(const Globals& globals) {
  LoadCountryNames(globals);
  nlohmann::json out = nlohmann::json::array();
  // Countries are printed in the order Countries() holds them. JSON collects them and prints one
  // array after the loop.
  for (const KvCountry& country : Countries()) {
    if (globals.json) {
      out.push_back({{"name", country.Name}, {"code", country.IsoCode}});
    } else {
      std::cout << country.Name << '\t' << country.IsoCode << '\n';
    }
  }
  if (globals.json) PrintJson(out);
}

// The places the location dialog lists for a country, in its order.
void ListCities(const Globals& globals, const PlacesOptions& options) {
  LoadPlaces(globals);
  // The index of the country's first place. The loop below relies on a country's places being
  // contiguous from there.
  const int first = FindFirstGeonameOfCountry(options.country);
  if (first < 0) throw Failure("no places for the country code " + options.country);
  // Only the first two characters are compared, so the loop does not depend on anything after the
  // code.
  const std::string_view code = std::string_view(options.country).substr(0, 2);
  nlohmann::json out = nlohmann::json::array();
  // Stops at the end of the table or at the first place of another country.
  for (int i = first; i < static_cast<int>(Geonames().size()) && Geonames()[i].CountryCode == code; ++i) {
    if (globals.json) {
      out.push_back(PlaceJson(i));
    } else {
      PrintPlace(i, globals);
    }
  }
  if (globals.json) PrintJson(out);
}

void Nearest(const Globals& globals, const PlacesOptions& options) {
  const double latitude = ReadCoordinate(options.latitude, CoordinateAxis::Latitude);
  const double longitude = ReadCoordinate(options.longitude, CoordinateAxis::Longitude);
  LoadPlaces(globals);
  // The grid is built for the whole table on every call. Each cell holds a place index, or a
  // negative value when there is none, which PrintPlace shows as "none".
  const auto grid = BuildNearestGeonameGrid(kGridWidth, kGridHeight);
  const int cell = NearestGridCell(latitude, longitude, kGridWidth, kGridHeight);
  PrintPlace(grid[cell], globals);
}

void Find(const Globals& globals, const PlacesOptions& options) {
  // US names repeat across states, so a state code is required. The test is case-sensitive and
  // uses only the first two characters of the code.
  if (options.country.substr(0, 2) == "US" && options.admin1.empty()) {
    throw UsageError(
        "places in the US are found by name and state code (ADMIN1), such as: find US Boston MA");
  }
  LoadPlaces(globals);
  // A negative result means no match; it is turned into a Failure, so the command exits with an
  // error.
  const int found = FindGeoname(options.country, options.admin1, options.name);
  if (found < 0) {
    throw Failure("no place \"" + options.name + "\" in " + options.country +
                  (options.admin1.empty() ? "" : " " + options.admin1));
  }
  PrintPlace(found, globals);
}

// Short names for the match ranks in the JSON; a value outside the enum gives an empty string.
const char* RankName(KvMatchRank rank) {
  switch (rank) {
    case KvMatchRank::ExactName:
      return "exact";
    case KvMatchRank::NamePrefix:
      return "prefix";
    case KvMatchRank::WordStart:
      return "word";
    case KvMatchRank::AlternateName:
      return "alternate";
  }
  return "";
}

// The places the location dialog's search offers for the text, best first.
void Search(const Globals& globals, const PlacesOptions& options) {
  LoadPlaces(globals);
  const auto path = DataPaths{globals.DataFolder()}.Cities();
  // Alternate names are read from the same cities path that LoadPlaces has just size-checked.
  if (LoadAlternateNames(path) < 0) throw Failure("cannot read " + path.string());
  if (globals.json) LoadCountryNames(globals);  // for the labels
  // An empty country searches every country. limit is 1 to 1000, enforced by the CLI::Range check
  // on --limit.
  const auto matches = FindPlaces(options.text, options.country, options.limit);
  if (matches.empty()) {
    throw Failure("no place matches \"" + options.text + "\"" +
                  (options.country.empty() ? "" : " in " + options.country));
  }
  nlohmann::json out = nlohmann::json::array();
  for (const KvPlaceMatch& match : matches) {
    if (globals.json) {
      nlohmann::json place = PlaceJson(match.Index);
      // The rank and label appear only in JSON; the text form uses the same lines as cities.
      place["rank"] = RankName(match.Rank);
      place["label"] = match.Label;
      out.push_back(std::move(place));
    } else {
      PrintPlace(match.Index, globals);
    }
  }
  if (globals.json) PrintJson(out);
}

void RegisterPlaces(CLI::App& app, Globals& globals) {
  auto* places = app.add_subcommand(
      "places", "GeoNames countries and places, the nearest place to a point, and places found by name");
  // A bare "places" with no subcommand is a usage error.
  places->require_subcommand(1);
  auto options = std::make_shared<PlacesOptions>();

  places->add_subcommand("countries", "Every country: name and ISO code, sorted by name")
      ->callback([&globals] { ListCountries(globals); });

  auto* cities = places->add_subcommand(
      "cities",
      "The places of a country as the location dialog lists them: index, name, admin1, population, "
      "lat, lng, elevation, zone");
  cities->add_option("CC", options->country, "Two-letter ISO country code")->required();
  cities->callback([&globals, options] { ListCities(globals, *options); });

  auto* nearest =
      places->add_subcommand("nearest", "The nearest-place grid's place for a point, or \"none\"");
  nearest->add_option("LAT", options->latitude, kLatitudeHelp)->required();
  nearest->add_option("LNG", options->longitude, kLongitudeHelp)->required();
  nearest->callback([&globals, options] { Nearest(globals, *options); });

  auto* find =
      places->add_subcommand("find", "A place by country, name and (US only) state code (exit 1 if none)");
  find->add_option("CC", options->country, "Two-letter ISO country code")->required();
  find->add_option("NAME", options->name, "The place's name (UTF-8), exactly as GeoNames writes it")
      ->required();
  // Optional positional argument. When it is left empty, find outside the US searches by country
  // and name alone.
  find->add_option("ADMIN1", options->admin1, "Admin1 code; the state code for US places");
  find->callback([&globals, options] { Find(globals, *options); });

  auto* search = places->add_subcommand(
      "search",
      "Places of any country whose name or alternate name matches, as the location dialog's search "
      "offers them: best first, in the form of \"cities\" (exit 1 if none)");
  search->add_option("TEXT", options->text, "Any case and accents; the start of the name or of a word in it")
      ->required();
  search->add_option("--country", options->country, "Only places of this two-letter ISO country code")
      ->option_text("CC");
  search
      ->add_option("--limit", options->limit,
                   "At most N places (default " + std::to_string(kDefaultPlaceMatches) + ")")
      ->check(CLI::Range(1, 1000))
      ->option_text("N");
  search->callback([&globals, options] { Search(globals, *options); });
}

const CommandRegistrar kPlaces("places", &RegisterPlaces);

}  // namespace

}  // namespace horavel::cli
