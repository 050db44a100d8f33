#include "app/update/tar_reader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "app/files/atomic_file.h"
#include "app/update/entry_path.h"

namespace horavel {

namespace fs = std::filesystem;

namespace {

constexpr int kBlock = 512;

// Header fields (offset, length) of the POSIX tar header.
constexpr std::size_t kNameOffset = 0, kNameLength = 100;
constexpr std::size_t kModeOffset = 100, kModeLength = 8;
constexpr std::size_t kSizeOffset = 124, kSizeLength = 12;
constexpr std::size_t kMtimeOffset = 136, kMtimeLength = 12;
constexpr std::size_t kTypeOffset = 156;
constexpr std::size_t kMagicOffset = 257;
constexpr std::size_t kPrefixOffset = 345, kPrefixLength = 155;

// A pax extended header larger than this is no header we could use.
constexpr std::int64_t kMaxPaxHeader = 1 << 20;

std::string_view Field(const char* block, std::size_t offset, std::size_t length) {
  return {block + offset, length};
}

// The text of a name field: up to its first NUL, or all of it.
std::string FieldText(const char* block, std::size_t offset, std::size_t length) {
  const char* start = block + offset;
  return std::string(start, strnlen(start, length));
}

// The "path" record of a pax extended header ("LEN key=value\n" records),
// or nullopt when the header is malformed. An empty string: no path record.
std::optional<std::string> PaxPath(std::string_view data) {
  std::string path;
  while (!data.empty() && data.front() != '\0') {
    std::size_t length = 0, digits = 0;
    while (digits < data.size() && data[digits] >= '0' && data[digits] <= '9') {
      length = length * 10 + static_cast<std::size_t>(data[digits] - '0');
      if (length > data.size()) return std::nullopt;
      ++digits;
    }
    if (digits == 0 || length <= digits + 1 || length > data.size() || data[digits] != ' ' ||
        data[length - 1] != '\n') {
      return std::nullopt;
    }
    const std::string_view record = data.substr(digits + 1, length - digits - 2);
    const std::size_t equals = record.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    if (record.substr(0, equals) == "path") path = std::string(record.substr(equals + 1));
    data.remove_prefix(length);
  }
  return path;
}

// What becomes of the data blocks of the current entry.
enum class Sink { Drop, File, PaxHeader };

// The modification time and mode to give a created file or folder once the
// whole archive has been read (a folder's time would change as files are
// written into it).
struct Attributes {
  fs::path path;
  std::int64_t mode;
  std::int64_t mtime;
};

class Extractor {
 public:
  Extractor(gzFile file, const fs::path& destination, const TarOutput& output)
      : file_(file), destination_(destination), output_(output) {}

  TarResult Run() {
    char block[kBlock];
    bool expectHeader = true;
    std::uint64_t unpacked = 0;
    while (result_.error.empty()) {
      const int got = gzread(file_, block, kBlock);
      if (got < 0) {
        Fail(ReadError());
        break;
      }
      // Bounded as it unpacks: a small archive may unpack to gigabytes.
      unpacked += static_cast<std::uint64_t>(got);
      if (unpacked > output_.maxBytes) {
        Fail("unpacks to more than " + std::to_string(output_.maxBytes >> 20) + " MB");
        break;
      }
      const bool broken = got != kBlock;
      // zlib reports a compressed stream cut short only through gzerror.
      if (broken && !ZlibError().empty()) {
        Fail(ZlibError());
        break;
      }
      if (expectHeader) {
        // The archive ends at a block starting with NUL, or at the end of the
        // input on a block boundary.
        if (got == 0 || block[0] == '\0') break;
        if (broken) {
          Fail("broken archive");
          break;
        }
        if (!ReadHeader(block)) break;
        expectHeader = remaining_ == 0;
        if (expectHeader) FinishEntry();  // an entry without data blocks
        continue;
      }
      if (broken) {
        Fail("broken archive");
        break;
      }
      const auto take = static_cast<std::size_t>(std::min<std::int64_t>(remaining_, kBlock));
      TakeData(block, take);
      remaining_ -= static_cast<std::int64_t>(take);
      if (remaining_ == 0) {
        FinishEntry();
        expectHeader = true;
      }
    }
    if (result_.error.empty()) {
      // Most recently created first: a folder's files before the folder.
      for (auto it = attributes_.rbegin(); it != attributes_.rend(); ++it) Apply(*it);
    } else {
      DropOpenFile();
    }
    if (gzclose(file_) != Z_OK && result_.error.empty()) result_.error = "failed gzclose";
    return result_;
  }

