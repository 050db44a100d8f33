// The GeoNames populated places (cities5000.txt): the process-wide tables
// Geonames (sorted for the location dialog) and GeonamesByPopulation, and
// their look-ups. Other parts of the program name a place by its index in
// Geonames; the same file always yields the same order.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/kvloadproblem.h"
#include "engine/io/line_source.h"

namespace horavel {

struct KvGeoname {
  std::uint32_t GeonameId = 0;  // column 1
  std::string Name;             // column 2, UTF-8
  std::string AsciiName;        // column 3
  std::string Admin1;           // column 11; for the United States the state's code
  std::string CountryCode;      // column 9
  double Latitude = 0.0;        // column 5 x 3600: arc-seconds, north positive
  double Longitude = 0.0;       // column 6 x 3600: arc-seconds, east positive
  std::array<double, 3> Xyz{};  // unit vector: cos lat cos lng, cos lat sin lng, sin lat
  std::int32_t Population = 0;  // column 15
  std::int32_t Elevation = 0;   // metres: column 16, or column 17 (dem) when 16 is empty
  std::string TimeZone;         // column 18, such as "Europe/London"
  // Feature code (column 8) PPLX: a section of a populated place, such as
  // "Zürich (Kreis 1)". Kept in the tables (indices stay as the file gives
  // them) but offered nowhere as a place of its own.
  bool Section = false;
};

// The order of Geonames: by country code, then (United States only) by
// admin1 code, then by name; every comparison in byte order.
bool GeonameBefore(const KvGeoname& a, const KvGeoname& b);

// A geonameid (column 1) from its field; nullopt unless it is a whole number.
std::optional<std::uint32_t> ParseGeonameId(std::string_view field);

// Parses the text of cities5000.txt into places sorted by GeonameBefore
// (file order among equals). A line of any length yields its own place; a
// line with fewer than 18 columns, or an empty or malformed id, latitude,
// longitude, population or elevation, is skipped and reported.
std::vector<KvGeoname> ReadGeonames(LineSource& lines, std::string_view fileName,
                                    std::vector<KvLoadProblem>& problems, std::size_t expectedCount = 0);
// The same from the file's text in memory.
std::vector<KvGeoname> ReadGeonames(std::string_view text, std::string_view fileName,
                                    std::vector<KvLoadProblem>& problems);

// Indices into places ordered by population, smallest first (index order
// among equals).
std::vector<int> OrderByPopulation(const std::vector<KvGeoname>& places);

// The process-wide tables, empty until LoadGeonames.
const std::vector<KvGeoname>& Geonames();
const std::vector<int>& GeonamesByPopulation();  // indices into Geonames

// Fills both tables from the file unless Geonames already holds records.
// Returns the number of places, or -1 when the file cannot be read (the
// tables are then left as they were). Skipped lines go to problems.
int LoadGeonames(const std::filesystem::path& path, std::vector<KvLoadProblem>* problems = nullptr);
void ClearGeonames();

// Index in Geonames of the first place of the country (code cut to two
// characters); -1 if none.
int FindFirstGeonameOfCountry(std::string_view countryCode);
// Index in Geonames of the place with that country, name and, for "US" only,
// admin1 code; -1 if none. Of places with equal keys the first is found.
int FindGeoname(std::string_view countryCode, std::string_view admin1, std::string_view name);

}  // namespace horavel
