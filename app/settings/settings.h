// The settings model: every key of the settings file (tz.ini) in one plain
// struct. The main window copies its fields from Settings::Load at start-up
// and into Settings::Save at shutdown; horavel-cli shows and sets them.
//
// The keys, their order in the file, their defaults, the values they accept
// and what reading does with others are described once, in the tables of
// settings_keys.h; a clock's keys (LAT0, ZONE0, ...) fill its KvPlace.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings/kvinifile.h"
#include "engine/places/kvplace.h"

namespace horavel {

// Every member starts at its key's default; the comments name the key and
// what the member holds.
struct Settings {
  static constexpr int kMaxClocks = 256;
  static constexpr const char* kSection = "TZ";

  Settings();
  // A clock entry as a clock's missing keys read: every clock key at its
  // default (what CLOCKS adds when it grows the list).
  static KvPlace NewClock();

  int x, y;                     // X, Y: the strip's top-left corner, screen pixels
  bool horizontal;              // HORIZONTAL: a row (true) or a column
  int drawSize;                 // DRAWSIZE: one of ClockSizes
  int skyband;                  // SKYBAND: one of SkybandModes
  int sort;                     // SORT: one of SortModes
  std::uint8_t opacity;         // OPAQUE: the faces' alpha
  bool stayOnTop;               // STAYONTOP
  bool autoStart;               // AUTOSTART
  bool updateTz;                // UPDATETZ
  std::vector<KvPlace> clocks;  // CLOCKS and the clock keys, strip order
  int home;                     // HOME: index in clocks; -1 only when there is no clock

  std::string ftpHost;      // FTPHOST: the update server; empty: none known
  int ftpPort;              // FTPPORT
  std::string ftpFolder;    // FTPFOLDER: the server's folder of the tzdata archives
  std::string ftpPassword;  // FTPPASSWORD: the anonymous login's password
  std::string updateUrl;    // UPDATEURL: an https:// (or latest-archive) update server; empty: the FTP keys'
  std::string helpUrl;      // HELPURL: the help pages; empty: the installed ones
  std::string lastCountry;  // LASTCOUNTRY: the ISO code of the country last picked in the location dialog

  // EXPLOREX, EXPLOREY, EXPLOREW, EXPLOREH: the Explore window's frame
  // top-left corner and client size, screen pixels; a size of 0: never placed.
  int exploreX, exploreY, exploreW, exploreH;

  bool labelTime;  // LABELTIME: a second label line with the local weekday and time
  bool moonPhase;  // MOONPHASE: the Moon's disc shows its phase
  bool homeMark;   // HOMEMARK: the home clock's label is marked

  // Reads every key; a missing file or key gives the default, and a value out
  // of range is brought into range as its key says (HOME outside the clocks
  // gives the first clock).
  static Settings Load(const std::filesystem::path& path);
  static Settings Read(const KvInifile& file);

  // Writes every key into file, in the tables' order.
  void Write(KvInifile& file) const;
  // Replaces the file at path with every key, atomically; lines the program
  // never writes (comments, other keys and sections) are not kept. On failure
  // the old file stays and error says why.
  bool Save(const std::filesystem::path& path, std::string& error) const;

  bool operator==(const Settings&) const = default;
};

// How a settings file was found when read, and what saving may do with it.
enum class SettingsFileState {
  Missing,     // not there: saving creates it
  Empty,       // no content (empty, or the byte-order mark alone): saving goes over it
  Read,        // a settings file
  Unreadable,  // content that is not a settings file, or no regular file at all
};
SettingsFileState StateOf(const KvInifile& loaded);
// Why an unreadable settings file is one: "is not a settings file (no [TZ]
// section)", "is not a regular file", ...
std::string UnreadableReason(const KvInifile& loaded);

// Moves an unreadable settings file aside as "<name>.unreadable" (numbered
// ".unreadable.1", ".2"... when that exists) and returns where it went; empty,
// with error, when it cannot be moved.
std::filesystem::path MoveSettingsAside(const std::filesystem::path& path, std::string& error);

}  // namespace horavel
