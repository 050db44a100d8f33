#include "app/update/tz_update.h"

#include <optional>
#include <system_error>
#include <vector>

#include "app/update/folder_lock.h"
#include "app/update/release_listing.h"
#include "app/update/latest_archive_state.h"
#include "app/update/tar_reader.h"
#include "app/update/update_server.h"
#include "app/datasets/zoneinfo_release.h"
#include "engine/io/line_source.h"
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

// The release named by an unpacked archive's version file ("2026c\n").
std::string UnpackedVersion(const fs::path& folder, std::string& problem) {
  std::string text;
  ReadFailure failure = ReadFailure::None;
  if (!ReadWholeFile(folder / "version", 64, text, &failure)) {
    problem = std::string("its version file ") + ReadFailureText(failure);
    return {};
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (!IsReleaseName(text)) {
    problem = "its version file names no release";
    return {};
  }
  return text;
}

// Checks the release unpacked into unfinished and, when it is usable, renames
// it to its version's folder; empty, else why not (unfinished is removed).
std::string Install(const fs::path& unfinished, const fs::path& tzFolder, const std::string& version,
                    const std::string& archiveName, const std::optional<fs::path>& inUse,
                    const std::vector<std::string>& clockZones) {
  std::error_code ec;
  // The release must read whole, and know every clock's zone that the
  // release in use knows, before it replaces that one.
  const std::vector<std::string> mustResolve = inUse ? ZonesKnownTo(*inUse, clockZones) : clockZones;
  std::string problem;
  if (std::string unusable = ZoneinfoReleaseProblem(unfinished, mustResolve); !unusable.empty())
    problem = archiveName + " is not a usable release: " + unusable;
  const fs::path versionFolder = tzFolder / version;
  if (problem.empty() && fs::exists(fs::symlink_status(versionFolder, ec))) {
    // Not complete (else it would be in use): not installed, and in the way.
    fs::remove_all(versionFolder, ec);
    if (ec) problem = "cannot remove the incomplete " + versionFolder.string() + ": " + ec.message();
  }
  if (problem.empty()) {
    fs::rename(unfinished, versionFolder, ec);
    if (ec)
      problem = "cannot rename " + unfinished.string() + " to " + versionFolder.filename().string() + ": " +
                ec.message();
  }
  if (!problem.empty()) fs::remove_all(unfinished, ec);
  return problem;
}

// A fresh hidden folder for one download; empty, with problem, when it
// cannot be made.
fs::path UnfinishedFolder(const fs::path& tzFolder, const std::string& name, std::string& problem) {
  const fs::path unfinished = tzFolder / (kUnfinishedDownloadPrefix + name);
  std::error_code ec;
  if (!fs::create_directory(unfinished, ec)) {
    problem = "cannot create " + unfinished.string() + ": " + ec.message();
    return {};
  }
  return unfinished;
}

// Takes the lock on the tz folder and clears what interrupted downloads left.
bool Prepare(const fs::path& tzFolder, FolderLock& lock, std::string& problem) {
  if (!lock.Locked()) {
    problem = "cannot lock " + tzFolder.string() + " in time";
    return false;
  }
  RemoveUnfinishedDownloads(tzFolder);
  return true;
}

// A folder of releases: the newest archive it lists, when newer than the one in use.
TzDownload DownloadListedRelease(ServerSession& session, const UpdateSource& source, const fs::path& tzFolder,
                                 const std::vector<std::string>& clockZones, const TransferLimits& limits) {
  TzDownload download;
  std::vector<std::string> lines;
  std::string error;
  if (!session.List(lines, error)) return Failed(download, error);
  const std::string archiveName = NewestReleaseArchive(lines);
  if (archiveName.empty()) return Failed(download, "the server lists no release archive in " + source.folder);
  download.version = ReleaseVersion(archiveName);

  std::error_code ec;
  fs::create_directories(tzFolder, ec);
  FolderLock lock(tzFolder, limits.deadline, limits.cancel);
  if (!Prepare(tzFolder, lock, error)) return Failed(download, error);
  // Only a release newer than the newest complete one in use is fetched.
  const auto inUse = NewestZoneinfoFolder(tzFolder.parent_path());
  if (inUse && !ReleaseNewer(download.version, inUse->filename().string())) {
    download.result = 0;
    return download;
  }
  const fs::path unfinished = UnfinishedFolder(tzFolder, download.version, error);
  if (unfinished.empty()) return Failed(download, error);
  const fs::path archive = unfinished / archiveName;
  std::string problem = session.Get(archiveName, archive, error) ? Unpack(archive, unfinished) : error;
  if (problem.empty()) problem = Install(unfinished, tzFolder, download.version, archiveName, inUse, clockZones);
  if (!problem.empty()) {
    fs::remove_all(unfinished, ec);
    return Failed(download, problem);
  }
  download.result = 1;
  return download;
}

// One archive under a stable name: fetched only when it changed since the
// last check, and installed when the release its version file names is newer
// than the one in use.
TzDownload DownloadStableArchive(ServerSession& session, const UpdateSource& source, const fs::path& tzFolder,
                                 const std::vector<std::string>& clockZones, const TransferLimits& limits) {
  TzDownload download;
  std::string error;
  std::error_code ec;
  fs::create_directories(tzFolder, ec);
  FolderLock lock(tzFolder, limits.deadline, limits.cancel);
  if (!Prepare(tzFolder, lock, error)) return Failed(download, error);
  const auto inUse = NewestZoneinfoFolder(tzFolder.parent_path());
  const std::string inUseVersion = inUse ? inUse->filename().string() : std::string();
  LatestArchiveState state = ReadLatestArchiveState(tzFolder);
  // Asked conditionally only while what the archive held last time is
  // installed, or something newer is (else the release must come again).
  FileValidators known;
  if (state.address == UpdateServerText(source) && inUse && IsReleaseName(state.version) &&
      !ReleaseNewer(state.version, inUseVersion))
    known = state.validators;

  const fs::path unfinished = UnfinishedFolder(tzFolder, "latest", error);
  if (unfinished.empty()) return Failed(download, error);
  const fs::path archive = unfinished / source.file;
  FileValidators validators;
  bool unchanged = false;
  std::string problem;
  if (!session.GetIfChanged(source.file, archive, known, validators, unchanged, error)) {
    problem = error;
  } else if (unchanged) {
    fs::remove_all(unfinished, ec);
    download.version = state.version;
    download.result = 0;
    return download;
  } else {
    problem = Unpack(archive, unfinished);
  }
  if (problem.empty()) {
    download.version = UnpackedVersion(unfinished, problem);
    if (!problem.empty()) problem = source.file + " is not a usable release: " + problem;
  }
  if (!problem.empty()) {
    fs::remove_all(unfinished, ec);
    return Failed(download, problem);
  }
  download.result = 0;
  if (!inUse || ReleaseNewer(download.version, inUseVersion)) {
    problem = Install(unfinished, tzFolder, download.version, source.file, inUse, clockZones);
    if (!problem.empty()) return Failed(download, problem);
    download.result = 1;
  } else {
    fs::remove_all(unfinished, ec);
  }
  // Failing to keep the state costs one download more at the next check.
  state = {UpdateServerText(source), download.version, validators};
  WriteLatestArchiveState(tzFolder, state, error);
  return download;
}

}  // namespace

TzDownload DownloadTzData(const UpdateSource& source, const fs::path& tzFolder,
                          const std::vector<std::string>& clockZones, const std::atomic<bool>* cancel) {
  if (std::string problem = CheckUpdateSource(source); !problem.empty()) return Failed({}, problem);
  TransferLimits limits;
  limits.cancel = cancel;
  ServerSession session(source, limits);
  return source.file.empty() ? DownloadListedRelease(session, source, tzFolder, clockZones, limits)
                             : DownloadStableArchive(session, source, tzFolder, clockZones, limits);
}

}  // namespace horavel
