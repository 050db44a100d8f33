// A small reader of gzip-compressed tar archives, read through zlib's gzip
// file interface: unpacks regular files and directories into a destination
// folder and, at a normal end, gives every created file and directory the
// modification time and permission mode recorded in the archive.
//
// It reads POSIX (ustar and pax) and GNU archives: the name, mode, size,
// mtime and typeflag of each header, the ustar name prefix, GNU long names
// and the pax "path" record. Links, devices and pipes are skipped with their
// data and counted as skipped entries; a "." entry creates nothing and
// changes nothing. Nothing is written outside the destination folder: names
// that are absolute, contain ".." or lead through a symbolic link are refused
// and their data skipped. The checksum is not verified.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace horavel {

// A release unpacks to about 3 MB; far more is no release.
inline constexpr std::uint64_t kMaxUnpackedBytes = 64u << 20;

// Where the reader's lines go (unset functions drop their lines), and how
// much it may unpack: beyond maxBytes of tar data it stops with an error,
// and the files of the entry it was unpacking are removed.
struct TarOutput {
  std::uint64_t maxBytes = kMaxUnpackedBytes;
  std::string prefix = "untar";                         // of every message
  std::function<void(std::string_view line)> progress;  // "Extracting NAME"
  std::function<void(std::string_view line)> message;   // "untar: Couldn't create NAME", ...
};

struct TarResult {
  std::string error;  // empty when the archive ended normally; else "broken archive", zlib's text, ...
  int filesWritten = 0;
  int directoriesCreated = 0;
  int entriesSkipped = 0;  // files that could not be created or written, refused names

  bool Ok() const { return error.empty(); }
  // Every entry unpacked: a normal end and nothing skipped.
  bool Complete() const { return Ok() && entriesSkipped == 0; }
};

// Unpacks the archive read from file into destination, which must exist.
// Always closes file. Does not change the current directory.
TarResult ExtractTarGz(gzFile file, const std::filesystem::path& destination, const TarOutput& output);

// Opens archive (gzip-compressed, or plain tar) and unpacks it as above.
TarResult ExtractTarGzFile(const std::filesystem::path& archive, const std::filesystem::path& destination,
                           const TarOutput& output);

// The value of an octal header field: NUL ends it, blanks are skipped
// wherever they stand, an empty field is 0; any other byte than 0-7 makes
// the field invalid (-1).
std::int64_t ParseOctalField(std::string_view field);

}  // namespace horavel
