// The per-user data folder: settings, zoneinfo releases and the data sets.
//
// APPDATA + "/Quillon" when APPDATA is set (the tests set it), otherwise the
// XDG data home ($XDG_DATA_HOME, or ~/.local/share) + "/Quillon".
//
// The data sets may also come installed with the program (a distribution's
// data package), in the system data folder: <prefix>/share/horavel/data. A
// data set file is read from the user's folder when it is there, else from
// the system folder, as Linux programs read ~/.local/share before
// /usr/share. Everything the program writes goes to the user's folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "app/settings/install_layout.h"

namespace horavel {

std::filesystem::path DefaultDataFolder();

// Paths under a data folder.
struct DataPaths {
  std::filesystem::path root;
  // The folder of the data sets installed with the program; empty: none.
  std::filesystem::path system = SystemDataFolder();

  std::filesystem::path Settings() const { return root / "tz.ini"; }
  // Where releases are installed; NewestZoneinfoFolder also looks in the
  // system folder's tz.
  std::filesystem::path TzFolder() const { return root / "tz"; }
  std::filesystem::path Vsop87() const { return DataSetFile("VSOP87/VSOP87D.ear"); }
  std::filesystem::path V50Folder() const { return DataSetFile("VizieR/V50/CATALOG").parent_path(); }
  std::filesystem::path Cities() const { return DataSetFile("geonames/cities5000.txt"); }
  std::filesystem::path Countries() const { return DataSetFile("geonames/countryInfo.txt"); }
  std::filesystem::path EarthImage() const { return DataSetFile("earth/earth.jpg"); }
  // A data set file ('/'-separated path relative to a data folder): the
  // user's when it exists, else the system folder's when that exists, else
  // the user's (where an install puts it and a message should point).
  std::filesystem::path DataSetFile(std::string_view relative) const;
  // Held by the running strip program, which writes its process id there.
  std::filesystem::path StripLock() const { return root / ".horavel.lock"; }
};

// The process id of the strip program running on the data folder, if one
// is: its lock file is locked. (Not known on Windows: none.)
std::optional<long> StripRunningOn(const std::filesystem::path& dataFolder);

}  // namespace horavel
