#include "app/datasets/zoneinfo_release.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace horavel {
namespace {

namespace fs = std::filesystem;

class ZoneinfoRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: ctest runs the tests of this fixture side by side.
    root_ = fs::path(HORAVEL_BINARY_DIR) /
            ("test-zoneinfo-release-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    systemZi_ = root_ / "tzdata.zi";
    Write(systemZi_, "# version 2025b\n# This zic input file is in the public domain.\nZ Etc/UTC 0 - UTC\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_, systemZi_;
};

TEST_F(ZoneinfoRelease, NewestVersionFolderBySortedName) {
  EXPECT_FALSE(NewestZoneinfoFolder(root_ / "data"));
  for (const char* name : {"2024a", "2026c", "2025z", "kvp-folder", "1999a"})
    fs::create_directories(root_ / "data" / "tz" / name);
  Write(root_ / "data" / "tz" / "2030a", "a file, not a release");
  Write(root_ / "data" / "tz" / "kvp", "Zone Etc/Mine 1 - M\n");
  EXPECT_EQ(NewestZoneinfoFolder(root_ / "data"), root_ / "data" / "tz" / "2026c");
}

TEST_F(ZoneinfoRelease, SeedsOnlyAnEmptyDataFolder) {
  const ZoneinfoSeed seed = SeedZoneinfoFromSystem(root_ / "data", systemZi_);
  ASSERT_TRUE(seed.seeded) << seed.error;
  EXPECT_EQ(seed.folder, root_ / "data" / "tz" / "2025b");
  EXPECT_EQ(Read(seed.folder / "tzdata.zi"), Read(systemZi_));
  const auto release = CurrentZoneinfoRelease(root_ / "data");
  ASSERT_TRUE(release);
  EXPECT_EQ(release->version, "2025b");
  EXPECT_TRUE(release->seededFromSystem);
  EXPECT_EQ(release->seedSource, systemZi_.string());

  // A release is there now: nothing more is seeded, even from a newer file.
  Write(systemZi_, "# version 2026a\n");
  EXPECT_FALSE(SeedZoneinfoFromSystem(root_ / "data", systemZi_).seeded);
  EXPECT_EQ(ZoneinfoFolderFor(root_ / "data"), root_ / "data" / "tz" / "2025b");

  fs::create_directories(root_ / "data" / "tz" / "2026c");
  const auto installed = CurrentZoneinfoRelease(root_ / "data");
  EXPECT_EQ(installed->version, "2026c");
  EXPECT_FALSE(installed->seededFromSystem);
}

TEST_F(ZoneinfoRelease, UnusableSystemFileSeedsNothing) {
  for (const char* text : {"no version line\n", "# version ../../etc\n", ""}) {
    SCOPED_TRACE(text);
    Write(systemZi_, text);
    const ZoneinfoSeed seed = SeedZoneinfoFromSystem(root_ / "data", systemZi_);
    EXPECT_FALSE(seed.seeded);
    EXPECT_FALSE(seed.error.empty());
    EXPECT_FALSE(fs::exists(root_ / "data" / "tz"));
  }
  EXPECT_FALSE(SeedZoneinfoFromSystem(root_ / "data", root_ / "absent.zi").seeded);
}

}  // namespace
}  // namespace horavel
