// horavel-cli zone ZONE [UT]: what a clock in the zone shows at an instant
// (default now), and its next visible change.
#include <iostream>

#include "cli/zoneinfo_loading.h"
#include "engine/time/iso8601.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel::cli {

namespace {

struct ZoneOptions {
  ZoneinfoOptions zoneinfo;
  std::string zone;
  std::string ut;
  double longitude = 0;
};

void ShowZone(const Globals& globals, const ZoneOptions& options) {
  KvTime ut = KvTime::Now();
  if (!options.ut.empty()) {
    const auto parsed = ParseIsoTime(options.ut);
    if (!parsed) throw UsageError("cannot read the time \"" + options.ut + "\"");
    ut = parsed->time;
  }
  LoadZoneinfo(globals, options.zoneinfo, std::span(&options.zone, 1));
  KvZoneTime now, next;
  if (!ResolveZoneTime(now, options.zone, ut, options.longitude, &next)) {
    throw Failure("unknown zone " + options.zone);
  }
  const bool never = next.Ut.IsNever();
  if (globals.json) {
    nlohmann::json out = ZoneTimeJson(now);
    if (never) {
      out["next"] = "never";
    } else {
      out["next_ut"] = FormatIsoUt(next.Ut);
      out["next_wall"] = FormatIsoLocal(next.Wall);
      out["next_abbr"] = next.Abbreviation;
    }
    PrintJson(out);
    return;
  }
  std::cout << ZoneTimeText(now);
  if (never) {
    std::cout << " next=never\n";
  } else {
    std::cout << " next_ut=" << FormatIsoUt(next.Ut) << " next_wall=" << FormatIsoLocal(next.Wall)
              << " next_abbr=" << next.Abbreviation << '\n';
  }
}

void RegisterZone(CLI::App& app, Globals& globals) {
  auto options = std::make_shared<ZoneOptions>();
  auto* zone = app.add_subcommand("zone", "Resolve a zone at an instant (default now), with its next change");
  zone->add_option("ZONE", options->zone, "Zone or link name, e.g. Europe/London")->required();
  zone->add_option("UT", options->ut, "Instant in Universal Time, e.g. 2024-03-31T00:59:59Z");
  zone->add_option("--lng", options->longitude, "Longitude in arc-seconds, east positive (local mean time)")
      ->option_text("ARCSEC");
  AddTzDirOption(zone, options->zoneinfo);
  zone->callback([&globals, options] { ShowZone(globals, *options); });
}

const CommandRegistrar kZone("zone", &RegisterZone);

}  // namespace

}  // namespace horavel::cli
