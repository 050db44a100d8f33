// horavel-cli zone ZONE [UT]: what a clock in the zone shows at an instant
// (default now), and its next visible change.
#include <iostream>

#include "cli/coordinate_option.h"
#include "cli/instant_option.h"
#include "cli/zoneinfo_loading.h"
#include "engine/time/iso8601.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel::cli {

namespace {

struct ZoneOptions {
  ZoneinfoOptions zoneinfo;
  std::string zone;
  std::string ut;
  std::string lng;
};

void ShowZone(const Globals& globals, const ZoneOptions& options) {
  // Both arguments are read before zoneinfo is loaded, so a malformed one stops with a usage error
  // before any loading. An empty UT means now.
  const KvTime ut = options.ut.empty() ? KvTime::Now() : ReadUtInstant(options.ut);
  // ReadCoordinate yields arc-seconds; without --lng the longitude is 0.
  const double longitude = options.lng.empty() ? 0.0 : ReadCoordinate(options.lng, CoordinateAxis::Longitude);
  // The one requested name is passed as a span of a single element.
  LoadZoneinfo(globals, options.zoneinfo, std::span(&options.zone, 1));
  const std::string zone = KnownZoneName(options.zone);
  KvZoneTime now, next;
  // now receives the reading at ut and next the following change. A false result throws a failure
  // naming the zone and the instant.
  if (!ResolveZoneTime(now, zone, ut, longitude, &next)) {
    throw Failure("cannot resolve " + zone + " at " + FormatIsoUt(ut));
  }
  // When there is no further change, the output says never in place of the three next fields, as
  // next=never or JSON "next": "never".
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
  // The text output is one line: the reading, then the next-change fields.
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
  zone->add_option("ZONE", options->zone, "Zone or link name in any letter case, e.g. Europe/London")
      ->required();
  zone->add_option("UT", options->ut,
                   "Instant in Universal Time, e.g. 2024-03-31T00:59:59Z or 2024-03-31T01:59:59+01:00");
  zone->add_option("--lng", options->lng, std::string(kLongitudeHelp) + " (sets local mean time)")
      ->option_text("LNG");
  AddTzDirOption(zone, options->zoneinfo);
  // globals is captured by reference, so it must outlive the parse that runs this callback.
  zone->callback([&globals, options] { ShowZone(globals, *options); });
}

const CommandRegistrar kZone("zone", &RegisterZone);

}  // namespace

}  // namespace horavel::cli
