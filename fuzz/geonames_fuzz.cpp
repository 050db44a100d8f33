// The GeoNames readers (countries, places and their alternate names), the
// nearest-place grid over whatever places they accept, and a search by name
// among them for the first bytes of the input.
// Seeds: geonames/cities5000.txt geonames/countryInfo.txt
#include <cstdint>
#include <string_view>

#include "engine/places/alternate_names.h"
#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"
#include "engine/places/nearest_grid.h"
#include "engine/places/place_finder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace horavel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<KvLoadProblem> problems;
  ReadCountries(text, "countryInfo.txt", problems);

  const auto places = ReadGeonames(text, "cities5000.txt", problems);
  for (std::size_t i = 1; i < places.size(); ++i) {
    if (GeonameBefore(places[i], places[i - 1])) __builtin_trap();  // out of order
  }
  const auto byPopulation = OrderByPopulation(places);
  if (byPopulation.size() != places.size()) __builtin_trap();
  const auto grid = BuildNearestGeonameGrid(places, 36, 18);
  for (std::int32_t index : grid) {
    if (index < -1 || index >= static_cast<std::int32_t>(places.size())) __builtin_trap();
  }
  LineCursor lines(text);
  const auto alternates = ReadAlternateNames(lines, "cities5000.txt", places, problems);
  if (alternates.Size() != static_cast<int>(places.size())) __builtin_trap();
  const auto matches = MatchPlaces(text.substr(0, 8), places, alternates, {}, 5);
  if (matches.size() > 5) __builtin_trap();
  for (const KvPlaceMatch& match : matches) {
    if (match.Index < 0 || match.Index >= static_cast<int>(places.size()) || places[match.Index].Section) {
      __builtin_trap();
    }
  }
  return 0;
}
