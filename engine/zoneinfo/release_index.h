// Where the lines of a release lie, kept between readings: a reading of a
// few zones that finds an index describing the files as they are now goes
// straight to their lines instead of scanning some 800 KB of source text.
// Not for use outside engine/zoneinfo.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace horavel::zoneinfo_detail {

// What stat says of a file, enough to see that it changed: a file is taken
// as unchanged while its device, inode, size, type, modification and change
// times are.
struct FileStamp {
  bool present = false;
  std::uint64_t device = 0, inode = 0, size = 0, mode = 0;
  std::int64_t modified = 0, changed = 0;  // nanoseconds since the epoch

  bool operator==(const FileStamp&) const = default;
};

// The files whose presence decides what a release folder is read from: "kvp"
// beside the folder, the region files, "backward" and "tzdata.zi".
inline constexpr std::size_t kStampedFiles = 11;
using ReleaseStamps = std::array<FileStamp, kStampedFiles>;
ReleaseStamps StampRelease(const std::filesystem::path& versionFolder);

// Whether every file stamped was last modified at least two seconds ago. A
// file written within the tick of the clock that stamps it could be written
// again with the same stamp (times are kept in ticks of up to two seconds),
// so an index of such a file is not kept; this is git's "racy" rule.
bool StampsSettled(const ReleaseStamps& stamps);

// A Zone line with its continuation lines, or a run of Rule lines of one NAME.
struct LinePlace {
  std::string_view name;
  std::size_t start = 0;  // offset of its first line
  std::size_t end = 0;    // offset after its last line (of the zone's or the run's)
  int number = 0;         // the number of the line before it
};

// One source file of the release, in reading order, as its scan found it.
struct ScannedFile {
  bool opened = false;  // false: it could not be opened
  std::vector<LinePlace> zones;
  std::vector<LinePlace> rules;
  std::vector<std::pair<std::string_view, std::string_view>> links;  // link name, target; in order
  std::vector<std::pair<int, std::string>> problems;                 // line, what: of its Link lines
};

struct ScannedRelease {
  std::string folder;  // the version folder, absolute
  ReleaseStamps stamps;
  std::vector<ScannedFile> files;
};

// The index of a scan as text: the files' stamps, then one line per link
// (the one that holds), per zone and per run of rules, sorted by name, with
// a checksum so that a damaged copy is never used. A folder name with a line
// break is written as none, so that the index matches no folder.
std::string FormatReleaseIndex(const ScannedRelease& release);

// A place in the file of that reading-order number.
struct FilePlace {
  int file = 0;
  LinePlace place;
};

// An index as read back, looked up in place: finding a name costs a binary
// search, however large the release.
class ReleaseIndex {
 public:
  // False for anything FormatReleaseIndex did not write: empty, damaged or
  // of another format. The index keeps views of text.
  bool Parse(std::string_view text);

  const std::string& Folder() const { return folder_; }
  const ReleaseStamps& Stamps() const { return stamps_; }
  // Whether each source file, in reading order, could be opened.
  const std::vector<bool>& Opened() const { return opened_; }
  struct Problem {
    int file;
    int line;
    std::string_view what;
  };
  // The problems of Link lines met by the scan, in order.
  const std::vector<Problem>& Problems() const { return problems_; }

  // The target of the link of that name, if any.
  std::optional<std::string_view> LinkTarget(std::string_view name) const;
  // The Zone lines ('z') or runs of Rule lines ('r') of that name, appended
  // in reading order; false when a line of the index cannot be read.
  bool Places(std::string_view name, char kind, std::vector<FilePlace>& places) const;

 private:
  // The lines of the entries, from the first one of that name.
  std::string_view EntriesFrom(std::string_view name) const;

  std::string folder_;
  ReleaseStamps stamps_;
  std::vector<bool> opened_;
  std::vector<Problem> problems_;
  std::string_view entries_;  // the sorted lines, each ending with '\n'
};

}  // namespace horavel::zoneinfo_detail
