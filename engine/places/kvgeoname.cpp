/*
 * Parses a tab-separated list of populated places into KvGeoname records and keeps them in one
 * process-wide Tables pair: places, sorted by GeonameBefore, and byPopulation, which holds indices
 * into places from the smallest population up. LoadGeonames fills both tables together, and only
 * once. ReadGeonames checks each line, then SortPlaces orders the records in place and keeps ties
 * in file order, so a given file always yields the same indices. The look-ups binary-search places
 * with a comparator that mirrors GeonameBefore, so they rely on that sorted order.
 */
#include "engine/places/kvgeoname.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/places/unit_vector.h"

namespace horavel {

namespace {

struct Tables {
  std::vector<KvGeoname> places;
  std::vector<int> byPopulation;
};

Tables& Global() {
  static Tables tables;
  return tables;
}

template <typename Integer>
std::optional<Integer> ParseInteger(std::string_view field) {
  Integer value{};
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be consumed: "12a" or an empty field gives nullopt, and from_chars
  // accepts no leading '+' and no blanks.
  if (field.empty() || ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

// Degrees within [-limit, limit]; from_chars reads the C locale's form.
std::optional<double> ParseDegrees(std::string_view field, double limit) {
  double value = 0.0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The negated test also rejects NaN, which from_chars accepts as "nan" and which fails every
  // comparison.
  if (field.empty() || ec != std::errc() || end != field.data() + field.size() ||
      !(std::fabs(value) <= limit)) {
    return std::nullopt;
  }
  return value;
}

bool IsUs(const KvGeoname& place) {
  return place.CountryCode == "US";
}

// The first position in Geonames not ordered before the key (as GeonameBefore orders).
int LowerBound(std::string_view country, std::string_view admin1, std::string_view name) {
  const auto& places = Global().places;
  // The int argument is the dummy 0 passed to lower_bound; the key is in the captured strings.
  // Admin1 is compared only for "US", as GeonameBefore does.
  const auto before = [&](const KvGeoname& place, int) {
    if (const int c = place.CountryCode.compare(country); c != 0) return c < 0;
    if (country == "US") {
      if (const int c = place.Admin1.compare(admin1); c != 0) return c < 0;
    }
    return place.Name.compare(name) < 0;
  };
  return static_cast<int>(std::lower_bound(places.begin(), places.end(), 0, before) - places.begin());
}

// The first bytes of a place's sort key (country code, US state code, name)
// as one number: when two numbers differ they decide the order, and only
// equal numbers need the strings. This holds while every country code, and
// every US state code, has two bytes, which compact tells.
std::uint64_t SortPrefix(const KvGeoname& place) {
  std::uint64_t key = 0;
  int bytes = 0;
  const auto append = [&](std::string_view text, int count) {
    for (int i = 0; i < count; ++i, ++bytes) {
      key = key << 8 | (i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i]) : 0u);
    }
  };
  // For example, "FR" with "Paris" gives F R P a r i s followed by one zero byte for padding. "US"
  // with "NY" and "New York" gives U S N Y N e w and a blank, because only four name bytes fit.
  append(place.CountryCode, 2);
  if (IsUs(place)) append(place.Admin1, 2);
  append(place.Name, 8 - bytes);
  return key;
}

// Sorts by GeonameBefore, file order among equals, and moves each record
// only along the cycles of the permutation (no second table in memory).
void SortPlaces(std::vector<KvGeoname>& places) {
  // If any code has another length, every prefix is 0 and the sort falls back to GeonameBefore
  // alone.
  const bool compact = std::all_of(places.begin(), places.end(), [](const KvGeoname& p) {
    return p.CountryCode.size() == 2 && (!IsUs(p) || p.Admin1.size() == 2);
  });
  struct Entry {
    std::uint64_t prefix;
    int index;
  };
  std::vector<Entry> order(places.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    order[i] = {compact ? SortPrefix(places[i]) : 0, static_cast<int>(i)};
  }
  std::sort(order.begin(), order.end(), [&](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (GeonameBefore(places[a.index], places[b.index])) return true;
    if (GeonameBefore(places[b.index], places[a.index])) return false;
    // The index breaks ties, so equal keys keep file order and std::sort gives a repeatable
    // result.
    return a.index < b.index;
  });
  // Position k takes the record at order[k].index.
  std::vector<bool> placed(places.size());
  for (std::size_t start = 0; start < places.size(); ++start) {
    if (placed[start]) continue;
    // Each cycle is walked once. The hole at start is filled from order[start].index, that hole
    // from its own source, and so on until the source is start, whose record was held aside. For
    // indices [2,0,1], places[0] takes p2, places[2] takes p1, then places[1] takes the held p0.
    KvGeoname held = std::move(places[start]);
    std::size_t k = start;
    for (;;) {
      placed[k] = true;
      const std::size_t from = order[k].index;
      if (from == start) break;
      places[k] = std::move(places[from]);
      k = from;
    }
    places[k] = std::move(held);
  }
}

}  // namespace

std::optional<std::uint32_t> ParseGeonameId(std::string_view field) {
  return ParseInteger<std::uint32_t>(field);
}

bool GeonameBefore(const KvGeoname& a, const KvGeoname& b) {
  if (const int c = a.CountryCode.compare(b.CountryCode); c != 0) return c < 0;
  if (IsUs(a) && IsUs(b)) {
    if (const int c = a.Admin1.compare(b.Admin1); c != 0) return c < 0;
  }
  return a.Name < b.Name;
}

std::vector<KvGeoname> ReadGeonames(LineSource& lines, std::string_view fileName,
                                    std::vector<KvLoadProblem>& problems, std::size_t expectedCount) {
  std::vector<KvGeoname> places;
  places.reserve(expectedCount);
  std::string_view line;
  while (lines.Next(line)) {
    std::string_view f[19];
    const auto skip = [&](const char* what) {
      problems.push_back({std::string(fileName), lines.Number(), what});
    };
    // Only columns 1 to 18 (f[0] to f[17]) are read below.
    if (SplitTabs(line, f, 19) < 18) {
      skip("fewer than 18 columns");
      continue;
    }
    const auto id = ParseGeonameId(f[0]);
    const auto latitude = ParseDegrees(f[4], 90.0);
    const auto longitude = ParseDegrees(f[5], 180.0);
    const auto population = ParseInteger<std::int32_t>(f[14]);
    // An empty column 16 falls back to column 17. When both are empty the elevation is 0, which is
    // not an error.
    const std::string_view elevationField = f[15].empty() ? f[16] : f[15];
    const auto elevation =
        elevationField.empty() ? std::optional<std::int32_t>(0) : ParseInteger<std::int32_t>(elevationField);
    // The first failing check decides the one problem reported for the line.
    if (!id) {
      skip("geonameid (column 1) is not a number");
    } else if (!latitude || !longitude) {
      skip("latitude or longitude (columns 5, 6) is not a number of degrees in range");
    } else if (!population) {
      skip("population (column 15) is not a whole number");
    } else if (!elevation) {
      skip("elevation or dem (columns 16, 17) is not a whole number");
    } else {
      KvGeoname& place = places.emplace_back();
      place.GeonameId = *id;
      place.Name = f[1];
      place.AsciiName = f[2];
      place.Admin1 = f[10];
      place.CountryCode = f[8];
      // Degrees become arc-seconds, so 51.5 becomes 185400.
      place.Latitude = *latitude * 3600.0;
      place.Longitude = *longitude * 3600.0;
      place.Xyz = UnitVectorOf(place.Latitude, place.Longitude);
      place.Population = *population;
      place.Elevation = *elevation;
      place.TimeZone = f[17];
      place.Section = f[7] == "PPLX";
    }
  }
  SortPlaces(places);
  return places;
}

std::vector<KvGeoname> ReadGeonames(std::string_view text, std::string_view fileName,
                                    std::vector<KvLoadProblem>& problems) {
  LineCursor lines(text);
  // The count is a capacity hint only: 1,800,000 bytes reserves 10,000 records, and a wrong guess
  // only costs reallocations.
  return ReadGeonames(lines, fileName, problems, text.size() / 180);
}

std::vector<int> OrderByPopulation(const std::vector<KvGeoname>& places) {
  std::vector<std::pair<std::int32_t, int>> keys(places.size());
  for (std::size_t i = 0; i < places.size(); ++i) keys[i] = {places[i].Population, static_cast<int>(i)};
  std::sort(keys.begin(), keys.end());  // index order among equal populations
  std::vector<int> order(places.size());
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].second;
  return order;
}

