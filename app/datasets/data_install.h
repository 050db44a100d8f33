// Installs the data sets of the manifest into a data folder from a mirror.
// Every file is fetched to a temporary name beside its place, checked against
// the manifest and only then renamed into place, so a failed or mismatched
// file leaves whatever was installed before.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/datasets/data_source.h"
#include "app/datasets/manifest.h"

namespace horavel {

struct DataInstallReport {
  int installed = 0;        // fetched and put in place
  int alreadyPresent = 0;   // matched the manifest before, left alone
  std::vector<std::string> failures;  // one line per file that failed

  bool Ok() const { return failures.empty(); }
};

struct DataInstallCallbacks {
  std::function<void(std::string_view line)> log;                              // one line per file
  std::function<DataSource::Progress(const ManifestEntry& entry)> progressFor;  // optional
};

DataInstallReport InstallDataSets(const Manifest& manifest, DataSource& source,
                                  const std::filesystem::path& dataFolder,
                                  const DataInstallCallbacks& callbacks = {});

}  // namespace horavel
