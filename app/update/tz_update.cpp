#include "app/update/tz_update.h"

#include <system_error>
#include <vector>

#include "app/update/folder_lock.h"
#include "app/update/release_listing.h"
#include "app/update/tar_reader.h"
#include "app/datasets/zoneinfo_release.h"
#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"

namespace horavel {

namespace fs = std::filesystem;

namespace {

// Downloads interrupted by a crash or a power cut.
void RemoveUnfinishedDownloads(const fs::path& tzFolder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(tzFolder, ec)) {
    if (entry.path().filename().string().starts_with(kUnfinishedDownloadPrefix))
      fs::remove_all(entry.path(), ec);
  }
}

// Unpacks the archive inside folder; an empty string when every entry was
// unpacked and the region files are there, else why not.
std::string Unpack(const fs::path& archive, const fs::path& folder) {
  std::string firstProblem;
  TarOutput output;
  output.message = [&firstProblem](std::string_view line) {
    if (firstProblem.empty()) firstProblem = line;
  };
  const TarResult unpacked = ExtractTarGzFile(archive, folder, output);
  if (!unpacked.Ok()) return archive.filename().string() + ": " + unpacked.error;
  if (!unpacked.Complete()) return archive.filename().string() + ": " + firstProblem;
  std::error_code ec;
  for (const std::string& name : ZoneinfoRegionFiles()) {
    if (!fs::is_regular_file(folder / name, ec))
      return archive.filename().string() + " lacks the file " + name;
  }
  return {};
}

// The zones among names that the release knows (read in tables of their own).
std::vector<std::string> ZonesKnownTo(const fs::path& release, const std::vector<std::string>& names) {
  PrivateZoneinfo tables;
  ReadZoneinfo(release);
  std::vector<std::string> known;
  for (const std::string& name : names) {
    if (FindZone(name)) known.push_back(name);
  }
  return known;
}

TzDownload Failed(TzDownload download, std::string detail) {
  download.result = -1;
  download.detail = std::move(detail);
  return download;
}

}  // namespace

TzDownload DownloadTzData(const FtpConfig& config, const fs::path& tzFolder,
                          const std::vector<std::string>& clockZones, const std::atomic<bool>* cancel) {
  TzDownload download;
  if (std::string problem = CheckFtpConfig(config); !problem.empty()) return Failed(download, problem);

  TransferLimits limits;
  limits.cancel = cancel;
  FtpSession session(config, limits);
  std::vector<std::string> lines;
  std::string error;
  if (!session.List(lines, error)) return Failed(download, error);
  const std::string archiveName = NewestReleaseArchive(lines);
  if (archiveName.empty()) return Failed(download, "the server lists no release archive in " + config.folder);
  download.version = ReleaseVersion(archiveName);

  std::error_code ec;
  fs::create_directories(tzFolder, ec);
  FolderLock lock(tzFolder, limits.deadline, cancel);
  if (!lock.Locked()) return Failed(download, "cannot lock " + tzFolder.string() + " in time");
  RemoveUnfinishedDownloads(tzFolder);
  // Only a release newer than the newest complete one in use is fetched.
  const auto inUse = NewestZoneinfoFolder(tzFolder.parent_path());
  if (inUse && !ReleaseNewer(download.version, inUse->filename().string())) {
    download.result = 0;
    return download;
  }
  const fs::path versionFolder = tzFolder / download.version;
  if (fs::exists(fs::symlink_status(versionFolder, ec))) {
    // Not complete (else it would be in use): not installed, and in the way.
    fs::remove_all(versionFolder, ec);
    if (ec) return Failed(download, "cannot remove the incomplete " + versionFolder.string() + ": " + ec.message());
  }

  const fs::path unfinished = tzFolder / (kUnfinishedDownloadPrefix + download.version);
  if (!fs::create_directory(unfinished, ec)) {
    return Failed(download, "cannot create " + unfinished.string() + ": " + ec.message());
  }
  std::string problem;
  const fs::path archive = unfinished / archiveName;
  if (!session.Get(archiveName, archive, error)) {
    problem = error;
  } else {
    problem = Unpack(archive, unfinished);
  }
  if (problem.empty()) {
    // The release must read whole, and know every clock's zone that the
    // release in use knows, before it replaces that one.
    const std::vector<std::string> mustResolve = inUse ? ZonesKnownTo(*inUse, clockZones) : clockZones;
    if (std::string unusable = ZoneinfoReleaseProblem(unfinished, mustResolve); !unusable.empty())
      problem = archiveName + " is not a usable release: " + unusable;
  }
  if (problem.empty()) {
    fs::rename(unfinished, versionFolder, ec);
    if (ec)
      problem = "cannot rename " + unfinished.string() + " to " + versionFolder.filename().string() + ": " +
                ec.message();
  }
  if (!problem.empty()) {
    fs::remove_all(unfinished, ec);
    return Failed(download, problem);
  }
  download.result = 1;
  return download;
}

}  // namespace horavel
