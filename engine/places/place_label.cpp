#include "engine/places/place_label.h"

#include <algorithm>

#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"

namespace horavel {

bool HasNamesake(int index) {
  const std::vector<KvGeoname>& places = Geonames();
  const KvGeoname& place = places[index];
  // The table is sorted by country, and within a country by name, in the
  // United States by name within each state (GeonameBefore): a namesake lies
  // in the run of equal names of one of those stretches.
  const auto [begin, end] =
      std::equal_range(places.begin(), places.end(), place,
                       [](const KvGeoname& a, const KvGeoname& b) { return a.CountryCode < b.CountryCode; });
  const bool us = place.CountryCode == "US";
  for (auto stretch = begin; stretch != end;) {
    const std::string& state = stretch->Admin1;
    const auto stop =
        us ? std::partition_point(stretch, end, [&](const KvGeoname& p) { return p.Admin1 == state; }) : end;
    const auto [from, to] = std::equal_range(
        stretch, stop, place, [](const KvGeoname& a, const KvGeoname& b) { return a.Name < b.Name; });
    for (auto it = from; it != to; ++it) {
      if (it - places.begin() != index && !it->Section) return true;
    }
    stretch = stop;
  }
  return false;
}

std::string PlaceLabel(int index) {
  const KvGeoname& place = Geonames()[index];
  std::string label = place.Name;
  if (!place.Admin1.empty() && (place.CountryCode == "US" || HasNamesake(index))) {
    label += ", " + place.Admin1;
  }
  const int country = FindCountryByCode(place.CountryCode);
  label += ", " + (country >= 0 ? Countries()[country].Name : place.CountryCode);
  return label;
}

}  // namespace horavel
