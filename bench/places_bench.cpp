// Start-up's data loads: the places file, the nearest-place grid built from
// it, and the star catalogue. Together they should stay well under 150 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/places/kvgeoname.h"
#include "engine/places/kvv50.h"
#include "engine/places/nearest_grid.h"

namespace horavel {
namespace {

const std::filesystem::path kData = HORAVEL_SHARED_DATA;

void BM_LoadGeonames(benchmark::State& state) {
  for (auto _ : state) {
    ClearGeonames();
    const int count = LoadGeonames(kData / "geonames" / "cities5000.txt");
    if (count < 0) {
      state.SkipWithError("the shared GeoNames file is not present");
      break;
    }
    benchmark::DoNotOptimize(count);
  }
  ClearGeonames();
}
BENCHMARK(BM_LoadGeonames)->Unit(benchmark::kMillisecond);

void BM_BuildNearestGeonameGrid(benchmark::State& state) {
  ClearGeonames();
  if (LoadGeonames(kData / "geonames" / "cities5000.txt") < 0) {
    state.SkipWithError("the shared GeoNames file is not present");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(BuildNearestGeonameGrid(1000, 500));
  ClearGeonames();
}
BENCHMARK(BM_BuildNearestGeonameGrid)->Unit(benchmark::kMillisecond);

void BM_LoadV50(benchmark::State& state) {
  for (auto _ : state) {
    KvV50Tbl table;
    if (table.Load(kData / "VizieR" / "V50") < 0) {
      state.SkipWithError("the shared star catalogue is not present");
      break;
    }
    benchmark::DoNotOptimize(table.Count());
  }
}
BENCHMARK(BM_LoadV50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horavel
