/*
 * Writes and reads back a text index of where each zone, each run of rules and each link lies in a
 * release's source files, so that a later reading can go straight to those lines.
 * FormatReleaseIndex builds a body of folder, stamp, file and problem lines followed by the
 * entries sorted by name, and puts before it a header carrying a hex checksum of that body.
 * ReleaseIndex::Parse checks the header and checksum, reads the lines in that same fixed order,
 * and keeps a view of the entries section. EntriesFrom binary-searches that section, and
 * LinkTarget and Places read the lines it finds. StampRelease and StampsSettled record what stat
 * says of the files and tell whether they are old enough for an index of them to be kept.
 */
#include "engine/zoneinfo/release_index.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

#include "engine/zoneinfo/zoneinfo_reader.h"

namespace horavel::zoneinfo_detail {

namespace {

// The header is followed by exactly 16 hex digits and a newline, and Parse counts on that width
// (kHeader.size() + 17).
constexpr std::string_view kHeader = "horavel zoneinfo index 3 ";

// A 64-bit hash taken eight bytes at a time (a multiply and a shift per
// word, as in the common multiplicative hashes): enough to tell a damaged or
// cut copy from a whole one, and quick beside the scan it spares.
std::uint64_t Checksum(std::string_view text) {
  constexpr std::uint64_t kPrime = 0x9e3779b97f4a7c15u;
  // Seeding with the length keeps texts that differ only by trailing zero bytes apart, since the
  // tail below is zero-padded.
  std::uint64_t hash = text.size() * kPrime;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    hash = (hash ^ word) * kPrime;
    hash ^= hash >> 29;
  }
  std::uint64_t tail = 0;
  // Copies the last 0 to 7 bytes into a zero-filled word. Words are read in the machine's byte
  // order, so the checksum of one text differs between byte orders.
  std::memcpy(&tail, text.data() + i, text.size() - i);
  hash = (hash ^ tail) * kPrime;
  return hash ^ (hash >> 32);
}

std::string Hex(std::uint64_t value) {
  char text[16];
  // Fills from the last digit backwards, four bits per digit, always giving 16 digits: 255 becomes
  // "00000000000000ff".
  for (int i = 15; i >= 0; --i, value >>= 4) text[i] = "0123456789abcdef"[value & 15];
  return std::string(text, 16);
}

// The next space-separated word of a line, taken off its front.
std::string_view Word(std::string_view& rest) {
  const std::size_t space = rest.find(' ');
  const std::string_view word = rest.substr(0, space);
  // With no space left, the whole rest is the word and rest becomes empty: "a b" gives "a" and
  // leaves "b".
  rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  return word;
}

// A decimal number (a '-' before it where Number is signed) and the space
// after it, taken off the front of rest.
template <typename Number>
bool Read(std::string_view& rest, Number& value) {
  std::size_t i = 0;
  const bool negative = std::is_signed_v<Number> && !rest.empty() && rest[0] == '-';
  if (negative) ++i;
  const std::size_t first = i;
  std::uint64_t magnitude = 0;
  // Stopping at 19 digits keeps magnitude below 10^19, inside uint64. A 20th digit then fails the
  // check below because it is not a space.
  for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && i - first < 19; ++i)
    magnitude = magnitude * 10 + static_cast<unsigned>(rest[i] - '0');
  // Fails when there are no digits or the digits run into something other than a space. Ending at
  // the end of the text is allowed.
  if (i == first || (i < rest.size() && rest[i] != ' ')) return false;
  // For signed types, both signs are bounded by max().
  if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<Number>::max())) return false;
  value = negative ? static_cast<Number>(-static_cast<Number>(magnitude)) : static_cast<Number>(magnitude);
  // Skips the space after the number. At the end of the text, min keeps the substr in range.
  rest = rest.substr(std::min(i + 1, rest.size()));
  return true;
}

// The name that begins the line at start of the entries.
std::string_view NameAt(std::string_view entries, std::size_t start) {
  // Every entries line ends in '\n', so end is found. With npos, substr would take the rest
  // anyway.
  const std::size_t end = entries.find_first_of(" \n", start);
  return entries.substr(start, end - start);
}

// One line of the entries: a name, its kind, then the link's target or the
// place's file, start, end and number.
struct Entry {
  std::string_view name;
  char kind;
  int file = 0;
  LinePlace place;
  std::string_view target;

  // Orders lines by name, then kind ('l' < 'r' < 'z'), then file and start. A name's link line
  // therefore comes first among its lines, and its zones and runs follow in reading order.
  auto Key() const { return std::tie(name, kind, file, place.start); }
};

void AppendStamp(std::string& text, const FileStamp& stamp) {
  if (!stamp.present) {
    // "-" marks a file that was not there, and ReadStamp reads it back as a stamp with present
    // false.
    text += "stamp -\n";
    return;
  }
  text += "stamp " + std::to_string(stamp.device) + " " + std::to_string(stamp.inode) + " " +
          std::to_string(stamp.size) + " " + std::to_string(stamp.mode) + " " + std::to_string(stamp.modified) +
          " " + std::to_string(stamp.changed) + "\n";
}

