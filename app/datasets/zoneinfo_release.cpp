/*
 * Chooses which tz database release folder to use, from the data folder and from the system data
 * folder. It checks that a release's files are complete and that they parse, and it seeds the data
 * folder from the system's tzdata.zi when no release is there. ZoneinfoFolders lists the
 * candidates newest first. NewestZoneinfoFolder, ZoneinfoFolderFor and CurrentZoneinfoRelease walk
 * that list checking files only, while ReadNewestZoneinfo and ZoneinfoReleaseProblem parse through
 * ReadZoneinfo. ReadNewestZoneinfo leaves the folder it returns loaded in the shared tables, so
 * later lookups depend on which branch it took.
 */
#include "app/datasets/zoneinfo_release.h"

#include <algorithm>


#include "app/files/atomic_file.h"
#include "app/settings/data_folder.h"
#include "engine/io/line_source.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"

namespace horavel {

namespace fs = std::filesystem;

namespace {

// How a release passed over is named: "tz/2099a: missing or empty: asia".
std::string Skipped(const fs::path& folder, const std::string& reason) {
  return "tz/" + folder.filename().string() + ": " + reason;
}

// Far above the largest file of a release (tzdata.zi: about 110 KB).
constexpr std::size_t kMaxZoneinfoFileBytes = 16 << 20;



// An empty result stands for no content: CurrentZoneinfoRelease takes an empty marker file to mean
// the release was not seeded.
std::string ReadWhole(const fs::path& path) {
  std::string bytes;
  ReadWholeFile(path, kMaxZoneinfoFileBytes, bytes);
  return bytes;
}

}  // namespace

std::vector<fs::path> ZoneinfoFolders(const fs::path& dataFolder) {
  const DataPaths paths{dataFolder};
  std::vector<fs::path> folders;
  // The user's tz folder comes first, then the system's when there is a system data folder. The
  // empty path used otherwise is skipped by the !tz.empty() test in the loop.
  for (const fs::path& tz : {paths.TzFolder(), paths.system.empty() ? fs::path() : paths.system / "tz"}) {
    std::error_code ec;
    // The error_code forms mean a missing or unreadable folder, or a failed step to the next
    // entry, ends that folder's loop instead of throwing.
    for (fs::directory_iterator it(tz, ec), end; !tz.empty() && !ec && it != end; it.increment(ec)) {
      std::error_code entryError;
      // is_directory gets an error code of its own, so an entry whose type cannot be read counts
      // as not a folder and does not end the listing.
      if (IsReleaseName(it->path().filename().string()) && it->is_directory(entryError))
        folders.push_back(it->path());
    }
  }
  // Stable: of two folders of one release, the user's comes first.
  std::stable_sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
    // As the sort order, ReleaseNewer puts a before b when it returns true, so the list runs
    // newest first.
    return ReleaseNewer(a.filename().string(), b.filename().string());
  });
  return folders;
}

std::optional<fs::path> NewestZoneinfoFolder(const fs::path& dataFolder, std::vector<std::string>* skipped) {
  for (const fs::path& folder : ZoneinfoFolders(dataFolder)) {
    std::string reason;
    // Only file completeness is checked here; a folder whose Zone lines fail to parse can still be
    // returned.
    if (ReleaseFilesComplete(folder, &reason)) return folder;
    if (skipped) skipped->push_back(Skipped(folder, reason));
  }
  return std::nullopt;
}

std::string ZoneinfoReleaseProblem(const fs::path& versionFolder, const std::vector<std::string>& mustResolve) {
  std::string reason;
  if (!ReleaseFilesComplete(versionFolder, &reason)) return reason;
  PrivateZoneinfo tables;
  // A count of zero or less means nothing usable was read.
  if (ReadZoneinfo(versionFolder) <= 0) return "it holds no zone";
  if (const int dropped = ZoneinfoDroppedZoneLines(); dropped > 0) {
    for (const KvLoadProblem& problem : ZoneinfoProblems()) {
      // The first problem with a line is the one to show; the count says the rest.
      if (problem.Line > 0)
        return std::to_string(dropped) + " zone line(s) cannot be read, first " + problem.File + ":" +
               std::to_string(problem.Line) + ": " + problem.What;
    }
    return std::to_string(dropped) + " zone line(s) cannot be read";
  }
  for (const std::string& zone : mustResolve) {
    // Zones are looked up only after a clean read, and the first one missing is the one reported.
    if (!FindZone(zone)) return "it lacks the zone " + zone;
  }
  // An empty string means the release can be used.
  return {};
}

std::string TzdataZiVersion(const fs::path& tzdataZi) {
  FileLines lines(tzdataZi);
  std::string_view line;
  // The version line comes first; look a few lines down at most.
  for (int i = 0; i < 8 && lines.Next(line); ++i) {
    constexpr std::string_view prefix = "# version ";
    if (!line.starts_with(prefix)) continue;
    std::string version(line.substr(prefix.size()));
    while (!version.empty() && (version.back() == '\r' || version.back() == ' ')) version.pop_back();
    // Only a plain release name is accepted, since the result becomes a folder name under tz.
    return IsReleaseName(version) ? version : std::string();
  }
  return {};
}

