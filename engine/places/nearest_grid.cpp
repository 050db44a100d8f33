#include "engine/places/nearest_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/places/unit_vector.h"

namespace horavel {

int NearestGridCell(double latitude, double longitude, int width, int height) {
  int column = static_cast<int>(std::floor(width * (longitude / KvAngle::ArcsecondsPerTurn + 0.5))) % width;
  if (column < 0) column += width;
  const int row =
      std::clamp(static_cast<int>(std::floor((0.5 - latitude / KvAngle::ArcsecondsPerHalfTurn) * height)), 0,
                 height - 1);
  return row * width + column;
}

// Every place claims the cells within reach around it whose centres lie
// nearer to it than to every place claiming them before; places go from the
// last index to the first, so of equally near places the one with the higher
// index keeps the cell. Rows are visited outward from the place's row until a
// row's centre latitude is out of reach. Within a row every column that can
// be within reach is tried: those whose centre's difference in longitude is
// at most the widest the reach allows at the place's latitude,
// asin(sin reach / cos latitude) (the whole row when the reach passes a pole).
// The loop over a row's columns has no early exit, so it is cheap per cell.
std::vector<std::int32_t> BuildNearestGeonameGrid(const std::vector<KvGeoname>& places, int width,
                                                  int height) {
  if (width <= 0 || height <= 0) return {};
  std::vector<std::int32_t> grid(static_cast<std::size_t>(width) * height, -1);
  // Squared chord from each cell's centre to its place; infinite while it has none.
  std::vector<double> distance(grid.size(), std::numeric_limits<double>::infinity());

  const double reachAngle = kNearestGridReach * KvAngle::RadiansPerArcsecond;
  const double reach = 2.0 - 2.0 * std::cos(reachAngle);    // squared chord
  const double cellWidth = 2.0 * std::numbers::pi / width;  // radians of longitude
  std::vector<double> rowLatitude(height), rowCos(height), rowSin(height);
  for (int r = 0; r < height; ++r) {
    rowLatitude[r] = (90.0 - (r + 0.5) * 180.0 / height) * KvAngle::ArcsecondsPerDegree;
    rowCos[r] = std::cos(rowLatitude[r] * KvAngle::RadiansPerArcsecond);
    rowSin[r] = std::sin(rowLatitude[r] * KvAngle::RadiansPerArcsecond);
  }
  std::vector<double> columnCos(width), columnSin(width);
  for (int c = 0; c < width; ++c) {
    const double longitude = (-180.0 + (c + 0.5) * 360.0 / width) * KvAngle::ArcsecondsPerDegree;
    columnCos[c] = std::cos(longitude * KvAngle::RadiansPerArcsecond);
    columnSin[c] = std::sin(longitude * KvAngle::RadiansPerArcsecond);
  }

  for (int index = static_cast<int>(places.size()) - 1; index >= 0; --index) {
    const KvGeoname& place = places[index];
    const double px = place.Xyz[0], py = place.Xyz[1], pz = place.Xyz[2];
    const int home = NearestGridCell(place.Latitude, place.Longitude, width, height);
    const int homeRow = home / width;
    const int homeColumn = home % width;

    // Columns either side of the place's own that can hold cells within reach.
    const double cosLatitude = std::cos(place.Latitude * KvAngle::RadiansPerArcsecond);
    int halfSpan = width;
    if (std::sin(reachAngle) < cosLatitude) {
      halfSpan = static_cast<int>(std::asin(std::sin(reachAngle) / cosLatitude) / cellWidth + 0.5) + 1;
    }

    const auto claimColumns = [&](int r, int first, int last) {  // columns first..last of row r
      const double cosLat = rowCos[r];
      const double dz = rowSin[r] - pz;
      const double dz2 = dz * dz;
      std::int32_t* gridRow = grid.data() + static_cast<std::size_t>(r) * width;
      double* distanceRow = distance.data() + static_cast<std::size_t>(r) * width;
      for (int c = first; c <= last; ++c) {
        const double dx = cosLat * columnCos[c] - px;
        const double dy = cosLat * columnSin[c] - py;
        const double d = dx * dx + dy * dy + dz2;
        const bool take = (d <= reach) & (d < distanceRow[c]);
        distanceRow[c] = take ? d : distanceRow[c];
        gridRow[c] = take ? index : gridRow[c];
      }
    };
    const auto visitRow = [&](int r) {
      if (2 * halfSpan + 1 >= width) {
        claimColumns(r, 0, width - 1);
        return;
      }
      const int first = homeColumn - halfSpan;
      const int last = homeColumn + halfSpan;
      if (first < 0) {
        claimColumns(r, first + width, width - 1);
        claimColumns(r, 0, last);
      } else if (last >= width) {
        claimColumns(r, first, width - 1);
        claimColumns(r, 0, last - width);
      } else {
        claimColumns(r, first, last);
      }
    };
    for (int r = homeRow; r >= 0 && std::fabs(rowLatitude[r] - place.Latitude) <= kNearestGridReach; --r) {
      visitRow(r);
    }
    for (int r = homeRow + 1; r < height && std::fabs(rowLatitude[r] - place.Latitude) <= kNearestGridReach;
         ++r) {
      visitRow(r);
    }
  }
  return grid;
}

std::vector<std::int32_t> BuildNearestGeonameGrid(int width, int height) {
  return BuildNearestGeonameGrid(Geonames(), width, height);
}

}  // namespace horavel
