// Whole archives through the tar reader, in the process (so that the
// sanitizer build watches it): hostile names, entries it never makes, the
// folder's own "." entry, the unpacking bound and archives cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/update/tar_reader.h"

namespace horavel {
namespace {

namespace fs = std::filesystem;

// One ustar entry: its header (the checksum is not verified) and its data
// padded to whole blocks.
std::string Entry(const std::string& name, char type, const std::string& data = {}, int mode = 0644,
                  unsigned long mtime = 1700000000UL) {
  std::string block(512, '\0');
  name.copy(block.data(), std::min<std::size_t>(name.size(), 100));
  std::snprintf(&block[100], 8, "%07o", mode);
  std::snprintf(&block[124], 12, "%011lo", static_cast<unsigned long>(data.size()));
  std::snprintf(&block[136], 12, "%011lo", mtime);
  std::fill(block.begin() + 148, block.begin() + 156, ' ');
  block[156] = type;
  std::string("ustar\0" "00", 8).copy(&block[257], 8);
  return block + data + std::string((512 - data.size() % 512) % 512, '\0');
}

std::string Archive(const std::vector<std::string>& entries) {
  std::string bytes;
  for (const std::string& entry : entries) bytes += entry;
  return bytes + std::string(1024, '\0');
}

class TarReader : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(HORAVEL_BINARY_DIR) /
            ("test-tar-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "dest");
  }
  void TearDown() override { fs::remove_all(root_); }

  TarResult Unpack(const std::string& bytes, std::uint64_t maxBytes = kMaxUnpackedBytes) {
    std::ofstream(root_ / "archive.tar", std::ios::binary) << bytes;
    TarOutput output;
    output.maxBytes = maxBytes;
    return ExtractTarGzFile(root_ / "archive.tar", root_ / "dest", output);
  }
  std::vector<std::string> Beside() const {  // what lies beside the destination
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

// A modification time far beyond what the file clock holds (found by the
// fuzzer: an overflow) leaves the file's time as unpacked.
TEST_F(TarReader, TimesBeyondTheFileClockAreLeftAlone) {
  const TarResult result = Unpack(Archive({Entry("far", '0', "x", 0644, 077777777777UL)}));
  EXPECT_TRUE(result.Complete()) << result.error;
  EXPECT_TRUE(fs::exists(root_ / "dest" / "far"));
}

TEST_F(TarReader, HostileNamesWriteNothingOutside) {
  const TarResult result = Unpack(Archive({Entry("../escape", '0', "x"), Entry("/abs", '0', "x"),
                                           Entry("a/../../escape2", '0', "x"), Entry("good", '0', "good\n")}));
  EXPECT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.entriesSkipped, 3);
  EXPECT_EQ(result.filesWritten, 1);
  EXPECT_EQ(Beside(), (std::vector<std::string>{"archive.tar", "dest"}));
}

TEST_F(TarReader, LinksDevicesAndPipesAreCountedAndTheFoldersDotChangesNothing) {
  fs::permissions(root_ / "dest", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const auto before = fs::status(root_ / "dest").permissions();
  const TarResult result = Unpack(Archive({Entry(".", '5', {}, 0), Entry("./", '5', {}, 0), Entry(".", '0', "x"),
                                           Entry("link", '2'), Entry("hard", '1'), Entry("fifo", '6'),
                                           Entry("device", '3'), Entry("good", '0', "good\n")}));
  EXPECT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.entriesSkipped, 5);  // ".", the two links, the pipe and the device
  EXPECT_EQ(fs::status(root_ / "dest").permissions(), before);
  EXPECT_EQ(Beside(), (std::vector<std::string>{"archive.tar", "dest"}));
  std::vector<std::string> made;
  for (const auto& entry : fs::directory_iterator(root_ / "dest")) made.push_back(entry.path().filename().string());
  EXPECT_EQ(made, std::vector<std::string>{"good"});
}

// The bound and cut archives: an error, and no file of the entry being
// unpacked left behind.
TEST_F(TarReader, BoundsAndCutArchivesStopCleanly) {
  const std::string big(10000, 'b');
  struct Case {
    const char* what;
    std::string bytes;
    std::uint64_t maxBytes;
    const char* error;
  };
  const std::string whole = Archive({Entry("big", '0', big)});
  const std::vector<Case> cases = {
      {"beyond the bound", whole, 4096, "unpacks to more than"},
      {"cut in the data", whole.substr(0, 3000), kMaxUnpackedBytes, "broken archive"},
      {"cut in a header", whole.substr(0, 300), kMaxUnpackedBytes, "broken archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_ / "dest");
    fs::create_directories(root_ / "dest");
    const TarResult result = Unpack(c.bytes, c.maxBytes);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    EXPECT_TRUE(fs::is_empty(root_ / "dest"));
  }
}

}  // namespace
}  // namespace horavel
