// Where the data sets installed with the program are found, and which copy
// of a data set file is read.
#include <gtest/gtest.h>

#include <fstream>

#include "app/settings/data_folder.h"
#include "app/settings/install_layout.h"

namespace horavel {
namespace {

namespace fs = std::filesystem;

TEST(InstallLayout, TheSystemDataFolderLiesUnderTheProgramsPrefix) {
  struct Case {
    const char* program;
    const char* folder;  // empty: none
  };
  const Case cases[] = {
      {"/usr/bin/horavel", "/usr/share/horavel/data"},
      {"/usr/libexec/horavel/horavel-cli-net", "/usr/share/horavel/data"},
      // A package unpacked or a tree moved anywhere reads its own.
      {"/tmp/root/usr/bin/horavel-cli", "/tmp/root/usr/share/horavel/data"},
      {"/opt/h/libexec/horavel/horavel-cli-render", "/opt/h/share/horavel/data"},
      // The build folder, and folders that only look like the layout.
      {"/src/build/app/program/horavel", ""},
      {"/src/build/cli/horavel-cli", ""},
      {"/usr/libexec/horavel-cli-net", ""},
      {"/usr/libexec/other/horavel-cli-net", ""},
      {"horavel", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(SystemDataFolderOf(c.program), fs::path(c.folder));
  }
}

TEST(InstallLayout, TheRunningTestHasNoSystemDataFolder) {
  // Run from the build folder, as every test is: nothing installed is read.
  EXPECT_FALSE(RunningProgram().empty());
  EXPECT_TRUE(SystemDataFolder().empty());
}

TEST(DataPaths, AFileMissingFromTheUsersFolderIsReadFromTheSystemFolder) {
  const fs::path root = fs::path(testing::TempDir()) / ("horavel-data-paths-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const auto write = [](const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  };
  const DataPaths paths{root / "user", root / "system"};
  write(paths.root / "VSOP87/VSOP87D.ear");  // in both: the user's
  write(paths.system / "VSOP87/VSOP87D.ear");
  write(paths.system / "VizieR/V50/CATALOG");  // the system's only
  write(paths.system / "geonames/cities5000.txt");
  write(paths.root / "geonames/countryInfo.txt");  // the user's only

  EXPECT_EQ(paths.Vsop87(), root / "user/VSOP87/VSOP87D.ear");
  EXPECT_EQ(paths.V50Folder(), root / "system/VizieR/V50");
  EXPECT_EQ(paths.Cities(), root / "system/geonames/cities5000.txt");
  EXPECT_EQ(paths.Countries(), root / "user/geonames/countryInfo.txt");
  // In neither: the user's, where an install puts it and a message points.
  EXPECT_EQ(paths.EarthImage(), root / "user/earth/earth.jpg");
  // What the program writes stays in the user's folder.
  EXPECT_EQ(paths.Settings(), root / "user/tz.ini");
  EXPECT_EQ(paths.TzFolder(), root / "user/tz");
  fs::remove_all(root);
}

}  // namespace
}  // namespace horavel
