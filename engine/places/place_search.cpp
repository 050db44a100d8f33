/*
 * Tests distances between unit vectors as squared chords, which grow with the angle, so comparing
 * against SquaredChordOf a reach avoids computing angles. GridHoldsPlaceAround reads a precomputed
 * nearest-place grid, while the other lookups scan the Geonames tables linearly.
 */
#include "engine/places/place_search.h"

#include <cmath>

#include "engine/places/kvgeoname.h"
#include "engine/places/unit_vector.h"

namespace horavel {

double SquaredChord(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  const double dx = a[0] - b[0];
  const double dy = a[1] - b[1];
  const double dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// For 30 arc-seconds, about 1.454e-4 radians, this gives about 2.115e-8.
double SquaredChordOf(double arcseconds) {
  return 2.0 - 2.0 * std::cos(arcseconds * KvAngle::RadiansPerArcsecond);
}

bool GridHoldsPlaceAround(const std::vector<std::int32_t>& grid, int width, int height, double latitude,
                          double longitude) {
  // A grid of the wrong size answers false instead of indexing past its end.
  if (width <= 0 || height <= 0 || grid.size() != static_cast<std::size_t>(width) * height) return false;
  // Truncation toward zero, then the remainder brought into the grid.
  const auto wrap = [](double value, int size) {
    const int cell = static_cast<int>(value) % size;
    return cell < 0 ? cell + size : cell;
  };
  // Latitude 0 with height 500 gives row 250, and longitude 0 with width 1000 gives column 500.
  const int r = wrap(height / 2.0 - latitude / KvAngle::ArcsecondsPerHalfTurn * height, height);
  const int c = wrap(width / 2.0 + longitude / KvAngle::ArcsecondsPerTurn * width, width);
  for (const int row : {r, (r + 1) % height}) {
    for (const int column : {c, (c + 1) % width}) {
      if (grid[static_cast<std::size_t>(row) * width + column] >= 0) return true;
    }
  }
  return false;
}

int MostPopulousPlaceAt(const std::array<double, 3>& location) {
  const double near = SquaredChordOf(kPlaceAtLocationArcsec);
  const std::vector<KvGeoname>& places = Geonames();
  const std::vector<int>& byPopulation = GeonamesByPopulation();
  // Walking from the back returns the qualifying place listed last, which is the most populous
  // when that list rises in population.
  for (auto it = byPopulation.rbegin(); it != byPopulation.rend(); ++it) {
    if (!places[*it].Section && SquaredChord(places[*it].Xyz, location) <= near) return *it;
  }
  return -1;
}

int NearestPlaceWithin(const std::array<double, 3>& location, double reachArcsec) {
  double best = SquaredChordOf(reachArcsec);
  int found = -1;
  const std::vector<KvGeoname>& places = Geonames();
  for (std::size_t i = 0; i < places.size(); ++i) {
    const double d = SquaredChord(places[i].Xyz, location);
    // The strict comparison keeps the first of equally near places, and it keeps out a place
    // exactly at reachArcsec.
    if (d < best) {
      best = d;
      found = static_cast<int>(i);
    }
  }
  return found;
}

}  // namespace horavel
