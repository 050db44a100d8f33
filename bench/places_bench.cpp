// Start-up's data loads: the places file, the nearest-place grid built from
// it, and the star catalogue. Together they should stay well under 150 ms.
// Then the location dialog's search by name: loading the alternate names
// when it opens (goal: under 100 ms), and one keystroke's search over every
// place and alternate name (goal: under 20 ms for the worst text, a single
// letter).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/places/alternate_names.h"
#include "engine/places/kvcountry.h"
#include "engine/places/kvgeoname.h"
#include "engine/places/kvv50.h"
#include "engine/places/nearest_grid.h"
#include "engine/places/place_finder.h"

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

void BM_LoadAlternateNames(benchmark::State& state) {
  ClearGeonames();
  const auto cities = kData / "geonames" / "cities5000.txt";
  if (LoadGeonames(cities) < 0) {
    state.SkipWithError("the shared GeoNames file is not present");
    return;
  }
  for (auto _ : state) {
    ClearAlternateNames();
    benchmark::DoNotOptimize(LoadAlternateNames(cities));
  }
  state.counters["names"] = AlternateNames().Count();
  ClearAlternateNames();
  ClearGeonames();
}
BENCHMARK(BM_LoadAlternateNames)->Unit(benchmark::kMillisecond);

// One keystroke: the matches of the text with their labels, as the dialog
// shows them.
void BM_FindPlaces(benchmark::State& state, const char* text, const char* country) {
  ClearGeonames();
  const auto cities = kData / "geonames" / "cities5000.txt";
  if (LoadGeonames(cities) < 0 || LoadAlternateNames(cities) < 0 ||
      LoadCountries(kData / "geonames" / "countryInfo.txt") < 0) {
    state.SkipWithError("the shared GeoNames files are not present");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(FindPlaces(text, country));
  ClearAlternateNames();
  ClearGeonames();
  ClearCountries();
}
BENCHMARK_CAPTURE(BM_FindPlaces, a, "a", "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindPlaces, s, "s", "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindPlaces, zurich, "Zürich", "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindPlaces, los_angeles, "los angeles", "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindPlaces, a_in_US, "a", "US")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horavel