const std::vector<KvGeoname>& Geonames() {
  return Global().places;
}
const std::vector<int>& GeonamesByPopulation() {
  return Global().byPopulation;
}

int LoadGeonames(const std::filesystem::path& path, std::vector<KvLoadProblem>* problems) {
  Tables& tables = Global();
  // A filled table is kept and the path is not read, so loading another file needs ClearGeonames
  // first.
  if (!tables.places.empty()) return static_cast<int>(tables.places.size());
  FileLines lines(path);
  if (!lines.Open()) return -1;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  std::vector<KvLoadProblem> found;
  // If the file size cannot be read, the hint is 0 and nothing is reserved.
  tables.places = ReadGeonames(lines, path.string(), found, error ? 0 : size / 180);
  tables.byPopulation = OrderByPopulation(tables.places);
  if (problems) problems->insert(problems->end(), found.begin(), found.end());
  return static_cast<int>(tables.places.size());
}

void ClearGeonames() {
  // Assigning a fresh Tables empties both vectors in one step.
  Global() = Tables{};
}

int FindFirstGeonameOfCountry(std::string_view countryCode) {
  const std::string_view code = countryCode.substr(0, 2);
  const int index = LowerBound(code, "", "");  // empty admin1 and name: before every place of the country
  // lower_bound may land on the next country or on the end, so the country is checked again.
  return index < static_cast<int>(Geonames().size()) && Geonames()[index].CountryCode == code ? index : -1;
}

int FindGeoname(std::string_view countryCode, std::string_view admin1, std::string_view name) {
  const std::string_view code = countryCode.substr(0, 2);
  const int index = LowerBound(code, admin1, name);
  if (index >= static_cast<int>(Geonames().size())) return -1;
  const KvGeoname& place = Geonames()[index];
  // lower_bound only finds where the key would go, so the match is confirmed here, with admin1
  // checked only for US.
  if (place.CountryCode != code || place.Name != name || (code == "US" && place.Admin1 != admin1)) return -1;
  return index;
}

}  // namespace horavel