bool ReadStamp(std::string_view rest, FileStamp& stamp) {
  if (rest == "-") return true;
  stamp.present = true;
  return Read(rest, stamp.device) && Read(rest, stamp.inode) && Read(rest, stamp.size) && Read(rest, stamp.mode) &&
         Read(rest, stamp.modified) && Read(rest, stamp.changed) && rest.empty();
}

}  // namespace

namespace {

#ifndef _WIN32
// Stamps the file name of the folder open as folderFd (each name looked up
// in that folder alone, not along the whole path again).
FileStamp StampAt(int folderFd, const char* name) {
  FileStamp stamp;
  struct stat info;
  // A folder that failed to open (descriptor below zero) gives an absent stamp, like a missing
  // file. AT_FDCWD is let through so that StampPath resolves against the current folder.
  if ((folderFd < 0 && folderFd != AT_FDCWD) || ::fstatat(folderFd, name, &info, 0) != 0) return stamp;
  stamp.present = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.mode = info.st_mode;
  stamp.modified = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
  stamp.changed = info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec;
  return stamp;
}

class Folder {
 public:
  explicit Folder(const std::filesystem::path& path)
      : fd_(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  FileStamp Stamp(const std::string& name) const { return StampAt(fd_, name.c_str()); }
  static FileStamp StampPath(const std::filesystem::path& path) { return StampAt(AT_FDCWD, path.c_str()); }

 private:
  int fd_;
};
#else
class Folder {
 public:
  explicit Folder(std::filesystem::path path) : path_(std::move(path)) {}
  FileStamp Stamp(const std::string& name) const { return StampPath(path_ / name); }
  static FileStamp StampPath(const std::filesystem::path& file) {
    FileStamp stamp;
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return stamp;
    stamp.present = true;
    // Here mode holds the file type, device, inode and change time stay zero, and modified is in
    // ticks of the file clock, the unit StampsSettled uses on this platform.
    stamp.mode = static_cast<std::uint64_t>(status.type());
    if (std::filesystem::is_regular_file(status)) stamp.size = std::filesystem::file_size(file, ec);
    stamp.modified = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
    return stamp;
  }

 private:
  std::filesystem::path path_;
};
#endif

}  // namespace

ReleaseStamps StampRelease(const std::filesystem::path& versionFolder) {
  ReleaseStamps stamps;
  std::size_t i = 0;
  // The stamps are written and read back in this order (kvp, the region files, backward,
  // tzdata.zi), so two stamp arrays compare position by position.
  stamps[i++] = Folder::StampPath(versionFolder.parent_path() / "kvp");
  const Folder folder(versionFolder);
  for (const std::string& name : ZoneinfoRegionFiles()) stamps[i++] = folder.Stamp(name);
  stamps[i++] = folder.Stamp("backward");
  stamps[i++] = folder.Stamp("tzdata.zi");
  return stamps;
}

bool StampsSettled(const ReleaseStamps& stamps) {
  constexpr std::int64_t kSettled = 2'000'000'000;  // nanoseconds
#ifndef _WIN32
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t nowNs = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
  const std::int64_t settled = kSettled;
#else
  const std::int64_t nowNs = std::filesystem::file_time_type::clock::now().time_since_epoch().count();
  const std::int64_t settled = std::chrono::duration_cast<std::filesystem::file_time_type::duration>(
                                   std::chrono::nanoseconds(kSettled)).count();
#endif
  return std::all_of(stamps.begin(), stamps.end(),
                     [&](const FileStamp& stamp) { return !stamp.present || stamp.modified <= nowNs - settled; });
}

std::string FormatReleaseIndex(const ScannedRelease& release) {
  // A folder whose name breaks the line is written as none: such an index
  // serves the reading that made it and matches no folder after.
  const bool writable = release.folder.find_first_of("\r\n") == std::string::npos;
  // With the folder line empty, the index matches no real folder.
  std::string body = "folder " + (writable ? release.folder : std::string()) + "\n";
  for (const FileStamp& stamp : release.stamps) AppendStamp(body, stamp);
  // Writes one file line per source file, in reading order. Parse needs at least one before
  // problem and entries lines, and problem and entry file numbers index into them.
  for (const ScannedFile& file : release.files) body += file.opened ? "file 1\n" : "file 0\n";
  std::vector<Entry> entries;
  std::vector<std::pair<std::string_view, std::string_view>> links;  // of each name, the last Link line
  for (std::size_t i = 0; i < release.files.size(); ++i) {
    const ScannedFile& file = release.files[i];
    const int number = static_cast<int>(i);
    for (const auto& [line, what] : file.problems)
      body += "problem " + std::to_string(number) + " " + std::to_string(line) + " " + what + "\n";
    for (const LinePlace& zone : file.zones) entries.push_back({zone.name, 'z', number, zone, {}});
    for (const LinePlace& run : file.rules) entries.push_back({run.name, 'r', number, run, {}});
    links.insert(links.end(), file.links.begin(), file.links.end());
  }
  // The later of two Link lines of one name holds.
  std::stable_sort(links.begin(), links.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < links.size(); ++i) {
    // Skips every line of a name but the last, leaving one 'l' entry per name.
    if (i + 1 < links.size() && links[i + 1].first == links[i].first) continue;
    entries.push_back({links[i].first, 'l', 0, {}, links[i].second});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.Key() < b.Key(); });
  body += "entries\n";
  for (const Entry& entry : entries) {
    body.append(entry.name) += ' ';
    body += entry.kind;
    if (entry.kind == 'l') {
      body.append(" ").append(entry.target) += '\n';
      continue;
    }
    body += " " + std::to_string(entry.file) + " " + std::to_string(entry.place.start) + " " +
            std::to_string(entry.place.end) + " " + std::to_string(entry.place.number) + "\n";
  }
  return std::string(kHeader) + Hex(Checksum(body)) + "\n" + body;
}