ZoneinfoSeed SeedZoneinfoFromSystem(const fs::path& dataFolder, const fs::path& systemZi) {
  ZoneinfoSeed seed;
  // If any complete release already exists, the default seed is returned: seeded false, error
  // empty.
  if (NewestZoneinfoFolder(dataFolder)) return seed;
  const std::string version = TzdataZiVersion(systemZi);
  if (version.empty()) {
    seed.error = systemZi.string() + " is missing or has no version line";
    return seed;
  }
  const std::string text = ReadWhole(systemZi);
  const fs::path folder = DataPaths{dataFolder}.TzFolder() / version;
  std::string error;
  // tzdata.zi is written before the marker. If only the marker fails, the folder holds a tzdata.zi
  // without a marker, and CurrentZoneinfoRelease then reports it as not seeded.
  if (!WriteFileAtomically(folder / "tzdata.zi", text, error) ||
      !WriteFileAtomically(folder / kSeedMarkerName, systemZi.string() + "\n", error)) {
    seed.error = error;
    return seed;
  }
  seed.seeded = true;
  seed.folder = folder;
  return seed;
}

std::optional<fs::path> ZoneinfoFolderFor(const fs::path& dataFolder, std::string* error,
                                          std::vector<std::string>* skipped) {
  if (auto newest = NewestZoneinfoFolder(dataFolder, skipped)) return newest;
  // The seed is taken from the default system file; its own NewestZoneinfoFolder check finds
  // nothing here, so only its error can matter.
  const ZoneinfoSeed seed = SeedZoneinfoFromSystem(dataFolder);
  if (seed.seeded) return seed.folder;
  if (error)
    *error = "no zoneinfo release in " + DataPaths{dataFolder}.TzFolder().string() + ": " + seed.error;
  return std::nullopt;
}

std::optional<fs::path> ReadNewestZoneinfo(const fs::path& dataFolder, std::vector<std::string>& skipped,
                                           std::string& error) {
  // Whether the folder reads whole (it stays in the tables when it does).
  const auto readsWhole = [](const fs::path& folder) {
    // Each call reloads the shared tables with that folder. The dropped-line count is read only
    // after something was loaded.
    return ReadZoneinfo(folder) > 0 && ZoneinfoDroppedZoneLines() == 0;
  };
  std::optional<fs::path> newestComplete;
  for (const fs::path& folder : ZoneinfoFolders(dataFolder)) {
    std::string reason;
    if (!ReleaseFilesComplete(folder, &reason)) {
      skipped.push_back(Skipped(folder, reason));
      continue;
    }
    // The folder is returned while it is still the one loaded in the tables.
    if (readsWhole(folder)) return folder;
    // The list runs newest first, so the first complete folder kept here is the newest complete
    // one.
    if (!newestComplete) newestComplete = folder;
    // The count is the one from the read that was just made.
    skipped.push_back(Skipped(folder, std::to_string(ZoneinfoDroppedZoneLines()) + " zone line(s) cannot be read"));
  }
  if (!newestComplete) {
    const ZoneinfoSeed seed = SeedZoneinfoFromSystem(dataFolder);
    if (seed.seeded && readsWhole(seed.folder)) return seed.folder;
    // If the seed was written but does not read whole, error stays empty, and the message below
    // then has no ": " part.
    if (!seed.seeded) error = seed.error;
  } else if (const fs::path system = fs::path(kSystemTzdataZi).parent_path();
             fs::exists(kSystemTzdataZi) && readsWhole(system)) {
    // Every release of the data folder is broken: the system's copy of the
    // database is the last good one at hand.
    return system;
  }
  if (!newestComplete) {
    // With no complete folder, the tables are cleared so that nothing from a failed read stays in
    // use.
    ClearZoneinfo();
    error = "no zoneinfo release in " + DataPaths{dataFolder}.TzFolder().string() + (error.empty() ? "" : ": ") +
            error;
    return std::nullopt;
  }
  // Nothing reads whole: the newest complete release is better than no zones.
  ReadZoneinfo(*newestComplete);
  // The line above reloads this folder, because the tables still hold the last folder tried or the
  // system copy.
  return newestComplete;
}

std::optional<ZoneinfoRelease> CurrentZoneinfoRelease(const fs::path& dataFolder) {
  std::vector<std::string> skipped;
  const auto folder = NewestZoneinfoFolder(dataFolder, &skipped);
  if (!folder) return std::nullopt;
  ZoneinfoRelease release;
  release.skipped = std::move(skipped);
  release.version = folder->filename().string();
  release.folder = *folder;
  // True when the folder lies anywhere other than the data folder's tz, that is, under the system
  // data folder.
  release.installedWithProgram = folder->parent_path() != DataPaths{dataFolder}.TzFolder();
  std::string source = ReadWhole(*folder / kSeedMarkerName);
  while (!source.empty() && (source.back() == '\n' || source.back() == '\r')) source.pop_back();
  release.seededFromSystem = !source.empty();
  release.seedSource = source;
  return release;
}

}  // namespace horavel
