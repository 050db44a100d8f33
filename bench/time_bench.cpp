// Calendar conversions: every zone resolution and sky search goes through them.
#include <benchmark/benchmark.h>

#include "engine/time/kvtime.h"

namespace horavel {
namespace {

void BM_FromDateToDate(benchmark::State& state) {
  int day = 0;
  for (auto _ : state) {
    const KvTime t = KvTime::FromDate(1900 + day % 200, 1 + day % 12, 1.0 + day % 28);
    int year, month;
    double d;
    t.ToDate(year, month, d);
    benchmark::DoNotOptimize(d);
    ++day;
  }
}
BENCHMARK(BM_FromDateToDate);

void BM_DeltaT(benchmark::State& state) {
  double v = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(KvTime(v).DeltaT());
    v += 1e7;
  }
}
BENCHMARK(BM_DeltaT);

}  // namespace
}  // namespace horavel
