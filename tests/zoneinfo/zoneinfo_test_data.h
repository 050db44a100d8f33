// Where the zone tests find a real release: the newest in the shared data
// sets, else the system's one-file tzdata.zi.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"

namespace horavel::testing_data {

inline std::filesystem::path NewestIn(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path newest;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name[0] == '2' && (newest.empty() || name > newest.filename().string()))
      newest = it->path();
  }
  return newest;
}

// A version folder holding a release, or empty when there is none.
inline std::filesystem::path ReleaseFolder() {
  if (auto shared = NewestIn(std::filesystem::path(HORAVEL_SHARED_DATA) / "tz"); !shared.empty())
    return shared;
  std::error_code ec;
  if (std::filesystem::exists("/usr/share/zoneinfo/tzdata.zi", ec)) return "/usr/share/zoneinfo";
  return {};
}

// The shared one-file release (tzdata.zi), or empty.
inline std::filesystem::path CompactReleaseFolder() {
  return NewestIn(std::filesystem::path(HORAVEL_SHARED_DATA) / "tz-zi");
}

// A suite over the release at hand, read once into the tables; its tests are
// skipped when there is none.
class ReleaseSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = ReleaseFolder();
    if (!folder_.empty()) ReadZoneinfo(folder_);
  }
  static void TearDownTestSuite() { ClearZoneinfo(); }
  void SetUp() override {
    if (folder_.empty()) GTEST_SKIP() << "no tz release: neither shared data nor /usr/share/zoneinfo/tzdata.zi";
  }
  static inline std::filesystem::path folder_;
};

}  // namespace horavel::testing_data
