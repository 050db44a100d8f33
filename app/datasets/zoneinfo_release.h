// Which zoneinfo release a data folder provides: one folder per release under
// <data folder>/tz, named after its version ("2026c"), and those installed
// with the program (<system data folder>/tz); the newest is read. When there
// is no release at all, the data folder is seeded from the system's compact
// tzdata.zi, so that a machine without any download still has correct zones.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace horavel {

// Where Linux systems keep the whole tz database in one source file.
inline constexpr const char* kSystemTzdataZi = "/usr/share/zoneinfo/tzdata.zi";
// Written into a seeded version folder, naming the file it was seeded from.
inline constexpr const char* kSeedMarkerName = "seeded-from";

// The release folders under <dataFolder>/tz and the system data folder's tz
// (named as releases are: a year of four digits and lower-case letters),
// newest first; of two folders of one release, the data folder's first.
std::vector<std::filesystem::path> ZoneinfoFolders(const std::filesystem::path& dataFolder);

// The newest complete release folder (its region files, or a tzdata.zi: see
// ReleaseFilesComplete). Newer folders passed over are added to skipped
// ("tz/2099a: missing or empty: asia"), when given.
std::optional<std::filesystem::path> NewestZoneinfoFolder(const std::filesystem::path& dataFolder,
                                                          std::vector<std::string>* skipped = nullptr);

// Why a release folder cannot be used; empty when it can: its files are
// complete and read without a rejected Zone line, and each of the zones
// named in mustResolve is there. Read in tables of its own: the tables in
// use are not touched, and this may run on any thread.
std::string ZoneinfoReleaseProblem(const std::filesystem::path& versionFolder,
                                   const std::vector<std::string>& mustResolve = {});

// The version named by a tzdata.zi's "# version 2025b" line; empty when the
// text has none or it is not a plain version name.
std::string TzdataZiVersion(const std::filesystem::path& tzdataZi);

struct ZoneinfoSeed {
  bool seeded = false;           // a version folder was created
  std::filesystem::path folder;  // the folder created
  std::string error;             // why nothing was seeded, when it should have been
};

// When no complete release is at hand (NewestZoneinfoFolder), copies systemZi
// (atomically) to tz/<its version>/tzdata.zi and notes where it came from.
// Does nothing when a complete release exists.
ZoneinfoSeed SeedZoneinfoFromSystem(const std::filesystem::path& dataFolder,
                                    const std::filesystem::path& systemZi = kSystemTzdataZi);

// The folder to read: the newest complete release, seeding one first when
// there is none. Newer folders passed over are added to skipped, when given.
std::optional<std::filesystem::path> ZoneinfoFolderFor(const std::filesystem::path& dataFolder,
                                                       std::string* error = nullptr,
                                                       std::vector<std::string>* skipped = nullptr);

// Reads into the tables the newest release that reads without a rejected
// Zone line (seeding one when there is no complete release); when none
// does, the system's tzdata.zi, else the newest complete release. Returns
// the folder read; skipped says which newer ones were passed over and why,
// error why nothing was read.
std::optional<std::filesystem::path> ReadNewestZoneinfo(const std::filesystem::path& dataFolder,
                                                        std::vector<std::string>& skipped, std::string& error);

struct ZoneinfoRelease {
  std::string version;  // the folder's name
  std::filesystem::path folder;
  bool installedWithProgram = false;  // in the system data folder, not the data folder
  bool seededFromSystem = false;
  std::string seedSource;             // the file it was seeded from
  std::vector<std::string> skipped;  // newer folders passed over, and why
};

// The release in use, without changing anything; none when there is none.
std::optional<ZoneinfoRelease> CurrentZoneinfoRelease(const std::filesystem::path& dataFolder);

}  // namespace horavel
