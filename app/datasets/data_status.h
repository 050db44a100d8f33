// Which data sets of the manifest are installed in a data folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/datasets/manifest.h"
#include "app/settings/install_layout.h"

namespace horavel {

enum class DataState { Installed, Missing, Damaged };

const char* DataStateName(DataState state);  // "installed", "missing", "damaged"

struct DataFileStatus {
  ManifestEntry entry;
  DataState state = DataState::Missing;
  std::string detail;            // why a file counts as damaged
  std::filesystem::path folder;  // the data folder it was looked for in
};

struct DataSetStatus {
  std::string name;
  // Damaged when any file is damaged, else missing when any is missing.
  DataState state = DataState::Installed;
  std::vector<DataFileStatus> files;
  // Where the program reads it: the system data folder when every file is
  // read from there, else the user's data folder.
  std::filesystem::path folder;
};

// Whether a data set file may be read: false, saying why, when it is more
// than four times the size of its manifest entry (a damaged or hostile file,
// such as a sparse terabyte, that would only cost memory). Files that are no
// data set files, or are missing, may be read (their readers report them).
// The file may lie in dataFolder or in the system data folder.
bool DataFileSizeReasonable(const std::filesystem::path& dataFolder, const std::filesystem::path& file,
                            std::string& why);

// Temporary files left beside the data sets by an install that was cut off
// (a crash, a power cut): safe to remove.
std::vector<std::filesystem::path> StaleTemporaries(const Manifest& manifest,
                                                    const std::filesystem::path& dataFolder);

// Checks one installed file of dataFolder against its manifest entry (size,
// then SHA-256).
DataFileStatus CheckDataFile(const ManifestEntry& entry, const std::filesystem::path& dataFolder);

// Checks every file where the program reads it: in dataFolder, else (when
// missing there) in the system data folder.
std::vector<DataSetStatus> CheckDataSets(const Manifest& manifest, const std::filesystem::path& dataFolder,
                                         const std::filesystem::path& systemFolder = SystemDataFolder());

}  // namespace horavel
