// Which data sets of the manifest are installed in a data folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/datasets/manifest.h"

namespace horavel {

enum class DataState { Installed, Missing, Damaged };

const char* DataStateName(DataState state);  // "installed", "missing", "damaged"

struct DataFileStatus {
  ManifestEntry entry;
  DataState state = DataState::Missing;
  std::string detail;  // why a file counts as damaged
};

struct DataSetStatus {
  std::string name;
  // Damaged when any file is damaged, else missing when any is missing.
  DataState state = DataState::Installed;
  std::vector<DataFileStatus> files;
};

// Temporary files left beside the data sets by an install that was cut off
// (a crash, a power cut): safe to remove.
std::vector<std::filesystem::path> StaleTemporaries(const Manifest& manifest,
                                                    const std::filesystem::path& dataFolder);

// Checks one installed file against its manifest entry (size, then SHA-256).
DataFileStatus CheckDataFile(const ManifestEntry& entry, const std::filesystem::path& dataFolder);

std::vector<DataSetStatus> CheckDataSets(const Manifest& manifest, const std::filesystem::path& dataFolder);

}  // namespace horavel
