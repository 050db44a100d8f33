// What the zone subcommands share: reading the zoneinfo release, finding the
// zone a name denotes, and writing offsets.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "cli/command.h"
#include "engine/zoneinfo/kvzonetime.h"

namespace horavel::cli {

struct ZoneinfoOptions {
  std::string tzDir;  // --tz-dir; empty: the data folder's newest release
};

void AddTzDirOption(CLI::App* command, ZoneinfoOptions& options);

// Reads the release into the zone tables (seeding the data folder from the
// system's tzdata.zi when it holds none, as the program does). Given zone
// names, reads only what they need, and the whole release when one of them is
// not found that way (so that look-ups by other spellings see every zone).
// Throws Failure when there is nothing to read or a line is of a kind not
// supported.
std::filesystem::path LoadZoneinfo(const Globals& globals, const ZoneinfoOptions& options,
                                   std::span<const std::string> zoneNames = {});

// The zone or link name that typed denotes, in the tables' spelling: typed
// itself when it is one, else the name equal to it regardless of letter case.
// Throws Failure when there is none: 'unknown zone "Tokyo"; did you mean
// Asia/Tokyo?' (at most three names, nearest first; no question when nothing
// is near). The tables must be loaded.
std::string KnownZoneName(const std::string& typed);

// A span in KvTime units as whole seconds ("3600", "-12600"), or with
// decimals when it is not whole.
std::string SecondsText(double units);
nlohmann::json SecondsJson(double units);

// "ut=… standard=… wall=… offset=… save=… abbr=…" and the same as JSON keys.
std::string ZoneTimeText(const KvZoneTime& time);
nlohmann::json ZoneTimeJson(const KvZoneTime& time);

}  // namespace horavel::cli
