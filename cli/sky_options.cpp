#include "cli/sky_options.h"

#include <charconv>
#include <cmath>
#include <iostream>

#include "app/settings/data_folder.h"
#include "engine/astro/sun_vsop87.h"

namespace horavel::cli {

namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsSeparator(std::string_view text, size_t i) {
  const char c = text[i];
  return c == ' ' || c == '\t' || c == ':' || c == '\'' || c == '"';
}

}  // namespace

std::optional<double> ParseCoordinate(std::string_view text, char positive, char negative,
                                      double limitDegrees) {
  std::string work(text);
  // The degree sign (UTF-8 C2 B0) separates like a blank.
  for (size_t at; (at = work.find("\xC2\xB0")) != std::string::npos;) work.replace(at, 2, " ");
  std::string_view rest(work);
  double sign = 1.0;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    if (rest.front() == '-') sign = -1.0;
    rest.remove_prefix(1);
  }
  double parts[3] = {0, 0, 0};
  int count = 0;
  bool letter = false;
  size_t i = 0;
  while (i < rest.size()) {
    if (IsSeparator(rest, i)) {
      ++i;
      continue;
    }
    const char c = Upper(rest[i]);
    if (c == Upper(positive) || c == Upper(negative)) {
      if (letter || sign < 0.0 || count == 0) return std::nullopt;
      letter = true;
      if (c == Upper(negative)) sign = -1.0;
      ++i;
      continue;
    }
    if (letter || count == 3) return std::nullopt;
    double value;
    const auto [next, ec] = std::from_chars(rest.data() + i, rest.data() + rest.size(), value);
    if (ec != std::errc() || value < 0.0) return std::nullopt;
    parts[count++] = value;
    i = next - rest.data();
  }
  if (count == 0 || (count > 1 && (parts[1] >= 60.0 || parts[2] >= 60.0))) return std::nullopt;
  const double arcseconds = sign * (parts[0] * 3600.0 + parts[1] * 60.0 + parts[2]);
  if (!std::isfinite(arcseconds) || std::fabs(arcseconds) > limitDegrees * 3600.0) return std::nullopt;
  return arcseconds;
}

void AddPlaceOptions(CLI::App* command, PlaceOptions& options) {
  command->add_option("--lat", options.lat, "Latitude: 51.5, -33.865 or \"33 51 54 S\"")
      ->option_text("LAT")
      ->required();
  command->add_option("--lng", options.lng, "Longitude, east positive: -0.12 or \"151 12 30 E\"")
      ->option_text("LNG")
      ->required();
}

void ReadPlace(PlaceOptions& options) {
  const auto lat = ParseCoordinate(options.lat, 'N', 'S', 90.0);
  if (!lat) throw UsageError("cannot read the latitude \"" + options.lat + "\" (degrees, -90 to 90)");
  const auto lng = ParseCoordinate(options.lng, 'E', 'W', 180.0);
  if (!lng) throw UsageError("cannot read the longitude \"" + options.lng + "\" (degrees, -180 to 180)");
  options.latArcsec = *lat;
  options.lngArcsec = *lng;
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
  if (LoadVsop87(path, &problems) < 0) {
    std::cerr << "horavel-cli: cannot read " << path.string() << ": no Sun, seasons or phases\n";
    return false;
  }
  for (const auto& problem : problems) {
    std::cerr << "horavel-cli: " << path.string();
    if (problem.Line > 0) std::cerr << ':' << problem.Line;
    std::cerr << ": " << problem.What << '\n';
  }
  return Vsop87Loaded();
}

double Degrees(double arcseconds) {
  return std::round(arcseconds / 3600.0 * 1e6) / 1e6;
}

}  // namespace horavel::cli
