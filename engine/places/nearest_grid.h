// The nearest-place grid: for every cell of a longitude-latitude grid over
// the globe, the index in a place table of the place nearest the cell's
// centre, or -1 when no place lies within 12000 arc-seconds (3 degrees 20
// minutes). The program builds it once, 1000 x 500, to name the place under
// a point of the globe without keeping the place tables in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/places/kvgeoname.h"

namespace horavel {

constexpr double kNearestGridReach = 12000.0;  // arc-seconds

// Cells row by row from the north: cell (c, r) spans longitudes -180 +
// c * 360 / width to -180 + (c + 1) * 360 / width degrees and latitudes 90 -
// r * 180 / height down to 90 - (r + 1) * 180 / height. A cell takes the place
// whose unit vector is nearest its centre's (chord distance); of places at
// equal distance the one with the higher index wins. The program uses width
// = 2 x height, which makes the cells square in degrees.
// Precondition: width > 0 and height > 0 (otherwise the grid is empty).
std::vector<std::int32_t> BuildNearestGeonameGrid(const std::vector<KvGeoname>& places, int width,
                                                  int height);
// Over the process-wide Geonames table.
std::vector<std::int32_t> BuildNearestGeonameGrid(int width, int height);

// The index of the grid cell holding a point (arc-seconds; latitude in
// -324000..324000, longitude in -648000..648000).
int NearestGridCell(double latitude, double longitude, int width, int height);

}  // namespace horavel
