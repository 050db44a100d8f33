// The bright-star readers: the same bytes as NOTES (proper names) and as
// CATALOG (fixed columns), and the designations of every star read.
// Seeds: VizieR/V50/CATALOG VizieR/V50/NOTES
#include <cstdint>
#include <string_view>

#include "engine/places/kvv50.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace horavel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto names = ReadV50Names(text);
  std::vector<KvLoadProblem> problems;
  const auto stars = ReadV50Catalog(text, names, "CATALOG", problems);
  for (const KvV50& star : stars) {
    if (star.Bayer < -1 || star.Bayer > 23 || star.Constellation < -1 || star.Constellation > 87)
      __builtin_trap();
    BayerDesignation(star);
    FlamsteedDesignation(star);
  }
  return 0;
}
