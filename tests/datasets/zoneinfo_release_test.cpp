#include "app/datasets/zoneinfo_release.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/zoneinfo/zoneinfo_reader.h"
#include "engine/zoneinfo/zoneinfo_tables.h"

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

  // A complete release: every region file, each with a zone of its own.
  static void WriteRelease(const fs::path& folder, const std::string& abbreviation = "OK") {
    for (const std::string& name : ZoneinfoRegionFiles())
      Write(folder / name, "Zone Etc/" + name + " 1:00 - " + abbreviation + "\n");
  }

  fs::path root_, systemZi_;
};

// The newest complete release by the release order; newer folders that are
// not complete are passed over and named, anything not named as a release is
// no release at all.
TEST_F(ZoneinfoRelease, NewestCompleteReleaseInReleaseOrder) {
  EXPECT_FALSE(NewestZoneinfoFolder(root_ / "data"));
  const fs::path tz = root_ / "data" / "tz";
  for (const char* name : {"2024a", "2025z", "2025za", "1999a"}) WriteRelease(tz / name);
  for (const char* name : {"2026C", "ZZZ", "20261a", "kvp-folder"}) WriteRelease(tz / name);  // not release names
  fs::create_directories(tz / "2099a");                                                     // empty
  WriteRelease(tz / "2098a");
  Write(tz / "2098a" / "asia", "");  // one region file empty
  Write(tz / "2030a", "a file, not a release");
  Write(tz / "kvp", "Zone Etc/Mine 1 - M\n");
  std::vector<std::string> skipped;
  EXPECT_EQ(NewestZoneinfoFolder(root_ / "data", &skipped), tz / "2025za");
  EXPECT_EQ(skipped, (std::vector<std::string>{"tz/2099a: it holds neither the region files nor a tzdata.zi",
                                               "tz/2098a: missing or empty: asia"}));
  std::vector<std::string> order;
  for (const fs::path& folder : ZoneinfoFolders(root_ / "data")) order.push_back(folder.filename().string());
  EXPECT_EQ(order, (std::vector<std::string>{"2099a", "2098a", "2025za", "2025z", "2024a", "1999a"}));
}

// A release with a Zone line that cannot be read is passed over for the
// newest one that reads whole; the tables in use are never touched by a
// check of another release.
TEST_F(ZoneinfoRelease, BrokenReleasesArePassedOverAndCheckedApart) {
  const fs::path tz = root_ / "data" / "tz";
  WriteRelease(tz / "2024a", "GOOD");
  WriteRelease(tz / "2025a");
  Write(tz / "2025a" / "europe", "Zone Etc/europe 1:00 - OK 2000 Foo\n 2:00 - LATER\n");  // unknown month
  std::vector<std::string> skipped;
  std::string error;
  EXPECT_EQ(ReadNewestZoneinfo(root_ / "data", skipped, error), tz / "2024a");
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0], "tz/2025a: 1 zone line(s) cannot be read");
  EXPECT_EQ(FindZone("Etc/asia")->Lines[0].Format, "GOOD");

  EXPECT_EQ(ZoneinfoReleaseProblem(tz / "2024a", {"Etc/asia", "Etc/europe"}), "");
  EXPECT_EQ(ZoneinfoReleaseProblem(tz / "2024a", {"Etc/Nowhere"}), "it lacks the zone Etc/Nowhere");
  EXPECT_EQ(ZoneinfoReleaseProblem(tz / "2025a").rfind("1 zone line(s) cannot be read, first europe:1: ", 0), 0u);
  fs::create_directories(tz / "2026a");
  EXPECT_NE(ZoneinfoReleaseProblem(tz / "2026a"), "");
  // The checks above read into tables of their own.
  ASSERT_NE(FindZone("Etc/asia"), nullptr);
  EXPECT_EQ(FindZone("Etc/asia")->Lines[0].Format, "GOOD");
  ClearZoneinfo();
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

  WriteRelease(root_ / "data" / "tz" / "2026c");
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
