// Zone resolution side by side with two peers that read the system's compiled
// tz database: Hinnant's date/tz (locate_zone + get_info) and the C library
// (localtime_r after tzset). Every benchmark asks the same 64 zones at the
// same instants spread over 1970-2040, 64 instants per zone in a row (the C
// library needs a tzset per zone). Ours reads the tz source text: the newest
// shared release, else the system's tzdata.zi.
#include <benchmark/benchmark.h>
#include <date/tz.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/zoneinfo/resolve.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"

namespace horavel {
namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 64> kZones = {
    "Africa/Abidjan",      "Africa/Algiers",
    "Africa/Cairo",        "Africa/Casablanca",
    "Africa/Johannesburg", "Africa/Lagos",
    "Africa/Nairobi",      "Africa/Windhoek",
    "America/Anchorage",   "America/Argentina/Buenos_Aires",
    "America/Bogota",      "America/Chicago",
    "America/Denver",      "America/Halifax",
    "America/Havana",      "America/Los_Angeles",
    "America/Mexico_City", "America/New_York",
    "America/Phoenix",     "America/Santiago",
    "America/Sao_Paulo",   "America/St_Johns",
    "America/Toronto",     "America/Winnipeg",
    "Asia/Baghdad",        "Asia/Bangkok",
    "Asia/Dhaka",          "Asia/Dubai",
    "Asia/Gaza",           "Asia/Hong_Kong",
    "Asia/Jerusalem",      "Asia/Karachi",
    "Asia/Kathmandu",      "Asia/Kolkata",
    "Asia/Manila",         "Asia/Seoul",
    "Asia/Shanghai",       "Asia/Singapore",
    "Asia/Tehran",         "Asia/Tokyo",
    "Atlantic/Azores",     "Atlantic/Reykjavik",
    "Australia/Adelaide",  "Australia/Brisbane",
    "Australia/Lord_Howe", "Australia/Perth",
    "Australia/Sydney",    "Europe/Amsterdam",
    "Europe/Athens",       "Europe/Berlin",
    "Europe/Dublin",       "Europe/Istanbul",
    "Europe/Kyiv",         "Europe/Lisbon",
    "Europe/London",       "Europe/Madrid",
    "Europe/Moscow",       "Europe/Paris",
    "Europe/Rome",         "Europe/Zurich",
    "Pacific/Apia",        "Pacific/Auckland",
    "Pacific/Chatham",     "Pacific/Honolulu",
};
constexpr int kInstantsPerZone = 64;

struct Question {
  const char* zone;
  long long unixSeconds;
};

// Deterministic instants spread over 1970-2040.
const std::vector<Question>& Questions() {
  static const std::vector<Question> questions = [] {
    std::vector<Question> list;
    unsigned long long state = 0x9E3779B97F4A7C15ull;
    const long long span = 2208988800ll;  // 1970-01-01 .. 2040-01-01, in seconds
    for (const char* zone : kZones) {
      for (int i = 0; i < kInstantsPerZone; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        list.push_back({zone, static_cast<long long>((state >> 11) % span)});
      }
    }
    return list;
  }();
  return questions;
}

KvTime FromUnix(long long seconds) {
  return KvTime(-14200272000.0 + static_cast<double>(seconds) * 15.0);
}

fs::path ReleaseFolder() {
  fs::path newest;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(HORAVEL_SHARED_DATA) / "tz", ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().filename().string().rfind('2', 0) == 0 && it->path() > newest) newest = it->path();
  }
  return newest.empty() ? fs::path("/usr/share/zoneinfo") : newest;
}

bool LoadRelease(benchmark::State& state) {
  if (Zones().empty() && ReadZoneinfo(ReleaseFolder()) <= 0) {
    state.SkipWithError("no zoneinfo release to read");
    return false;
  }
  return true;
}

