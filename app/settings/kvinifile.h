// KvInifile: the settings file's reader and writer. The file is UTF-16
// little-endian text starting with the byte-order mark FF FE, holding one
// section ([TZ]) with one KEY=value line per key, lines ended by CR LF.
//
// Reading follows the private-profile rules of the platform the file format
// comes from: keys match without regard to letter case, blanks around keys
// and values are dropped, a value enclosed in a pair of double quotes loses
// them, and a value is cut to its first 254 characters (UTF-16 units, never
// inside a surrogate pair). The first line of a key counts. A file without
// the byte-order mark is read as UTF-8 (a file edited by hand).
//
// Unlike a private-profile writer, which rewrites the file on every call, the
// object keeps the section in memory and Save replaces the whole file at once
// (app/files/atomic_file.h): a crash leaves the old file or the new one.
// Lines outside the section, comments and lines without '=' are not kept.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/io/line_source.h"

namespace horavel {

class KvInifile {
 public:
  static constexpr std::size_t kMaxValueLength = 254;  // UTF-16 units

  // Nothing is read until Load or Parse; section is UTF-8.
  KvInifile(std::filesystem::path path, std::string_view section);

  // Reads the file (a regular file of at most kMaxFileBytes; a folder or a
  // pipe is a file that cannot be read, and nothing waits on a pipe). False
  // when it cannot be read: the section is then empty, every read gives its
  // default, and LoadFailure says why (Missing for a file that is not there).
  bool Load();
  ReadFailure LoadFailure() const { return loadFailure_; }
  static constexpr std::size_t kMaxFileBytes = 16 << 20;
  // Reads the section from the bytes of a file, replacing what was held.
  void Parse(std::string_view bytes);

  // True when the bytes read held the section's header.
  bool HasSection() const { return hasSection_; }
  // True when the bytes read held nothing but blanks (an empty file, or one
  // with the byte-order mark alone): nothing that saving over would lose.
  bool HeldNothing() const { return heldNothing_; }
  bool Contains(std::string_view key) const;

  // The stored value (UTF-8), or fallback when the key is missing. A key
  // written with nothing after '=' gives the empty text, not the fallback.
  std::string ReadString(std::string_view key, std::string_view fallback = {}) const;

  // Sets a key's value (UTF-8), replacing it in place or appending it. Line
  // breaks become blanks (a line holds one key); the value is cut like a read
  // value, and written quoted when blanks at its ends would otherwise be lost.
  void WriteString(std::string_view key, std::string_view value);
  // The value as C's %.6g writes it, locale-independently ("185431", "-459.12").
  void WriteNumber(std::string_view key, double value);
  void WriteBool(std::string_view key, bool value);

  // The whole file: FF FE, [section], one KEY=value line per key in the
  // order of their first writing (or reading), CR LF line ends.
  std::string Bytes() const;
  // Writes Bytes() over the file atomically; on failure the old file stays.
  // A symbolic link is written through: its target is replaced, the link
  // stays.
  bool Save(std::string& error) const;

  struct Entry {
    std::string key;
    std::string value;  // as a read gives it: unquoted, UTF-8
  };
  // The section's keys in file order.
  const std::vector<Entry>& Entries() const { return entries_; }

  const std::filesystem::path& Path() const { return path_; }

 private:
  Entry* Find(std::string_view key);
  const Entry* Find(std::string_view key) const;
  void Add(std::string key, std::string value);

  std::filesystem::path path_;
  std::string section_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // upper-cased key -> entry
  bool hasSection_ = false;
  bool heldNothing_ = true;
  ReadFailure loadFailure_ = ReadFailure::None;
};

// Text-to-number conversions of the settings file, locale-independent. Like
// C's atoi and atof, they read the longest leading number after blanks and
// give 0 for text that does not start with one; integers saturate at the
// int range and non-finite reals read as 0.
int IniTextToInt(std::string_view text);
double IniTextToDouble(std::string_view text);

// A number as C's %.6g writes it in the C locale.
std::string FormatIniNumber(double value);

}  // namespace horavel
