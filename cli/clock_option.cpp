/*
 * Splits a --clock text on its bars into a KvPlace, checking the field count, that a zone is given
 * and both coordinates, and throwing a UsageError that quotes the text.
 */
#include "cli/clock_option.h"

#include <vector>

#include "cli/command.h"
#include "cli/coordinate_option.h"

namespace horavel::cli {

KvPlace ParseClock(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // Each bar ends a field and whatever follows the last bar is the final field, so "a||1|2" gives
  // "a", "", "1", "2" and fails on the empty zone.
  for (std::size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1) {
    fields.push_back(text.substr(start, bar - start));
  }
  fields.push_back(text.substr(start));
  const auto fail = [&](const std::string& why) { return UsageError("--clock \"" + text + "\": " + why); };
  if (fields.size() != 4) throw fail("needs four fields separated by | (NAME|ZONE|LAT|LNG)");
  if (fields[1].empty()) throw fail("no zone");
  std::string fault;
  const auto lat = ParseCoordinate(fields[2], CoordinateAxis::Latitude, &fault);
  if (!lat) throw fail(fault);
  const auto lng = ParseCoordinate(fields[3], CoordinateAxis::Longitude, &fault);
  if (!lng) throw fail(fault);
  KvPlace clock;
  clock.Name = fields[0];
  clock.Zone = fields[1];
  clock.Lat = *lat;
  clock.Lng = *lng;
  return clock;
}

}  // namespace horavel::cli