 private:
  // Reads one header; false on a fatal error.
  bool ReadHeader(const char* block) {
    const std::int64_t mode = ParseOctalField(Field(block, kModeOffset, kModeLength));
    const std::int64_t mtime = ParseOctalField(Field(block, kMtimeOffset, kMtimeLength));
    const std::int64_t size = ParseOctalField(Field(block, kSizeOffset, kSizeLength));
    if (mode < 0 || mtime < 0 || size < 0) return Fail("broken archive");
    const char type = block[kTypeOffset];
    sink_ = Sink::Drop;
    remaining_ = size;

    switch (type) {
      case 'L':  // GNU long name: the next block holds the following entry's name
        return ReadLongName(size);
      case 'x':  // pax extended header for the following entry
        if (size > kMaxPaxHeader) return Fail("broken archive");
        sink_ = Sink::PaxHeader;
        paxData_.clear();
        return true;
      case 'g':  // pax global header, GNU long link target: their data are skipped
      case 'K':
        return true;
      default:
        break;
    }

    std::string name;
    if (!TakeEntryName(block, name)) return false;
    if (type == '0' || type == '\0') {
      OpenFile(name, mode, mtime);
    } else if (type == '5') {
      MakeDirectory(name, mode, mtime);
    }
    if (type == '1' || type == '2' || type == '3' || type == '4' || type == '6') {
      // Links, devices and pipes are never made: dropped, and said so.
      Skip(name + " -- " + (type <= '2' ? "links are" : "devices and pipes are") + " not unpacked", "Skipping ");
    }
    // Other entries (volume labels and the like): nothing; their data are skipped.
    return true;
  }

  bool ReadLongName(std::int64_t size) {
    if (size >= kBlock) return Fail("broken archive");
    char name[kBlock];
    const int got = gzread(file_, name, kBlock);
    if (got < 0) return Fail(ReadError());
    if (got != kBlock || name[kBlock - 1] != '\0' || static_cast<std::int64_t>(std::strlen(name)) > size) {
      return Fail("broken archive");
    }
    longName_ = std::string(name);
    remaining_ = 0;
    return true;
  }

  // The name of a real entry: a GNU long name (which the header's own name
  // field must repeat in its first 99 bytes), a pax path, or the ustar
  // prefix and name. False on a fatal error.
  bool TakeEntryName(const char* block, std::string& name) {
    if (longName_) {
      if (std::strncmp(block + kNameOffset, longName_->c_str(), kNameLength - 1) != 0)
        return Fail("bad long name");
      name = std::move(*longName_);
    } else if (paxPath_) {
      name = std::move(*paxPath_);
    } else {
      name = FieldText(block, kNameOffset, kNameLength);
      // POSIX ustar ("ustar\0", unlike GNU's "ustar  ") keeps the head of a
      // long name in the prefix field.
      const bool posixUstar = std::memcmp(block + kMagicOffset, "ustar", 6) == 0;
      if (posixUstar && block[kPrefixOffset] != '\0') {
        name = FieldText(block, kPrefixOffset, kPrefixLength) + "/" + name;
      }
    }
    longName_.reset();
    paxPath_.reset();
    return true;
  }

  // Creates a temporary file beside the entry's place; FinishEntry moves it
  // into place when all its data are written.
  void OpenFile(const std::string& name, std::int64_t mode, std::int64_t mtime) {
    const EntryPlace place = PlaceEntry(destination_, name);
    if (!place.Accepted()) return Skip(name + " -- " + place.refusal, "Skipping ");
    if (place.path == destination_) return Skip(name + " -- names the folder itself", "Skipping ");
    std::error_code ec;
    const fs::path parent = place.path.parent_path();
    if (!fs::is_directory(parent, ec) && !fs::create_directories(parent, ec)) {
      Message("Couldn't create directory " + DirectoryPart(name));
    }
    temp_ = TemporarySibling(place.path);
    out_ = std::fopen(temp_.string().c_str(), "wb");
    if (!out_) return Skip(name, "Couldn't create ");
    fileOpen_ = true;
    sink_ = Sink::File;
    current_ = {place.path, mode, mtime};
    currentName_ = name;
    Progress("Extracting " + name);
  }

  void MakeDirectory(const std::string& name, std::int64_t mode, std::int64_t mtime) {
    const EntryPlace place = PlaceEntry(destination_, name);
    if (!place.Accepted()) return Skip(name + " -- " + place.refusal, "Skipping ");
    // "." is the folder unpacked into: nothing to create, and its mode and
    // time stay the caller's.
    if (place.path == destination_) return;
    std::error_code ec;
    if (!fs::is_directory(place.path, ec) && !fs::create_directories(place.path, ec)) {
      return Skip(name, "Couldn't create directory ");
    }
    attributes_.push_back({place.path, mode, mtime});
    ++result_.directoriesCreated;
  }

