/*
 * Checks the dataset layer from end to end: SHA-256 hex digests, parsing of the tab-separated
 * manifest, installing from a mirror folder into a target folder, and status checks over installed
 * copies. The DataInstall fixture builds a temporary tree for each test, with a mirror holding two
 * five-byte files and a manifest that names them with their sizes and digests. Install opens the
 * mirror as a source and installs into "folder", and SetState reads back the state of the
 * manifest's only data set. Each test installs, then changes files in the mirror or the target,
 * and compares the report and state that follow.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/datasets/data_install.h"
#include "app/datasets/data_status.h"
#include "app/datasets/manifest.h"
#include "app/datasets/sha256.h"

namespace horavel {
namespace {

namespace fs = std::filesystem;

TEST(Sha256, KnownVectors) {
  // FIPS 180-2 appendix B examples.
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million-byte input spans many 64-byte blocks, so this checks hashing across block boundaries
  // and not just a single padded block.
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Manifest, BuiltInManifestListsEveryDataSet) {
  // The shipped manifest must parse with no problems and yield exactly these five data-set names,
  // in this order.
  const Manifest manifest = ParseManifest(BuiltInManifestText());
  EXPECT_TRUE(manifest.problems.empty());
  EXPECT_EQ(manifest.DataSets(),
            (std::vector<std::string>{"tz/2026c", "VSOP87", "VizieR/V50", "geonames", "earth"}));
}

TEST(Manifest, RejectsMalformedAndEscapingLines) {
  const std::string digest(64, 'a');
  const Manifest manifest = ParseManifest(
      "# comment\n"
      "ok/file\t3\t" + digest + "\tu\tl\n"
      "../evil\t3\t" + digest + "\tu\tl\n"
      "/abs\t3\t" + digest + "\tu\tl\n"
      "short\t3\n"
      "bad/size\tx\t" + digest + "\tu\tl\n"
      "bad/digest\t3\tABC\tu\tl\n");
  ASSERT_EQ(manifest.entries.size(), 1u);
  EXPECT_EQ(manifest.entries[0].path, "ok/file");
  // The comment is skipped without a problem, so the five rejected lines give five problems: a
  // parent-escaping path, an absolute path, too few fields, a non-numeric size and a short,
  // upper-case digest.
  EXPECT_EQ(manifest.problems.size(), 5u);
  EXPECT_EQ(manifest.problems[0].rfind("line 3:", 0), 0u);
}

class DataInstall : public testing::Test {
 protected:
  void SetUp() override {
    // The folder name combines the process id and the test name, so parallel runs don't share a
    // tree, and remove_all clears anything a previous run left behind.
    root_ = fs::path(testing::TempDir()) / ("horavel-data-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    Write(root_ / "mirror/set/a.txt", "alpha");
    Write(root_ / "mirror/set/b.txt", "bravo");
    // Sizes of 5 match "alpha" and "bravo", and the digests come from the same text, so the mirror
    // starts out valid.
    manifest_ = ParseManifest("set/a.txt\t5\t" + Sha256Hex("alpha") + "\tu\tl\n" + "set/b.txt\t5\t" +
                              Sha256Hex("bravo") + "\tu\tl\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  DataInstallReport Install() {
    std::string error;
    auto source = OpenDataSource((root_ / "mirror").string(), error);
    // On failure, error carries the reason shown in the message.
    EXPECT_TRUE(source) << error;
    return InstallDataSets(manifest_, *source, root_ / "folder");
  }
  // at(0) is the data set "set", the only one the manifest defines, and at throws if no set is
  // reported.
  DataState SetState() { return CheckDataSets(manifest_, root_ / "folder").at(0).state; }

  fs::path root_;
  Manifest manifest_;
};

TEST_F(DataInstall, InstallsThenFindsEverythingPresent) {
  EXPECT_EQ(SetState(), DataState::Missing);
  DataInstallReport report = Install();
  EXPECT_TRUE(report.Ok());
  // Both files were missing, so both count as installed; the second run finds both matching and
  // installs nothing.
  EXPECT_EQ(report.installed, 2);
  EXPECT_EQ(SetState(), DataState::Installed);
  report = Install();
  EXPECT_EQ(report.alreadyPresent, 2);
  EXPECT_EQ(report.installed, 0);
  // No temporary files are left beside the installed ones.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "folder/set"), {}), 2);
}

TEST_F(DataInstall, CorruptionIsDamagedAndRepaired) {
  Install();
  // Same size with one byte changed, so only the checksum can reveal it; files[1] is b.txt, the
  // second file in the manifest.
  Write(root_ / "folder/set/b.txt", "brav0");
  const auto sets = CheckDataSets(manifest_, root_ / "folder");
  EXPECT_EQ(sets[0].state, DataState::Damaged);
  EXPECT_EQ(sets[0].files[1].detail, "checksum differs");
  // Reinstalling replaces the damaged copy from the mirror.
  EXPECT_TRUE(Install().Ok());
  EXPECT_EQ(Read(root_ / "folder/set/b.txt"), "bravo");
}

TEST_F(DataInstall, MismatchedOrMissingSourceLeavesInstalledCopy) {
  Install();
  Write(root_ / "folder/set/a.txt", "alphA");  // damaged installed copy
  Write(root_ / "mirror/set/a.txt", "ALPHA");  // the mirror is wrong too (same size, other bytes)
  fs::remove(root_ / "mirror/set/b.txt");
  Write(root_ / "folder/set/b.txt", "old-b");  // damaged, and missing upstream
  // Neither file can be repaired: a.txt's mirror copy fails the digest and b.txt is gone from the
  // mirror. Each gives one failure, in manifest order, and the damaged installed copies stay as
  // they were.
  const DataInstallReport report = Install();
  ASSERT_EQ(report.failures.size(), 2u);
  EXPECT_NE(report.failures[0].find("does not match"), std::string::npos);
  EXPECT_NE(report.failures[1].find("not found"), std::string::npos);
  EXPECT_EQ(Read(root_ / "folder/set/a.txt"), "alphA");
  EXPECT_EQ(Read(root_ / "folder/set/b.txt"), "old-b");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "folder/set"), {}), 2);
}

TEST_F(DataInstall, StatusLooksInTheSystemFolderForWhatTheUsersLacks) {
  // The system folder holds the set whole; the user's copy of a.txt, when
  // there is one, is the one read, and checked.
  std::string error;
  auto source = OpenDataSource((root_ / "mirror").string(), error);
  ASSERT_TRUE(source) << error;
  // The whole set goes into "system" only, and the user's "folder" stays empty.
  ASSERT_TRUE(InstallDataSets(manifest_, *source, root_ / "system").Ok());

  // With nothing in the user folder, every file is found in the system folder, so the set is
  // Installed and reports the system folder.
  auto sets = CheckDataSets(manifest_, root_ / "folder", root_ / "system");
  EXPECT_EQ(sets[0].state, DataState::Installed);
  EXPECT_EQ(sets[0].folder, root_ / "system");

  // A user copy of a.txt now takes precedence and fails its check, so the set is Damaged and
  // reported under the user folder, while b.txt still resolves to the system folder.
  Write(root_ / "folder/set/a.txt", "alphA");
  sets = CheckDataSets(manifest_, root_ / "folder", root_ / "system");
  EXPECT_EQ(sets[0].state, DataState::Damaged);
  EXPECT_EQ(sets[0].folder, root_ / "folder");
  EXPECT_EQ(sets[0].files[0].folder, root_ / "folder");
  EXPECT_EQ(sets[0].files[1].folder, root_ / "system");
  EXPECT_EQ(sets[0].files[1].state, DataState::Installed);
}

}  // namespace
}  // namespace horavel
