#include "cli/clock_option.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "engine/time/kvangle.h"

namespace horavel::cli {

namespace {

std::optional<double> Decimal(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

KvPlace ParseClock(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1) {
    fields.push_back(text.substr(start, bar - start));
  }
  fields.push_back(text.substr(start));
  const auto fail = [&](const std::string& why) {
    return UsageError("--clock \"" + text + "\": " + why + " (NAME|ZONE|LAT|LNG, degrees)");
  };
  if (fields.size() != 4) throw fail("needs four fields separated by |");
  const auto lat = Decimal(fields[2]), lng = Decimal(fields[3]);
  if (fields[1].empty()) throw fail("no zone");
  if (!lat || *lat < -90 || *lat > 90) throw fail("latitude must be decimal degrees from -90 to 90");
  if (!lng || *lng < -180 || *lng > 180) throw fail("longitude must be decimal degrees from -180 to 180");
  KvPlace clock;
  clock.Name = fields[0];
  clock.Zone = fields[1];
  clock.Lat = *lat * KvAngle::ArcsecondsPerDegree;
  clock.Lng = *lng * KvAngle::ArcsecondsPerDegree;
  return clock;
}

}  // namespace horavel::cli
