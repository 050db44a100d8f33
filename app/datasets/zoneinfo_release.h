// Which zoneinfo release a data folder provides: one folder per release under
// <data folder>/tz, named after its version ("2026c"); the newest is read.
// A data folder without any release is seeded from the system's compact
// tzdata.zi, so that a machine without any download still has correct zones.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace horavel {

// Where Linux systems keep the whole tz database in one source file.
inline constexpr const char* kSystemTzdataZi = "/usr/share/zoneinfo/tzdata.zi";
// Written into a seeded version folder, naming the file it was seeded from.
inline constexpr const char* kSeedMarkerName = "seeded-from";

// The newest version folder ("2*", by sorted name) under <dataFolder>/tz.
std::optional<std::filesystem::path> NewestZoneinfoFolder(const std::filesystem::path& dataFolder);

// The version named by a tzdata.zi's "# version 2025b" line; empty when the
// text has none or it is not a plain version name.
std::string TzdataZiVersion(const std::filesystem::path& tzdataZi);

struct ZoneinfoSeed {
  bool seeded = false;           // a version folder was created
  std::filesystem::path folder;  // the folder created
  std::string error;             // why nothing was seeded, when it should have been
};

// When <dataFolder>/tz holds no version folder, copies systemZi (atomically)
// to tz/<its version>/tzdata.zi and notes where it came from. Does nothing
// when a version folder exists.
ZoneinfoSeed SeedZoneinfoFromSystem(const std::filesystem::path& dataFolder,
                                    const std::filesystem::path& systemZi = kSystemTzdataZi);

// The folder to read: the newest release, seeding one first when there is none.
std::optional<std::filesystem::path> ZoneinfoFolderFor(const std::filesystem::path& dataFolder,
                                                       std::string* error = nullptr);

struct ZoneinfoRelease {
  std::string version;  // the folder's name
  std::filesystem::path folder;
  bool seededFromSystem = false;
  std::string seedSource;  // the file it was seeded from
};

// The release in use, without changing anything; none when there is none.
std::optional<ZoneinfoRelease> CurrentZoneinfoRelease(const std::filesystem::path& dataFolder);

}  // namespace horavel
