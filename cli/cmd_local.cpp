// horavel-cli local ZONE WALL: the instant at which a clock in the zone shows
// a wall-clock reading.
#include <iostream>

#include "cli/zoneinfo_loading.h"
#include "engine/time/iso8601.h"
#include "engine/zoneinfo/resolve.h"

namespace horavel::cli {

namespace {

struct LocalOptions {
  ZoneinfoOptions zoneinfo;
  std::string zone;
  std::string wall;
  double longitude = 0;
};

void ShowLocal(const Globals& globals, const LocalOptions& options) {
  const auto parsed = ParseIsoTime(options.wall);
  if (!parsed || parsed->universal) {
    throw UsageError("cannot read the wall-clock time \"" + options.wall + "\" (no zone suffix)");
  }
  LoadZoneinfo(globals, options.zoneinfo, std::span(&options.zone, 1));
  KvZoneTime local;
  if (!ResolveLocalTime(local, options.zone, parsed->time, options.longitude)) {
    throw Failure("unknown zone " + options.zone);
  }
  if (globals.json) {
    PrintJson(ZoneTimeJson(local));
  } else {
    std::cout << ZoneTimeText(local) << '\n';
  }
}

void RegisterLocal(CLI::App& app, Globals& globals) {
  auto options = std::make_shared<LocalOptions>();
  auto* local = app.add_subcommand("local", "The instant at which a zone's clocks show a wall-clock reading");
  local->add_option("ZONE", options->zone, "Zone or link name")->required();
  local->add_option("WALL", options->wall, "Wall-clock reading, e.g. 2024-11-03T01:30:00")->required();
  local->add_option("--lng", options->longitude, "Longitude in arc-seconds, east positive (local mean time)")
      ->option_text("ARCSEC");
  AddTzDirOption(local, options->zoneinfo);
  local->callback([&globals, options] { ShowLocal(globals, *options); });
}

const CommandRegistrar kLocal("local", &RegisterLocal);

}  // namespace

}  // namespace horavel::cli
