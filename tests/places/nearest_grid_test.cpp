// The nearest-place grid against a brute-force search over every place.
#include "engine/places/nearest_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "places_test_data.h"

namespace horavel {
namespace {

// Radians per degree.
constexpr double kDegree = std::numbers::pi / 180;

// The result of the brute-force search. With no places, the index stays -1.
struct Nearest {
  int index = -1;
  // Squared chords on the unit sphere never exceed 4, so any place beats this starting value.
  double distance = 1e9;  // squared chord
};

using Vector = std::array<double, 3>;

// Row is cell / width, counted from the north; column is cell % width, counted from -180. With a
// width of 1000 and a height of 500, cell 0 has its centre at latitude 89.82 and longitude
// -179.82.
Vector CellCentre(int cell, int width, int height) {
  const double lat = (90.0 - (cell / width + 0.5) * 180.0 / height) * kDegree;
  const double lng = (-180.0 + (cell % width + 0.5) * 360.0 / width) * kDegree;
  return {std::cos(lat) * std::cos(lng), std::cos(lat) * std::sin(lng), std::sin(lat)};
}

// The squared chord between two unit vectors.
double Distance(const Vector& a, const Vector& b) {
  // For unit vectors, this value equals 2 - 2cos(angle). It grows with the angle, so comparing it
  // gives the same order as comparing great-circle distances.
  return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

// The nearest place to a point by trying every place.
Nearest BruteForce(const std::vector<KvGeoname>& places, const Vector& point) {
  Nearest best;
  for (int i = 0; i < static_cast<int>(places.size()); ++i) {
    const double d = Distance(places[i].Xyz, point);
    // The strict comparison keeps the first of equally near places. The grid may keep another one,
    // which is why the check below compares distances rather than indexes.
    if (d < best.distance) best = {i, d};
  }
  return best;
}

void ExpectGridMatchesBruteForce(const std::vector<KvGeoname>& places, const std::vector<std::int32_t>& grid,
                                 int width, int height, const std::vector<int>& cells) {
  // The squared chord of 12000 arcseconds, which is 3.33 degrees. That gives 2 - 2cos(0.0582 rad),
  // about 0.00338. A cell whose nearest place lies farther than this must hold -1.
  const double reach = 2 - 2 * std::cos(12000.0 / 3600 * kDegree);
  for (int cell : cells) {
    const Vector centre = CellCentre(cell, width, height);
    const Nearest expected = BruteForce(places, centre);
    // When the nearest place sits within 1e-12 of the reach, rounding could decide either way, so
    // the cell is not checked.
    if (std::fabs(expected.distance - reach) < 1e-12) continue;  // on the edge of reach: either answer
    if (expected.distance > reach) {
      ASSERT_EQ(grid[cell], -1) << "row " << cell / width << " column " << cell % width;
    } else {
      ASSERT_GE(grid[cell], 0) << "row " << cell / width << " column " << cell % width;
      // An equally near place is as right as the one found.
      ASSERT_NEAR(Distance(places[grid[cell]].Xyz, centre), expected.distance, 1e-13)
          << "row " << cell / width << " column " << cell % width;
    }
  }
}

// Builds a place with only its position set: degrees converted to arcseconds, plus its unit
// vector. Names and other fields stay at their defaults.
KvGeoname Place(double latDegrees, double lngDegrees) {
  KvGeoname place;
  place.Latitude = latDegrees * 3600;
  place.Longitude = lngDegrees * 3600;
  place.Xyz = {std::cos(latDegrees * kDegree) * std::cos(lngDegrees * kDegree),
               std::cos(latDegrees * kDegree) * std::sin(lngDegrees * kDegree),
               std::sin(latDegrees * kDegree)};
  return place;
}

TEST(NearestGrid, RealPlacesAgainstBruteForce) {
  SKIP_WITHOUT_SHARED_DATA("geonames/cities5000.txt");
  ClearGeonames();
  ASSERT_GT(LoadGeonames(SharedData() / "geonames" / "cities5000.txt"), 0);
  // A grid of 1000 by 500 holds one entry per cell, 500000 in all. Each entry is an index into
  // Geonames() or -1.
  const auto grid = BuildNearestGeonameGrid(1000, 500);
  ASSERT_EQ(grid.size(), 500000u);
  // A fixed seed, so every run checks the same cells.
  std::mt19937 random(4);
  std::vector<int> cells;
  for (int i = 0; i < 600; ++i) cells.push_back(std::uniform_int_distribution<int>(0, 499999)(random));
  // Cells around real places, where the nearest is contested.
  for (int i = 0; i < 600; ++i) {
    const KvGeoname& p = Geonames()[std::uniform_int_distribution<int>(0, Geonames().size() - 1)(random)];
    const int cell = NearestGridCell(p.Latitude, p.Longitude, 1000, 500);
    // Moving by whole multiples of 1000 shifts the cell up to three rows north or south. Adding
    // 500000 keeps the sum non-negative, and the modulo wraps the first and last rows to the other
    // end of the grid.
    cells.push_back((cell + std::uniform_int_distribution<int>(-3, 3)(random) * 1000 + 500000) % 500000);
  }
  ExpectGridMatchesBruteForce(Geonames(), grid, 1000, 500, cells);
  ClearGeonames();
}

TEST(NearestGrid, SmallWorlds) {
  struct Case {
    const char* what;
    std::vector<KvGeoname> places;
  } cases[] = {
      {"two places share the cells between them", {Place(10, 10), Place(11, 12)}},
      {"the date line", {Place(0.1, 179.95), Place(-1, -179.9)}},
      {"near the poles every row is reached in full",
       {Place(89.5, 0), Place(-88.9, 100), Place(-89.99, -60)}},
      {"equal places: the higher index wins", {Place(45, 45), Place(45, 45), Place(45.2, 44.9)}},
      {"on the cell edges", {Place(90, -180), Place(-90, 180), Place(0, 0), Place(0.36, 0.36)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each small world is checked at three grid sizes. Every cell is compared, not a sample.
    for (const auto& [width, height] : {std::pair{1000, 500}, std::pair{40, 20}, std::pair{30, 10}}) {
      const auto grid = BuildNearestGeonameGrid(c.places, width, height);
      std::vector<int> every(width * height);
      for (int i = 0; i < width * height; ++i) every[i] = i;
      ExpectGridMatchesBruteForce(c.places, grid, width, height, every);
    }
  }
  // Equal distances keep the higher index.
  const std::vector<KvGeoname> twins = {Place(45, 45), Place(45, 45)};
  const auto grid = BuildNearestGeonameGrid(twins, 1000, 500);
  // NearestGridCell takes arcseconds, like the place fields. Two places at one point leave index 1
  // in that cell.
  EXPECT_EQ(grid[NearestGridCell(45 * 3600, 45 * 3600, 1000, 500)], 1);
  // A grid of zero width and height has no cells.
  EXPECT_TRUE(BuildNearestGeonameGrid(twins, 0, 0).empty());
}

}  // namespace
}  // namespace horavel
