// Fetching and installing a new zoneinfo release: one check lists the
// update server's folder, and when its newest release archive is not yet in
// the tz folder, downloads it and unpacks it into a new version folder. A
// server given as one archive under a stable name is asked instead whether
// that file changed since the last check; when it did, it is downloaded and
// its version file says which release it holds.
//
// A release is unpacked into a hidden folder inside the tz folder (its name
// does not start with "2", so the zone reader never takes it) and renamed to
// its version only when it is complete; a failed attempt leaves nothing
// behind and the last complete release stays the newest. Runs without Qt and
// off the user-interface thread; checks on one tz folder take turns.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "app/update/server_session.h"

namespace horavel {

struct TzDownload {
  // 1: a new release was downloaded, unpacked and found whole; 0: the newest
  // release on the server is not newer than the newest complete one in use
  // (or the stable archive did not change since the last check);
  // -1: no host is set, the server could not be reached or listed no
  // release, the download or unpacking failed, or the release is not usable
  // (a region file missing or empty, a Zone line that cannot be read, a
  // clock's zone gone), and it was removed again.
  int result = -1;
  std::string version;  // the server's newest release, when one was listed or downloaded
  std::string detail;   // why the result is -1
};

// clockZones: the zones of the clocks; a new release must know each of them
// that the release in use knows, or it is not installed. The whole check
// ends within kCheckDeadline, and within a second of cancel turning true.
TzDownload DownloadTzData(const UpdateSource& config, const std::filesystem::path& tzFolder,
                          const std::vector<std::string>& clockZones = {},
                          const std::atomic<bool>* cancel = nullptr);

// The hidden folders of unfinished downloads start with this.
inline constexpr const char* kUnfinishedDownloadPrefix = ".download-";

}  // namespace horavel
