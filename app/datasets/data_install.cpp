/*
 * Installs each manifest entry that does not already check out as installed, and tallies the
 * outcome in a report. InstallDataSets walks the entries in order and skips those that
 * CheckDataFile finds installed. It hands the rest to InstallOne, which fetches into a temporary
 * sibling, checks size and SHA-256 against the entry, and commits only a matching file over the
 * target. A failure string is recorded and the loop goes on to the next entry.
 */
#include "app/datasets/data_install.h"

#include <system_error>

#include "app/datasets/data_status.h"
#include "app/datasets/sha256.h"
#include "app/files/atomic_file.h"

namespace horavel {

namespace fs = std::filesystem;

namespace {

// Fetches one file into place; returns an empty string or what went wrong.
std::string InstallOne(const ManifestEntry& entry, DataSource& source, const fs::path& dataFolder,
                       const DataSource::Progress& progress) {
  const fs::path target = dataFolder / fs::path(entry.path);
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return "cannot create " + target.parent_path().string() + ": " + ec.message();
  const fs::path temp = TemporarySibling(target);
  std::string error;
  // The entry's size bounds the fetch. A failed fetch has its partial temporary removed, so
  // nothing is left beside the target.
  if (!source.Fetch(entry.path, temp, entry.size, error, progress)) {
    fs::remove(temp, ec);
    return error;
  }
  const auto size = fs::file_size(temp, ec);
  const auto digest = Sha256OfFile(temp);
  // A failed file_size sets ec, and a failed hash yields no digest. Either counts as a mismatch,
  // just like a wrong size or checksum.
  if (ec || size != entry.size || !digest || *digest != entry.sha256) {
    fs::remove(temp, ec);
    return "does not match the manifest (size or checksum differs)";
  }
  if (!CommitTemporary(temp, target, error)) return error;
  return {};
}

}  // namespace

DataInstallReport InstallDataSets(const Manifest& manifest, DataSource& source, const fs::path& dataFolder,
                                  const DataInstallCallbacks& callbacks) {
  DataInstallReport report;
  const auto log = [&](const std::string& line) {
    if (callbacks.log) callbacks.log(line);
  };
  for (const ManifestEntry& entry : manifest.entries) {
    if (CheckDataFile(entry, dataFolder).state == DataState::Installed) {
      ++report.alreadyPresent;
      log("present    " + entry.path);
      continue;
    }
    // Progress is optional; without progressFor, an empty callback is passed.
    const auto progress = callbacks.progressFor ? callbacks.progressFor(entry) : DataSource::Progress();
    const std::string failure = InstallOne(entry, source, dataFolder, progress);
    if (failure.empty()) {
      ++report.installed;
      log("installed  " + entry.path);
    } else {
      report.failures.push_back(entry.path + ": " + failure);
      log("FAILED     " + entry.path + ": " + failure);
    }
  }
  return report;
}

}  // namespace horavel
