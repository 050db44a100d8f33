#include "app/datasets/zoneinfo_release.h"


#include "app/files/atomic_file.h"
#include "app/settings/data_folder.h"
#include "engine/io/line_source.h"

namespace horavel {

namespace fs = std::filesystem;

namespace {

// Far above the largest file of a release (tzdata.zi: about 110 KB).
constexpr std::size_t kMaxZoneinfoFileBytes = 16 << 20;

bool IsPlainVersion(std::string_view version) {
  if (version.empty() || version.size() > 16 || version[0] != '2') return false;
  for (const char c : version) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

std::string ReadWhole(const fs::path& path) {
  std::string bytes;
  ReadWholeFile(path, kMaxZoneinfoFileBytes, bytes);
  return bytes;
}

}  // namespace

std::optional<fs::path> NewestZoneinfoFolder(const fs::path& dataFolder) {
  const fs::path tz = DataPaths{dataFolder}.TzFolder();
  std::error_code ec;
  std::optional<fs::path> newest;
  for (fs::directory_iterator it(tz, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] != '2' || !it->is_directory(ec)) continue;
    if (!newest || name > newest->filename().string()) newest = it->path();
  }
  return newest;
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
    return IsPlainVersion(version) ? version : std::string();
  }
  return {};
}

ZoneinfoSeed SeedZoneinfoFromSystem(const fs::path& dataFolder, const fs::path& systemZi) {
  ZoneinfoSeed seed;
  if (NewestZoneinfoFolder(dataFolder)) return seed;
  const std::string version = TzdataZiVersion(systemZi);
  if (version.empty()) {
    seed.error = systemZi.string() + " is missing or has no version line";
    return seed;
  }
  const std::string text = ReadWhole(systemZi);
  const fs::path folder = DataPaths{dataFolder}.TzFolder() / version;
  std::string error;
  if (!WriteFileAtomically(folder / "tzdata.zi", text, error) ||
      !WriteFileAtomically(folder / kSeedMarkerName, systemZi.string() + "\n", error)) {
    seed.error = error;
    return seed;
  }
  seed.seeded = true;
  seed.folder = folder;
  return seed;
}

std::optional<fs::path> ZoneinfoFolderFor(const fs::path& dataFolder, std::string* error) {
  if (auto newest = NewestZoneinfoFolder(dataFolder)) return newest;
  const ZoneinfoSeed seed = SeedZoneinfoFromSystem(dataFolder);
  if (seed.seeded) return seed.folder;
  if (error)
    *error = "no zoneinfo release in " + DataPaths{dataFolder}.TzFolder().string() + ": " + seed.error;
  return std::nullopt;
}

std::optional<ZoneinfoRelease> CurrentZoneinfoRelease(const fs::path& dataFolder) {
  const auto folder = NewestZoneinfoFolder(dataFolder);
  if (!folder) return std::nullopt;
  ZoneinfoRelease release;
  release.version = folder->filename().string();
  release.folder = *folder;
  std::string source = ReadWhole(*folder / kSeedMarkerName);
  while (!source.empty() && (source.back() == '\n' || source.back() == '\r')) source.pop_back();
  release.seededFromSystem = !source.empty();
  release.seedSource = source;
  return release;
}

}  // namespace horavel
