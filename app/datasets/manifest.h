// The data-set manifest: every file the program installs into its data folder,
// with its size, SHA-256, upstream source and licence (data/manifest, built
// into the binaries).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace horavel {

struct ManifestEntry {
  std::string path;  // relative to the data folder, '/' separated
  std::uintmax_t size = 0;
  std::string sha256;
  std::string upstream;
  std::string licence;

  // The data set a file belongs to: its folder ("tz/2026c", "VizieR/V50",
  // "geonames", ...).
  std::string DataSet() const;
};

struct Manifest {
  std::vector<ManifestEntry> entries;
  std::vector<std::string> problems;  // "line N: what"

  // Data-set names in manifest order, each once.
  std::vector<std::string> DataSets() const;
};

// Tab-separated lines: path, size, sha256, upstream, licence; '#' comments.
// A line that is not well formed, or whose path could leave the data folder,
// is reported and skipped.
Manifest ParseManifest(std::string_view text);

std::string_view BuiltInManifestText();

}  // namespace horavel