  void TakeData(const char* block, std::size_t take) {
    if (sink_ == Sink::PaxHeader) {
      paxData_.append(block, take);
    } else if (sink_ == Sink::File && std::fwrite(block, 1, take, out_) != take) {
      WriteFailed();
    }
  }

  // The current entry's data are complete.
  void FinishEntry() {
    if (sink_ == Sink::PaxHeader) {
      auto path = PaxPath(paxData_);
      if (!path) {
        Fail("broken archive");
      } else if (!path->empty()) {
        paxPath_ = std::move(*path);
      }
    } else if (sink_ == Sink::File) {
      fileOpen_ = false;
      const bool closed = std::fclose(std::exchange(out_, nullptr)) == 0;
      std::string error;
      if (!closed) {
        std::error_code ec;
        fs::remove(temp_, ec);
        Skip(currentName_ + " -- skipping", "Error writing ");
      } else if (!CommitTemporary(temp_, current_.path, error)) {
        Skip(currentName_ + " -- skipping", "Error writing ");
      } else {
        attributes_.push_back(current_);
        ++result_.filesWritten;
      }
    }
    sink_ = Sink::Drop;
  }

  // The rest of the file's data are read and dropped; the old file, if any,
  // stays as it was.
  void WriteFailed() {
    DropOpenFile();
    sink_ = Sink::Drop;
    Skip(currentName_ + " -- skipping", "Error writing ");
  }

  void DropOpenFile() {
    if (!fileOpen_) return;
    std::fclose(std::exchange(out_, nullptr));
    fileOpen_ = false;
    std::error_code ec;
    fs::remove(temp_, ec);
  }

  // Failures are ignored: the content is what matters.
  static void Apply(const Attributes& a) {
    std::error_code ec;
    // A time the file clock can hold (its nanoseconds overflow some 290
    // years from its epoch); any other is left as the unpacking set it.
    constexpr std::int64_t kLatestTime = 4102444800;  // 2100-01-01
    if (a.mtime <= kLatestTime) {
      const auto when =
          std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{a.mtime}});
      fs::last_write_time(a.path, when, ec);
    }
    // Only the permission bits: set-user-ID and the like are not taken from
    // a downloaded archive.
    fs::permissions(a.path, static_cast<fs::perms>(a.mode & 0777), fs::perm_options::replace, ec);
  }

  static std::string DirectoryPart(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(0, slash);
  }

  // zlib's text of its last error; empty when there was none.
  std::string ZlibError() const {
    int code = Z_OK;
    const char* text = gzerror(file_, &code);
    if (code == Z_OK) return {};
    return text && *text ? text : "read error";
  }

  std::string ReadError() const {
    const std::string text = ZlibError();
    return text.empty() ? "read error" : text;
  }

  bool Fail(std::string error) {
    if (result_.error.empty()) result_.error = std::move(error);
    return false;
  }

  void Skip(const std::string& what, const char* verb) {
    ++result_.entriesSkipped;
    Message(verb + what);
  }

  void Message(const std::string& text) const {
    if (output_.message) output_.message(output_.prefix + ": " + text);
  }

  void Progress(const std::string& line) const {
    if (output_.progress) output_.progress(line);
  }

  gzFile file_;
  const fs::path& destination_;
  const TarOutput& output_;
  TarResult result_;

  Sink sink_ = Sink::Drop;
  std::int64_t remaining_ = 0;
  std::optional<std::string> longName_;  // from a GNU long-name record
  std::optional<std::string> paxPath_;   // from a pax extended header
  std::string paxData_;

  std::FILE* out_ = nullptr;
  bool fileOpen_ = false;
  fs::path temp_;
  Attributes current_;
  std::string currentName_;

  std::vector<Attributes> attributes_;
};

}  // namespace

std::int64_t ParseOctalField(std::string_view field) {
  std::int64_t value = 0;
  for (char c : field) {
    if (c == '\0') break;
    if (c == ' ') continue;
    if (c < '0' || c > '7') return -1;
    value = value * 8 + (c - '0');
  }
  return value;
}

TarResult ExtractTarGz(gzFile file, const fs::path& destination, const TarOutput& output) {
  return Extractor(file, destination, output).Run();
}

TarResult ExtractTarGzFile(const fs::path& archive, const fs::path& destination, const TarOutput& output) {
  gzFile file = gzopen(archive.string().c_str(), "rb");
  if (!file) {
    TarResult result;
    result.error = "cannot open " + archive.string() + ": " + std::strerror(errno);
    return result;
  }
  return ExtractTarGz(file, destination, output);
}

}  // namespace horavel
