/*
 * Shares the place and series options of the sky subcommands. --lat and --lng are bound as text
 * and converted by ReadPlace after parsing; LoadSeries reads the Sun's VSOP87 series from --vsop87
 * or the data folder.
 */
#include "cli/sky_options.h"

#include <cmath>
#include <iostream>

#include "app/settings/data_folder.h"
#include "cli/coordinate_option.h"
#include "engine/astro/sun_vsop87.h"

namespace horavel::cli {

void AddPlaceOptions(CLI::App* command, PlaceOptions& options) {
  // Both are required and kept as text, so a bad coordinate surfaces as a UsageError from
  // ReadPlace instead of a parse error.
  command->add_option("--lat", options.lat, kLatitudeHelp)->option_text("LAT")->required();
  command->add_option("--lng", options.lng, kLongitudeHelp)->option_text("LNG")->required();
}

void ReadPlace(PlaceOptions& options) {
  // Stored in arc-seconds, e.g. "51d30m N" gives 185400.
  options.latArcsec = ReadCoordinate(options.lat, CoordinateAxis::Latitude);
  options.lngArcsec = ReadCoordinate(options.lng, CoordinateAxis::Longitude);
}

void AddSeriesOption(CLI::App* command, SeriesOptions& options) {
  command
      ->add_option("--vsop87", options.vsop87, "Read the Sun's series from FILE instead of the data folder's")
      ->option_text("FILE");
}

bool LoadSeries(const Globals& globals, const SeriesOptions& options) {
  const std::filesystem::path path = options.vsop87.empty() ? DataPaths{globals.DataFolder()}.Vsop87()
                                                            : std::filesystem::path(options.vsop87);
  std::vector<KvLoadProblem> problems;
  // A negative result means nothing could be loaded, and the caller reports the Sun-dependent
  // results as not computed.
  if (LoadVsop87(path, &problems) < 0) {
    std::cerr << "horavel-cli: cannot read " << path.string() << ": no Sun, seasons or phases\n";
    return false;
  }
  // Problems are printed but do not stop the load. A Line of 0 leaves out the line number.
  for (const auto& problem : problems) {
    std::cerr << "horavel-cli: " << path.string();
    if (problem.Line > 0) std::cerr << ':' << problem.Line;
    std::cerr << ": " << problem.What << '\n';
  }
  // The result comes from Vsop87Loaded, not a fixed true.
  return Vsop87Loaded();
}

double Degrees(double arcseconds) {
  // 1 arc-second is 1/3600 = 0.0002777… degrees; times 1e6 that is 277.78, which rounds to 278,
  // giving 0.000278.
  return std::round(arcseconds / 3600.0 * 1e6) / 1e6;
}

}  // namespace horavel::cli
