// The settings model: every key of the settings file (tz.ini) in one plain
// struct. The main window copies its fields from Settings::Load at start-up
// and into Settings::Save at shutdown; horavel-cli shows and sets them.
//
// Keys, in the order Save writes them: X, Y, HORIZONTAL, DRAWSIZE, SKYBAND,
// SORT, OPAQUE, STAYONTOP, AUTOSTART, UPDATETZ, CLOCKS, then per clock i
// LATi, LNGi, ELEVi, ZONEi, NAMEi (and HOME=i after the home clock's NAMEi),
// then the update server and help keys FTPHOST, FTPPORT, FTPFOLDER,
// FTPPASSWORD, HELPURL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings/kvinifile.h"

namespace horavel {

struct ClockSettings {
  double latitude = 0.0;               // LATi: arc-seconds, north positive
  double longitude = 0.0;              // LNGi: arc-seconds, east positive
  int elevation = 0;                   // ELEVi: metres
  std::string zone = "Europe/London";  // ZONEi
  std::string name;                    // NAMEi, UTF-8, may be empty

  bool operator==(const ClockSettings&) const = default;
};

struct Settings {
  static constexpr int kMaxClocks = 256;
  static constexpr const char* kSection = "TZ";

  int x = 0;                          // X: left edge of the strip, screen pixels
  int y = 0;                          // Y: top edge
  bool horizontal = true;             // HORIZONTAL: a row (true) or a column
  int drawSize = 100;                 // DRAWSIZE: 75, 100 or 134 pixels
  int skyband = 1;                    // SKYBAND: 0 hidden, 1 clockwise, 2 counterclockwise
  int sort = 1;                       // SORT: 0 manual, 1 time, 2 west-east, 3 west-east of home, 4 name
  std::uint8_t opacity = 255;         // OPAQUE: alpha of the clocks
  bool stayOnTop = true;              // STAYONTOP
  bool autoStart = false;             // AUTOSTART
  bool updateTz = false;              // UPDATETZ
  std::vector<ClockSettings> clocks;  // CLOCKS and the clock keys, strip order
  int home = -1;                      // HOME: index in clocks; -1 only when there is no clock

  std::string ftpHost;                     // FTPHOST: update server; empty: none known
  int ftpPort = 21;                        // FTPPORT
  std::string ftpFolder = "pub";           // FTPFOLDER: folder of the tzdata archives
  std::string ftpPassword = "anonymous@";  // FTPPASSWORD: the anonymous login's password
  std::string helpUrl;                     // HELPURL: help pages; empty: the installed ones

  // Reads every key; a missing file or key gives the default. Out-of-range
  // values are brought into range: CLOCKS to 0..256, DRAWSIZE other than 75,
  // 100 or 134 to 100, SKYBAND outside 0..2 to 0, SORT outside 0..4 to 1,
  // OPAQUE to its low 8 bits, HOME outside the clocks to the first clock,
  // FTPPORT outside 1..65535 to 21; ELEVi is truncated toward zero.
  static Settings Load(const std::filesystem::path& path);
  static Settings Read(const KvInifile& file);

  // Writes every key into file, in the order above.
  void Write(KvInifile& file) const;
  // Replaces the file at path with every key, atomically; lines the program
  // never writes (comments, other keys and sections) are not kept. On failure
  // the old file stays and error says why.
  bool Save(const std::filesystem::path& path, std::string& error) const;

  bool operator==(const Settings&) const = default;
};

}  // namespace horavel
