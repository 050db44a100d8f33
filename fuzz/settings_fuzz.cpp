// The settings file: any bytes load into a settings model within its ranges,
// and what Save would write reads back as the same model.
// Seeds:
#include <cmath>
#include <cstdint>
#include <string_view>

#include "app/settings/settings.h"

namespace {

bool Near(double a, double b) {
  return std::fabs(a - b) <= 1e-5 * std::fabs(a) + 1e-300;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace horavel;
  KvInifile file("tz.ini", Settings::kSection);
  file.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const Settings first = Settings::Read(file);
  const int clocks = static_cast<int>(first.clocks.size());
  if (clocks > Settings::kMaxClocks || first.home < -1 || first.home >= clocks ||
      (clocks > 0) != (first.home >= 0) ||
      (first.drawSize != 75 && first.drawSize != 100 && first.drawSize != 134) || first.skyband < 0 ||
      first.skyband > 2 || first.sort < 0 || first.sort > 4) {
    __builtin_trap();
  }

  KvInifile written("tz.ini", Settings::kSection);
  first.Write(written);
  KvInifile again("tz.ini", Settings::kSection);
  again.Parse(written.Bytes());
  Settings second = Settings::Read(again);
  // Latitudes and longitudes keep six significant digits; everything else is exact.
  if (second.clocks.size() != first.clocks.size()) __builtin_trap();
  for (std::size_t i = 0; i < first.clocks.size(); ++i) {
    if (!Near(first.clocks[i].Lat, second.clocks[i].Lat) ||
        !Near(first.clocks[i].Lng, second.clocks[i].Lng)) {
      __builtin_trap();
    }
    second.clocks[i].Lat = first.clocks[i].Lat;
    second.clocks[i].Lng = first.clocks[i].Lng;
  }
  if (!(second == first)) __builtin_trap();
  return 0;
}