bool ReleaseIndex::Parse(std::string_view text) {
  *this = ReleaseIndex();
  // Requiring a final '\n' means every line below ends with one, so find('\n') never returns npos
  // while the body is not empty.
  if (!text.starts_with(kHeader) || text.size() < kHeader.size() + 17 || text[kHeader.size() + 16] != '\n' ||
      text.back() != '\n') {
    return false;
  }
  std::string_view body = text.substr(kHeader.size() + 17);
  // Only the body is hashed, so a change to the body or to the digits fails here.
  if (text.substr(kHeader.size(), 16) != Hex(Checksum(body))) return false;
  std::size_t stamps = 0;
  // The order is enforced line by line: folder first, then exactly kStampedFiles stamp lines, then
  // file lines, then problem lines, then entries. A line out of place fails the whole parse.
  for (int number = 1; !body.empty(); ++number) {
    const std::size_t end = body.find('\n');
    std::string_view rest = body.substr(0, end);
    body = body.substr(end + 1);
    const std::string_view kind = Word(rest);
    bool ok = true;
    if (kind == "folder" && number == 1) {
      // Copied into folder_, whereas problem texts and the entries remain views into text, which
      // must outlive the index.
      folder_ = rest;
    } else if (kind == "stamp" && number >= 2 && stamps < kStampedFiles && opened_.empty()) {
      ok = ReadStamp(rest, stamps_[stamps++]);
    } else if (kind == "file" && stamps == kStampedFiles && problems_.empty()) {
      ok = rest == "0" || rest == "1";
      opened_.push_back(rest == "1");
    } else if (kind == "problem" && !opened_.empty()) {
      Problem& problem = problems_.emplace_back();
      ok = Read(rest, problem.file) && Read(rest, problem.line) && problem.file >= 0 &&
           problem.file < static_cast<int>(opened_.size());
      problem.what = rest;
    } else if (kind == "entries" && !opened_.empty() && rest.empty()) {
      // Everything after the "entries" line is kept as the sorted entries.
      entries_ = body;
      return true;
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  // Text that never reaches an "entries" line is refused.
  return false;
}

std::string_view ReleaseIndex::EntriesFrom(std::string_view name) const {
  std::size_t low = 0, high = entries_.size();  // both at the start of a line
  while (low < high) {
    // Picks the middle byte, then backs up to the start of its line. Because low and high both sit
    // at line starts, start stays in [low, high).
    std::size_t start = low + (high - low) / 2;
    while (start > low && entries_[start - 1] != '\n') --start;
    if (NameAt(entries_, start) < name) {
      // That line's name sorts before the one wanted, so the search continues after it.
      low = entries_.find('\n', start) + 1;
    } else {
      high = start;
    }
  }
  // Returns from the first line whose name is not less than name, which is empty when every name
  // is less.
  return entries_.substr(low);
}

std::optional<std::string_view> ReleaseIndex::LinkTarget(std::string_view name) const {
  std::string_view entries = EntriesFrom(name);
  const std::string_view line = entries.substr(0, entries.find('\n'));
  std::string_view rest = line;
  // Since 'l' sorts before 'r' and 'z', a link line, if there is one, is the first line of its
  // name.
  if (Word(rest) != name || Word(rest) != "l" || rest.empty()) return std::nullopt;
  return rest;
}

bool ReleaseIndex::Places(std::string_view name, char kind, std::vector<FilePlace>& places) const {
  for (std::string_view entries = EntriesFrom(name); !entries.empty();) {
    const std::size_t end = entries.find('\n');
    std::string_view rest = entries.substr(0, end);
    entries = entries.substr(end + 1);
    const std::string_view lineName = Word(rest);
    // All lines of one name are adjacent, so the first line with another name ends the search.
    if (lineName != name) break;
    if (Word(rest) != std::string_view(&kind, 1)) continue;
    FilePlace& found = places.emplace_back();
    // The name is a view into the index text.
    found.place.name = lineName;
    if (!Read(rest, found.file) || !Read(rest, found.place.start) || !Read(rest, found.place.end) ||
        !Read(rest, found.place.number) || !rest.empty() || found.file < 0 ||
        found.file >= static_cast<int>(opened_.size()) || found.place.start > found.place.end) {
      return false;
    }
  }
  return true;
}

}  // namespace horavel::zoneinfo_detail
