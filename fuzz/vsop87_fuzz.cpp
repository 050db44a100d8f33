// The VSOP87 series reader on arbitrary bytes, then the Earth's position from
// whatever it loaded: nothing may crash or read out of bounds, whatever the
// numbers (NaN, infinities, huge exponents) or the count of lines. The bytes
// are read as they are, and as the lines of a whole series (repeated to the
// series' length), so that the evaluation meets the fuzzed numbers.
// Seeds: VSOP87/VSOP87D.ear
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/astro/sun_vsop87.h"
#include "engine/io/line_source.h"

namespace {

void LoadAndEvaluate(std::string_view text) {
  using namespace horavel;
  ClearVsop87();
  LineCursor lines(text);
  std::vector<KvLoadProblem> problems;
  LoadVsop87Lines(lines, "fuzz", &problems);
  if (Vsop87Loaded()) {
    for (const double t : {-1e12, 0.0, 1.6e12}) {
      double radius = 0;
      EarthHeliocentric(KvTime(t), &radius);
      EarthRadiusVector(KvTime(t));
    }
  }
  ClearVsop87();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LoadAndEvaluate(bytes);
  if (bytes.empty() || bytes.find('\n') == std::string_view::npos) return 0;
  std::string series;
  series.reserve(horavel::kVsop87Terms * 132);
  for (int lines = 0; lines < horavel::kVsop87Terms;) {
    for (std::size_t start = 0; start < bytes.size() && lines < horavel::kVsop87Terms; ++lines) {
      const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
      series.append(bytes.substr(start, end - start)) += '\n';
      start = end + 1;
    }
  }
  LoadAndEvaluate(series);
  return 0;
}
