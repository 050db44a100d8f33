// The clocks' sky update: one clock's new year (seasons, phases and the day's
// Sun and Moon), one clock's new day, and 256 clocks spread over the world on
// the same date (goal: under 50 ms, so a start with many clocks is
// imperceptible). The whole-process comparison with python3-ephem is
// bench/cli_vs_peers.py.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/astro/sky_day.h"
#include "engine/astro/sun_vsop87.h"
#include "engine/time/iso8601.h"
#include "engine/zoneinfo/resolve.h"
#include "engine/zoneinfo/zoneinfo_reader.h"

namespace horavel {
namespace {

// The shared data's newest tz release, else the system's tzdata.zi; and the
// Sun's series. False when either is missing.
bool LoadData() {
  static const bool loaded = [] {
    const std::filesystem::path shared(HORAVEL_SHARED_DATA);
    std::filesystem::path newest;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(shared / "tz", ec), end; !ec && it != end; it.increment(ec)) {
      if (newest.empty() || it->path().filename() > newest.filename()) newest = it->path();
    }
    const std::filesystem::path release = newest.empty() ? "/usr/share/zoneinfo" : newest;
    return ReadZoneinfo(release) > 0 && LoadVsop87(shared / "VSOP87" / "VSOP87D.ear") == 0 && Vsop87Loaded();
  }();
  return loaded;
}

struct Clock {
  double lat, lng;  // arc-seconds
  std::string zone;
  KvSkyDay sky;
};

KvZoneTime LocalNoon(const Clock& clock, const char* date) {
  KvZoneTime now;
  ResolveLocalTime(now, clock.zone, ParseIsoTime(date)->time + KvTime::UnitsPerDay / 2, clock.lng);
  return now;
}

// 256 places from 66° S to 66° N on both sides of the date line, each in the
// zone of a city near its longitude.
std::vector<Clock> WorldClocks() {
  struct Zone {
    const char* name;
    double lng;
  } zones[] = {
      {"Pacific/Kiritimati", -157.4}, {"Pacific/Honolulu", -157.9},
      {"America/Anchorage", -149.9},  {"America/Los_Angeles", -118.2},
      {"America/Denver", -105.0},     {"America/Chicago", -87.6},
      {"America/New_York", -74.0},    {"America/Argentina/Buenos_Aires", -58.4},
      {"Atlantic/Reykjavik", -21.9},  {"Europe/London", -0.1},
      {"Europe/Berlin", 13.4},        {"Africa/Cairo", 31.2},
      {"Asia/Dubai", 55.3},           {"Asia/Kolkata", 77.2},
      {"Asia/Shanghai", 116.4},       {"Asia/Tokyo", 139.7},
      {"Australia/Sydney", 151.2},    {"Pacific/Auckland", 174.8},
      {"Pacific/Fiji", 178.4},        {"Pacific/Apia", -171.8},
  };
  std::vector<Clock> clocks;
  for (int i = 0; i < 256; ++i) {
    const Zone& zone = zones[i % std::size(zones)];
    const double lat = -66.0 + 132.0 * ((i * 37) % 256) / 255.0;
    clocks.push_back({lat * 3600.0, (zone.lng + (i % 7) - 3.0) * 3600.0, zone.name, {}});
  }
  return clocks;
}

void BM_UpdateSkyFull(benchmark::State& state) {
  if (!LoadData()) return state.SkipWithError("no tz release or no VSOP87D.ear in the shared data");
  Clock clock{51.5 * 3600.0, -0.13 * 3600.0, "Europe/London", {}};
  const KvZoneTime now = LocalNoon(clock, "2024-06-21");
  for (auto _ : state) {
    ClearSkyInstants();  // a new year for every clock: its seasons and phases are searched
    clock.sky.SkyYear = kSkyRecomputeAll;
    UpdateSky(clock.sky, clock.lat, clock.lng, clock.zone, now);
  }
}
BENCHMARK(BM_UpdateSkyFull)->Unit(benchmark::kMicrosecond);

void BM_UpdateSkyDay(benchmark::State& state) {
  if (!LoadData()) return state.SkipWithError("no tz release or no VSOP87D.ear in the shared data");
  Clock clock{51.5 * 3600.0, -0.13 * 3600.0, "Europe/London", {}};
  const KvZoneTime days[2] = {LocalNoon(clock, "2024-06-21"), LocalNoon(clock, "2024-06-22")};
  UpdateSky(clock.sky, clock.lat, clock.lng, clock.zone, days[0]);
  int i = 0;
  for (auto _ : state) UpdateSky(clock.sky, clock.lat, clock.lng, clock.zone, days[++i % 2]);
}
BENCHMARK(BM_UpdateSkyDay)->Unit(benchmark::kMicrosecond);

void BM_UpdateSky256(benchmark::State& state) {
  if (!LoadData()) return state.SkipWithError("no tz release or no VSOP87D.ear in the shared data");
  std::vector<Clock> clocks = WorldClocks();
  std::vector<KvZoneTime> now;
  for (const Clock& clock : clocks) now.push_back(LocalNoon(clock, "2024-06-21"));
  for (auto _ : state) {
    ClearSkyInstants();  // the seasons and phases once, for all clocks
    for (size_t i = 0; i < clocks.size(); ++i) {
      clocks[i].sky.SkyYear = kSkyRecomputeAll;
      UpdateSky(clocks[i].sky, clocks[i].lat, clocks[i].lng, clocks[i].zone, now[i]);
    }
  }
}
BENCHMARK(BM_UpdateSky256)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horavel
