/*
 * Checks installed data files against manifest entries by existence, size and SHA-256, and builds
 * per-set summaries from those checks. CheckDataFile classifies one file. CheckDataSets groups
 * entries by DataSet name and looks in the system folder for files missing from the user's folder.
 * DataFileSizeReasonable uses the built-in manifest to refuse oversized data files before they are
 * read. StaleTemporaries scans the folders of the manifest's files for leftover temporaries.
 */
#include "app/datasets/data_status.h"

#include "app/datasets/sha256.h"
#include "app/files/atomic_file.h"

#include <algorithm>
#include <set>

namespace horavel {

namespace fs = std::filesystem;

const char* DataStateName(DataState state) {
  switch (state) {
    case DataState::Installed:
      return "installed";
    case DataState::Missing:
      return "missing";
    case DataState::Damaged:
      return "damaged";
  }
  return "?";
}

DataFileStatus CheckDataFile(const ManifestEntry& entry, const fs::path& dataFolder) {
  DataFileStatus status{entry, DataState::Missing, {}, dataFolder};
  const fs::path path = dataFolder / fs::path(entry.path);
  std::error_code ec;
  // exists returns false when it sets ec, so an unreadable path also counts as Missing.
  if (!fs::exists(path, ec)) return status;
  // From here, any failed check leaves the file Damaged, and detail names the first failing check.
  // Size is compared before hashing, so a wrong-sized file is never hashed.
  status.state = DataState::Damaged;
  const auto size = fs::file_size(path, ec);
  if (ec) {
    status.detail = "not a readable file";
  } else if (size != entry.size) {
    status.detail = "size " + std::to_string(size) + ", expected " + std::to_string(entry.size);
  } else if (const auto digest = Sha256OfFile(path); !digest) {
    status.detail = "cannot be read";
  } else if (*digest != entry.sha256) {
    status.detail = "checksum differs";
  } else {
    status.state = DataState::Installed;
  }
  return status;
}

bool DataFileSizeReasonable(const fs::path& dataFolder, const fs::path& file, std::string& why) {
  // Parsed once, on the first call.
  static const Manifest manifest = ParseManifest(BuiltInManifestText());
  std::string relative = file.lexically_relative(dataFolder).generic_string();
  // A file outside dataFolder gives a relative path starting with "..", so it is retried against
  // the system data folder. A path outside both matches no entry and is allowed.
  if (relative.starts_with("..") && !SystemDataFolder().empty())
    relative = file.lexically_relative(SystemDataFolder()).generic_string();
  for (const ManifestEntry& entry : manifest.entries) {
    if (entry.path != relative) continue;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    // For an entry of 1000 bytes, files up to 4000 bytes pass. A size error also lets the file
    // through, leaving its reader to report it.
    if (ec || size <= 4 * entry.size) return true;
    why = file.string() + " is " + std::to_string(size) + " bytes, more than four times the " +
          std::to_string(entry.size) + " of its manifest entry: not read (horavel-cli data install repairs it)";
    return false;
  }
  return true;
}

std::vector<fs::path> StaleTemporaries(const Manifest& manifest, const fs::path& dataFolder) {
  std::set<fs::path> folders;
  for (const ManifestEntry& entry : manifest.entries) folders.insert((dataFolder / fs::path(entry.path)).parent_path());
  std::vector<fs::path> stale;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (IsStaleTemporary(it->path().filename().string())) stale.push_back(it->path());
    }
  }
  std::sort(stale.begin(), stale.end());
  return stale;
}

std::vector<DataSetStatus> CheckDataSets(const Manifest& manifest, const fs::path& dataFolder,
                                         const fs::path& systemFolder) {
  std::vector<DataSetStatus> sets;
  for (const std::string& name : manifest.DataSets()) {
    // The set starts out as read from the system folder, or from dataFolder when there is no
    // system folder.
    DataSetStatus set{name, DataState::Installed, {}, systemFolder.empty() ? dataFolder : systemFolder};
    for (const ManifestEntry& entry : manifest.entries) {
      if (entry.DataSet() != name) continue;
      DataFileStatus file = CheckDataFile(entry, dataFolder);
      if (file.state == DataState::Missing && !systemFolder.empty()) {
        if (DataFileStatus installed = CheckDataFile(entry, systemFolder); installed.state != DataState::Missing)
          file = std::move(installed);
      }
      // A single file whose result came from a folder other than systemFolder moves the whole
      // set's folder to dataFolder.
      if (file.folder != systemFolder) set.folder = dataFolder;
      // Damaged outranks Missing: once the set is Damaged, a later missing file does not lower it.
      if (file.state == DataState::Damaged) set.state = DataState::Damaged;
      else if (file.state == DataState::Missing && set.state == DataState::Installed) set.state = DataState::Missing;
      set.files.push_back(std::move(file));
    }
    sets.push_back(std::move(set));
  }
  return sets;
}

}  // namespace horavel
