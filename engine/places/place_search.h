// Finding the populated places at or around a location, as the location
// dialog does after every change of the coordinates. Works on the
// process-wide tables Geonames and GeonamesByPopulation and on the
// nearest-place grid the program keeps while those tables are released.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace horavel {

// A place stands at a location when their unit vectors are at most 30
// arc-seconds apart (about 900 metres on the ground).
constexpr double kPlaceAtLocationArcsec = 30.0;

// The squared chord between two unit vectors; 2 - 2 cos(angle between them).
double SquaredChord(const std::array<double, 3>& a, const std::array<double, 3>& b);
// The squared chord of an angle in arc-seconds.
double SquaredChordOf(double arcseconds);

// Whether any of four cells of the nearest-place grid holds a place: the
// location's row r and the next, its column c and the next (rows and columns
// wrap), with r = height / 2 - latitude / 648000 x height and c = width / 2 +
// longitude / 1296000 x width truncated. A grid cell holds a place within
// 12000 arc-seconds of its centre, so no place further than that (plus one
// cell) is near when all four are empty.
// Precondition: grid holds width x height cells, rows from the north.
bool GridHoldsPlaceAround(const std::vector<std::int32_t>& grid, int width, int height, double latitude,
                          double longitude);

// Index in Geonames of the most populous place at the location (within
// kPlaceAtLocationArcsec), sections of a city left out; -1 if none. Of equally populous places the one
// GeonamesByPopulation lists last wins.
int MostPopulousPlaceAt(const std::array<double, 3>& location);

// Index in Geonames of the place nearest the location, when nearer than
// reachArcsec; -1 if none. Of equally near places the first index wins.
int NearestPlaceWithin(const std::array<double, 3>& location, double reachArcsec);

}  // namespace horavel
