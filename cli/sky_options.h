// What the sky subcommands share: reading a place's coordinates, loading the
// Sun's series, and the texts of angles.
#pragma once

#include <string>

#include "cli/command.h"

namespace horavel::cli {

struct PlaceOptions {
  std::string lat, lng;
  double latArcsec = 0, lngArcsec = 0;
};
void AddPlaceOptions(CLI::App* command, PlaceOptions& options);
// Reads --lat and --lng into arc-seconds (coordinate_option.h); throws
// UsageError when they are not coordinates.
void ReadPlace(PlaceOptions& options);

struct SeriesOptions {
  std::string vsop87;  // --vsop87; empty: the data folder's VSOP87/VSOP87D.ear
};
void AddSeriesOption(CLI::App* command, SeriesOptions& options);
// Loads the Sun's series; false (with a note on standard error) when there is
// none, so that the Sun-dependent results are reported as not computed.
bool LoadSeries(const Globals& globals, const SeriesOptions& options);

// Degrees, rounded to 1e-6 (about 0.004").
double Degrees(double arcseconds);

}  // namespace horavel::cli