void ResolveHoravel(benchmark::State& state, bool cache) {
  if (!LoadRelease(state)) return;
  SetZoneCacheEnabled(cache);
  const auto& questions = Questions();
  std::vector<KvTime> instants;
  for (const Question& q : questions) instants.push_back(FromUnix(q.unixSeconds));
  std::size_t i = 0;
  KvZoneTime now, next;
  for (auto _ : state) {
    ResolveZoneTime(now, questions[i].zone, instants[i], 0, &next);
    benchmark::DoNotOptimize(now);
    benchmark::DoNotOptimize(next);
    if (++i == questions.size()) i = 0;
  }
  SetZoneCacheEnabled(true);
}

// The program's way: answers kept per zone with the interval in which they hold.
void BM_ResolveZoneTime_Horavel(benchmark::State& state) {
  ResolveHoravel(state, true);
}
BENCHMARK(BM_ResolveZoneTime_Horavel);

// Every question resolved in full from the tables, the cache switched off.
void BM_ResolveZoneTime_HoravelUncached(benchmark::State& state) {
  ResolveHoravel(state, false);
}
BENCHMARK(BM_ResolveZoneTime_HoravelUncached);

// The strip's pattern: every zone asked once a second.
void BM_ResolveZoneTime_HoravelTick(benchmark::State& state) {
  if (!LoadRelease(state)) return;
  KvTime now = FromUnix(1780000000);  // mid-2026
  std::size_t i = 0;
  KvZoneTime out, next;
  for (auto _ : state) {
    ResolveZoneTime(out, kZones[i], now, 0, &next);
    benchmark::DoNotOptimize(out);
    if (++i == kZones.size()) {
      i = 0;
      now += 15.0;
    }
  }
}
BENCHMARK(BM_ResolveZoneTime_HoravelTick);

void BM_ResolveZoneTime_HinnantDate(benchmark::State& state) {
  const auto& questions = Questions();
  std::vector<std::string> names;
  for (const Question& q : questions) names.emplace_back(q.zone);
  try {
    date::locate_zone(names.front());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const auto info = date::locate_zone(names[i])->get_info(
        date::sys_seconds{std::chrono::seconds{questions[i].unixSeconds}});
    benchmark::DoNotOptimize(info);
    if (++i == questions.size()) i = 0;
  }
}
BENCHMARK(BM_ResolveZoneTime_HinnantDate);

void BM_ResolveZoneTime_Libc(benchmark::State& state) {
  const auto& questions = Questions();
  const char* saved = std::getenv("TZ");
  const std::string savedTz = saved ? saved : "";
  std::size_t i = 0;
  std::tm tm{};
  for (auto _ : state) {
    if (i % kInstantsPerZone == 0) {
      setenv("TZ", questions[i].zone, 1);
      tzset();
    }
    const std::time_t t = static_cast<std::time_t>(questions[i].unixSeconds);
    benchmark::DoNotOptimize(localtime_r(&t, &tm));
    if (++i == questions.size()) i = 0;
  }
  if (saved)
    setenv("TZ", savedTz.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}
BENCHMARK(BM_ResolveZoneTime_Libc);

// Clearing the tables and reading a whole release.
void BM_ReadZoneinfo(benchmark::State& state) {
  const fs::path folder = ReleaseFolder();
  for (auto _ : state) {
    ClearZoneinfo();
    benchmark::DoNotOptimize(ReadZoneinfo(folder));
  }
  state.SetLabel(folder.filename().string());
}
BENCHMARK(BM_ReadZoneinfo)->Unit(benchmark::kMillisecond);

// Reading only what one zone needs, as `horavel-cli zone Europe/London`
// does: scanning the release, and with the index a first reading kept.
void BM_ReadZoneinfoFor(benchmark::State& state) {
  const fs::path folder = ReleaseFolder();
  const std::string names[] = {"Europe/London"};
  std::string index;
  if (state.range(0)) ReadZoneinfoFor(folder, names, {}, &index);
  for (auto _ : state) benchmark::DoNotOptimize(ReadZoneinfoFor(folder, names, index));
  state.SetLabel(folder.filename().string() + (state.range(0) ? ", kept index" : ", scan"));
}
BENCHMARK(BM_ReadZoneinfoFor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horavel
