// horavel-cli local ZONE WALL: the instant at which a clock in the zone shows
// a wall-clock reading, and whether it shows it once, twice or never.
#include <iostream>

#include "cli/coordinate_option.h"
#include "cli/zoneinfo_loading.h"
#include "engine/time/iso8601.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel::cli {

namespace {

// Parsed options for local. An empty lng means longitude 0.
struct LocalOptions {
  ZoneinfoOptions zoneinfo;
  std::string zone;
  std::string wall;
  std::string lng;
};

// Repeated and Skipped return their own names; Normal and any other value fall through to
// "normal".
const char* KindName(LocalTimeKind kind) {
  switch (kind) {
    case LocalTimeKind::Repeated:
      return "repeated";
    case LocalTimeKind::Skipped:
      return "skipped";
    case LocalTimeKind::Normal:
      break;
  }
  return "normal";
}

void ShowLocal(const Globals& globals, const LocalOptions& options) {
  const auto parsed = ParseIsoTime(options.wall);
  // The reading must parse and must not be universal time: a Z or an offset is refused, because
  // the zone gives the offset.
  if (!parsed || parsed->universal) {
    throw UsageError("cannot read the wall-clock time \"" + options.wall + "\" (no zone suffix)");
  }
  const double longitude = options.lng.empty() ? 0.0 : ReadCoordinate(options.lng, CoordinateAxis::Longitude);
  // Zoneinfo is loaded only for the one zone named, and before KnownZoneName is asked about it.
  LoadZoneinfo(globals, options.zoneinfo, std::span(&options.zone, 1));
  const std::string zone = KnownZoneName(options.zone);
  KvZoneTime local;
  LocalTimeKind kind;
  // kind records whether the reading occurs once, twice (for example 01:30 on a night the clocks
  // go back an hour) or never (inside a gap when they go forward). A reading that cannot be
  // resolved names the zone and the reading.
  if (!ResolveLocalTime(local, zone, parsed->time, longitude, &kind)) {
    throw Failure("cannot resolve " + zone + " at " + FormatIsoLocal(parsed->time));
  }
  if (globals.json) {
    // The zone time's own JSON, with the kind added as a name.
    nlohmann::json out = ZoneTimeJson(local);
    out["kind"] = KindName(kind);
    PrintJson(out);
  } else {
    std::cout << ZoneTimeText(local) << " kind=" << KindName(kind) << '\n';
  }
}

void RegisterLocal(CLI::App& app, Globals& globals) {
  auto options = std::make_shared<LocalOptions>();
  auto* local = app.add_subcommand("local", "The instant at which a zone's clocks show a wall-clock reading");
  local->add_option("ZONE", options->zone, "Zone or link name in any letter case, e.g. Europe/London")
      ->required();
  local->add_option("WALL", options->wall, "Wall-clock reading, e.g. 2024-11-03T01:30:00 (no Z, no offset)")
      ->required();
  local->add_option("--lng", options->lng, std::string(kLongitudeHelp) + " (sets local mean time)")
      ->option_text("LNG");
  AddTzDirOption(local, options->zoneinfo);
  local->callback([&globals, options] { ShowLocal(globals, *options); });
}

const CommandRegistrar kLocal("local", &RegisterLocal);

}  // namespace

}  // namespace horavel::cli
